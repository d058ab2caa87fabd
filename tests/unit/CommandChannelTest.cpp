/*
 * Tests the link layer's command channel: choosing a channel kind from the records the link
 * library offers, opening it, wrapping commands in a network tunnel packet, sending and receiving,
 * reading and parsing printer status, waiting for ready, and matching the device ID against a
 * driver name. The fixture installs the test printer as the link module and loads it, then builds
 * one channel bound to the platform, the library and a recording wait display; tests that need a
 * fresh choice of kind build their own channel. The printer's fields set its answers and count its
 * calls, so each test reads what was sent, how often, and what came back.
 */
#include <gtest/gtest.h>

#include "ui/InkLabelList.h"
#include "link/WaitDisplay.h"
#include "base/SettingsStore.h"
#include "fakes/FakeLinkModule.h"
#include "link/CommandChannel.h"
#include "link/LinkLibrary.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using fakes::InkRecord;
using fakes::StateRecord;
using fakes::StatusReply;

class CommandChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs the library loaded; a failed load stops the test here.
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
    }
    // A reply as an SNMP response would carry it: some header bytes, then the marker.
    static Bytes Response(const std::string& text, std::size_t header = 30) {
        // The header bytes are all 0x30, with the marker and the reply text after them, so a
        // reader has to search past the header to find the marker.
        Bytes bytes(header, 0x30);
        bytes.insert(bytes.end(), std::begin(kReplyMarker), std::end(kReplyMarker));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    // The library is bound to the platform's modules, where SetUp installs the printer.
    LinkLibrary link{platform.modules};
    // What the ready wait showed, as the link layer sees its wait display.
    struct RecordingWait final : WaitDisplay {
        // Begin always succeeds and records its arguments; Pump always reports the wait as
        // running, so the display never ends a ready wait by itself.
        bool Begin(std::uint32_t timeoutMs, bool cancellable, Handle owner) override {
            begun.push_back({timeoutMs, cancellable, owner});
            return true;
        }
        int Pump() override {
            ++pumps;
            return kRunning;
        }
        void End() override { ++ends; }
        struct Call {
            std::uint32_t timeoutMs;
            bool cancellable;
            Handle owner;
        };
        std::vector<Call> begun;
        int pumps = 0;
        int ends = 0;
    } wait;
    // The channel shared by most tests, with the recording wait as its display.
    CommandChannel channel{LinkContext{.platform = platform.Get(), .link = &link, .wait = &wait}};
};

TEST_F(CommandChannelTest, ChoosesTheKind) {
    // Kind 4 with 7 is taken over a local record with 3; the local kind wins when both show 7, and
    // 0xF counts too; records showing 5 or 6, the unknown kind 99, or no records at all give 0.
    struct Case {
        std::vector<QlChannelRecord> offered;
        std::int32_t kind;
    } cases[] = {
        {{{4, 7}, {kLocalChannel, 3}}, 4},
        {{{4, 7}, {kLocalChannel, 7}}, static_cast<std::int32_t>(kLocalChannel)},
        {{{kLocalChannel, 0xF}}, static_cast<std::int32_t>(kLocalChannel)},
        {{{4, 6}, {kLocalChannel, 5}}, 0},
        {{{99, 7}}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        printer.channels = c.offered;
        // A fresh channel each case, so no kind chosen before carries over.
        CommandChannel fresh(LinkContext{.platform = platform.Get(), .link = &link});
        EXPECT_EQ(fresh.ChooseChannelKind("P"), c.kind);
    }
}

// A library's answers that make no sense never pick a channel the printer did not offer
// as usable, nor make the program set aside an absurd buffer.
TEST_F(CommandChannelTest, ChannelAnswersThatMakeNoSense) {
    const auto local = static_cast<std::int32_t>(kLocalChannel);
    // Eight bytes over the limit the channel allows for the record buffer.
    constexpr std::uint32_t kTooLarge = CommandChannel::kMaxChannelBytes + 8;
    // Each answer is the library's result and a size. With a size too large or of 4 GiB the kind
    // is -1 and the second answer stays unused; a size of zero gives 0 without a second call; a
    // count of 1000 in an 8-byte buffer still yields the local kind.
    struct Case {
        const char* name;
        std::vector<fakes::ChannelAnswer> answers;
        std::int32_t kind;
        std::size_t answersLeft;  // a size refused is not asked for again
    } cases[] = {
        {"a count without a buffer, 4 as the network kind", {{4, 0}}, 0, 0},
        {"a count without a buffer, the local kind", {{local, 8}}, 0, 0},
        {"a failure", {{-5, 0}}, -5, 0},
        {"no records", {{kQlOk, 0}}, 0, 0},
        {"a size too large", {{kQlBufferNeeded, kTooLarge}, {1, 8}}, -1, 1},
        {"a size of 4 GiB", {{kQlBufferNeeded, 0xFFFFFFFFu}, {1, 8}}, -1, 1},
        {"a size of zero, then one record", {{kQlBufferNeeded, 0}, {1, 8}}, 0, 0},
        {"more records counted than fit", {{kQlBufferNeeded, 8}, {1000, 8}}, local, 0},
        {"a failure the second time", {{kQlBufferNeeded, 8}, {-1, 8}}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.channels = {{kLocalChannel, 7}, {kNetworkChannel, 3}};
        printer.channelAnswers.assign(c.answers.begin(), c.answers.end());
        CommandChannel fresh(LinkContext{.platform = platform.Get(), .link = &link});
        EXPECT_EQ(fresh.ChooseChannelKind("P"), c.kind);
        // The answers left show how many times the library was asked.
        EXPECT_EQ(printer.channelAnswers.size(), c.answersLeft);
    }
}

TEST_F(CommandChannelTest, OpenRemembersTheKind) {
    printer.channels = {{4, 7}};
    // After the offer changes to the local kind only, the second Open still opens kind 4, so the
    // kind chosen first stays with this channel.
    EXPECT_EQ(channel.Open("P"), 7);
    printer.channels = {{kLocalChannel, 7}};
    EXPECT_EQ(channel.Open("P"), 7);
    EXPECT_EQ(printer.openedKinds, (std::vector<std::uint32_t>{4, 4}));

    printer.channels = {};
    // With nothing offered, a fresh channel's Open fails with -1.
    CommandChannel none(LinkContext{.platform = platform.Get(), .link = &link});
    EXPECT_EQ(none.Open("P"), -1);

    // A channel without a link library fails at each entry: Open gives -1, WaitReady gives
    // NoLinkLibrary and MatchesModel gives false.
    CommandChannel unbound(LinkContext{.platform = platform.Get()});
    EXPECT_EQ(unbound.Open("P"), -1);
    EXPECT_EQ(unbound.WaitReady("P", false, 0), Readiness::NoLinkLibrary);
    EXPECT_FALSE(unbound.MatchesModel("P", "ZELKA Calder LX9"));
}

TEST(TunnelPacket, Layout) {
    const unsigned char vi[6] = {'V', 'I', 2, 0, 1, 0};
    unsigned char packet[256];
    // With community qorvex and a 6-byte command the packet is 56 bytes; its outer length byte,
    // 54, is the packet size less its first two bytes, and the command's six bytes come just
    // before the closing two.
    ASSERT_EQ(BuildTunnelPacket("qorvex", vi, 6, packet, sizeof packet), 56u);
    const Bytes expected = {
        0x30, 54, 0x02, 0x01, 0x00, 0x04, 0x06, 'q', 'o', 'r', 'v', 'e', 'x',
        0xA0, 41, 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
        0x30, 30, 0x30, 28, 0x06, 24,
        0x2B, 0x06, 0x01, 0x04, 0x01, 0xB9, 0x19, 0x01, 0x02, 0x02, 0x28, 0x01, 0x01, 0x02,
        9, 0x08, 0x00, 6, 'V', 'I', 2, 0, 1, 0,
        0x05, 0x00};
    EXPECT_EQ(Bytes(packet, packet + 56), expected);

    // Two bytes of 0x80 or above: each escaped, every length one byte larger per byte.
    const unsigned char high[6] = {'E', 'X', 0xE8, 0x80, 0, 0};
    // Two bytes of 0x80 or above make the packet 58 bytes, and the lengths at offsets 1, 14 and 29
    // grow from 54, 41 and 24 to 56, 43 and 26.
    ASSERT_EQ(BuildTunnelPacket("qorvex", high, 6, packet, sizeof packet), 58u);
    EXPECT_EQ(packet[1], 56);
    EXPECT_EQ(packet[14], 43);
    EXPECT_EQ(packet[29], 26);
    EXPECT_EQ(Bytes(packet + 48, packet + 56), (Bytes{'E', 'X', 0x81, 0x68, 0x81, 0x00, 0, 0}));

    // A longer community string grows the message; a command too long is refused.
    ASSERT_EQ(BuildTunnelPacket("public-lab", vi, 6, packet, sizeof packet), 60u);
    EXPECT_EQ(packet[1], 58);
    EXPECT_EQ(packet[6], 10);
    // Eighty command bytes do not fit, and a 55-byte buffer is one short of the 56 needed; both
    // return 0.
    const Bytes big(80, 'A');
    EXPECT_EQ(BuildTunnelPacket("qorvex", big.data(), big.size(), packet, sizeof packet), 0u);
    EXPECT_EQ(BuildTunnelPacket("qorvex", vi, 6, packet, 55), 0u);
}

TEST_F(CommandChannelTest, CommunityIsASetting) {
    printer.channels = {{4, 7}};
    const unsigned char vi[6] = {'V', 'I', 2, 0, 1, 0};
    unsigned char reply[512] = {};
    // The community sits at offset 7 of each packet sent, its length at offset 6, so the checks
    // below read it there.
    channel.Transact("P", vi, 6, reply, 512, 10000);
    ASSERT_EQ(printer.sent.size(), 1u);
    EXPECT_EQ(Bytes(printer.sent[0].begin() + 7, printer.sent[0].begin() + 13), Bytes({'q', 'o', 'r', 'v', 'e', 'x'}));

    // The machine-wide policy's community, for an account (a task's service account) that
    // has none of its own; an account's own comes first.
    const std::string policy = "HKLM\\Software\\Policies\\ZELKA\\Trelwick 2";
    // A policy value under the machine key is used when the user has none: the second packet
    // carries printshop7, length 10.
    platform.registry.keys.insert(policy);
    platform.registry.values[policy]["Community"] = {true, "printshop7", 0};
    channel.Transact("P", vi, 6, reply, 512, 10000);
    ASSERT_EQ(printer.sent.size(), 2u);
    EXPECT_EQ(printer.sent[1][6], 10);
    EXPECT_EQ(Bytes(printer.sent[1].begin() + 7, printer.sent[1].begin() + 17),
              Bytes({'p', 'r', 'i', 'n', 't', 's', 'h', 'o', 'p', '7'}));

    // A value in the user's own settings wins over the policy: the third packet carries shop,
    // length 4.
    SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey).WriteString(kSettingsSection, "Community", "shop");
    channel.Transact("P", vi, 6, reply, 512, 10000);
    ASSERT_EQ(printer.sent.size(), 3u);
    EXPECT_EQ(printer.sent[2][6], 4);
    EXPECT_EQ(Bytes(printer.sent[2].begin() + 7, printer.sent[2].begin() + 11), Bytes({'s', 'h', 'o', 'p'}));

    // The log names each command and its size, never the community.
    ASSERT_EQ(platform.log.lines.size(), 3u);
    EXPECT_EQ(platform.log.lines[2], "command VI: 6 bytes over the network channel, no answer (-1)");
    for (const std::string& line : platform.log.lines) {
        EXPECT_EQ(line.find("shop"), std::string::npos) << line;
        EXPECT_EQ(line.find("qorvex"), std::string::npos) << line;
    }
}

TEST_F(CommandChannelTest, TunnelledReceive) {
    printer.channels = {{4, 7}};
    const unsigned char ex[11] = {'E', 'X', 7, 0, 1, 0, 0, 0, 0x1D, 1, 0};
    {
        // Replies without the marker are skipped; the marked one is copied from the marker.
        printer.receives = {{0, {}}, {12, Bytes(12, 0x30)}, {0, {}}, {0, {}}};
        const Bytes response = Response("EX:0000001D,ABC");
        printer.receives.insert(printer.receives.begin() + 2, {static_cast<std::int32_t>(response.size()), response});
        unsigned char reply[512] = {};
        const std::int32_t result = channel.Transact("P", ex, 11, reply, 512, 10000);
        // The result is the whole response size, header included, while the reply buffer holds the
        // text from the marker on; every open is closed again and the last receive waited the
        // 10000 ms asked.
        EXPECT_EQ(result, static_cast<std::int32_t>(response.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply)), "@BDC PS\r\nEX:0000001D,ABC");
        EXPECT_EQ(printer.closes, printer.opens);
        EXPECT_EQ(printer.receiveWaits.back(), 10000u);
    }
    {
        // Marker at offset 0 and r equal to the size the library reports: not copied.
        const Bytes response = Response("EX:0000001B", 0);
        printer.receives = {{static_cast<std::int32_t>(response.size()), response}};
        unsigned char reply[512] = {};
        // The size is still returned though nothing was copied.
        EXPECT_EQ(channel.Transact("P", ex, 11, reply, 512, 10000), static_cast<std::int32_t>(response.size()));
        EXPECT_EQ(reply[0], 0);
    }
    {
        // Data that never carries the marker, and silence, both end.
        printer.receives.clear();
        // Fifty 20-byte replies without the marker end with -1 instead of reading on.
        for (int i = 0; i < 50; ++i) printer.receives.push_back({20, Bytes(20, 'x')});
        unsigned char reply[512] = {};
        EXPECT_EQ(channel.Transact("P", ex, 11, reply, 512, 10000), -1);
        printer.receives.clear();
        printer.receiveCalls = 0;
        // With no replies at all the channel gives up after kMaxEmptyReceives receive calls.
        EXPECT_EQ(channel.Transact("P", ex, 11, reply, 512, 10000), -1);
        EXPECT_EQ(printer.receiveCalls, CommandChannel::kMaxEmptyReceives);
    }
    {
        // A negative receive result comes back unchanged.
        printer.receives = {{-5, {}}};
        unsigned char reply[512] = {};
        EXPECT_EQ(channel.Transact("P", ex, 11, reply, 512, 10000), -5);
    }
}

TEST_F(CommandChannelTest, PlainExchange) {
    printer.channels = {{kLocalChannel, 7}};
    const unsigned char sn[6] = {'S', 'N', 2, 0, 1, 1};
    unsigned char reply[512] = {};
    // On the local channel the command goes out unwrapped; the empty first reply is skipped and
    // the 9-byte second one is returned with its size, the string compare stopping at its first
    // zero byte.
    printer.receives = {{0, {}}, {9, Bytes({'S', 'N', ':', '0', '1', ';', 0x0C, 0, 0})}};
    EXPECT_EQ(channel.Transact("P", sn, 6, reply, 512, 10000), 9);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply)), "SN:01;\x0C");
    EXPECT_EQ(printer.sent.back(), Bytes(sn, sn + 6));  // sent as it is

    printer.receives.clear();
    EXPECT_EQ(channel.Transact("P", sn, 6, reply, 512, 10000), -1);  // silent printer

    // A send failure's code comes back as the result.
    printer.sendResult = -3;
    EXPECT_EQ(channel.Transact("P", sn, 6, reply, 512, 10000), -3);

    // An open that returns 0 counts as failed and gives -1.
    printer.openResult = 0;
    EXPECT_EQ(channel.Transact("P", sn, 6, reply, 512, 10000), -1);
}

TEST(PrinterStatusQueries, Records) {
    auto parse = [](const std::vector<fakes::StatusRecord>& records) {
        // StatusReply starts with a 10-byte header, the same as the '@BDC ST2' plus CR LF seen
        // below, and only the block after it is handed to Parse.
        const Bytes reply = StatusReply(records);
        PrinterStatus status;
        EXPECT_TRUE(status.Parse(reply.data() + 10, reply.size() - 10));
        return status;
    };
    // Ready state, type 13 at 13 and no ink below 26 give ready, no error and no low entry; eight
    // ink values make eight columns.
    const PrinterStatus ready = parse({StateRecord(4), {13, {13}}, InkRecord({80, 80, 80, 26, 70, 70, 70, 70})});
    EXPECT_TRUE(ready.IsReady());
    EXPECT_FALSE(ready.IsError());
    EXPECT_FALSE(ready.HasLowLevelEntry());
    EXPECT_FALSE(ready.IsType13Low());
    EXPECT_EQ(ready.ColumnCount(), 8);

    // State 0 is an error and not ready; ink at 25 is a low entry and type 13 at 12 is low; four
    // ink values give four columns.
    const PrinterStatus low = parse({StateRecord(0), {13, {12}}, InkRecord({80, 25, 80, 80})});
    EXPECT_FALSE(low.IsReady());
    EXPECT_TRUE(low.IsError());
    EXPECT_TRUE(low.HasLowLevelEntry());
    EXPECT_TRUE(low.IsType13Low());
    EXPECT_EQ(low.ColumnCount(), 4);

    // Only the first state record counts, so state 2 ahead of state 4 is not ready.
    const PrinterStatus first = parse({{7, {1, 2}}, StateRecord(2), StateRecord(4)});  // first record counts
    EXPECT_FALSE(first.IsReady());

    const PrinterStatus zeroSize = parse({{15, {0, 1, 2, 3}}});
    EXPECT_FALSE(zeroSize.HasLowLevelEntry());

    // A status never parsed is not ready, has no low entry and reports four columns.
    PrinterStatus none;
    EXPECT_FALSE(none.IsReady());
    EXPECT_FALSE(none.HasLowLevelEntry());
    EXPECT_EQ(none.ColumnCount(), 4);

    // A length word larger than what arrived: the copy stops at the reply's end.
    const Bytes truncated = {0xFF, 0x00, 1, 1, 4, 15, 30};
    PrinterStatus cut;
    EXPECT_TRUE(cut.Parse(truncated.data(), truncated.size()));
    // The block keeps all 7 bytes that arrived, which are enough for ready, with no low entry and
    // the default four columns.
    EXPECT_EQ(cut.Block().size(), truncated.size());
    EXPECT_TRUE(cut.IsReady());
    EXPECT_FALSE(cut.HasLowLevelEntry());
    EXPECT_EQ(cut.ColumnCount(), 4);

    const Bytes empty = {0, 0, 1, 1, 4};
    // A zero length word fails and also drops the block parsed before, so HasBlock turns false on
    // the same object.
    EXPECT_FALSE(cut.Parse(empty.data(), empty.size()));
    EXPECT_FALSE(cut.HasBlock());
}

TEST_F(CommandChannelTest, ReadStatus) {
    const std::int32_t handle = channel.Open("P");
    PrinterStatus status;
    // The default status reads as ready with a positive count; when asked, the read also reports
    // that this reply brought a block.
    EXPECT_GT(channel.ReadStatus(handle, status), 0);
    EXPECT_TRUE(status.IsReady());

    bool fresh = false;
    EXPECT_GT(channel.ReadStatus(handle, status, &fresh), 0);
    EXPECT_TRUE(fresh);

    // A reply without CR LF: the read counts as done and the block read before stays;
    // the caller learns that this reply brought none.
    printer.status = [] { return Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2'}; };
    // The result is the 8 bytes that arrived.
    EXPECT_EQ(channel.ReadStatus(handle, status, &fresh), 8);
    EXPECT_FALSE(fresh);
    EXPECT_TRUE(status.IsReady());
    PrinterStatus none;
    // A status with no earlier block stays without one.
    EXPECT_EQ(channel.ReadStatus(handle, none), 8);
    EXPECT_FALSE(none.HasBlock());

    // A length word of 0 leaves no block and fails.
    printer.status = [] { return Bytes{'S', 'T', '\r', '\n', 0x00, 0x00, 0x01, 0x01, 0x04}; };
    // Unlike the reply without CR LF, this one drops the earlier block and the read fails with -1.
    EXPECT_EQ(channel.ReadStatus(handle, status, &fresh), -1);
    EXPECT_FALSE(status.HasBlock());
    EXPECT_FALSE(fresh);

    printer.status = [] {
        Bytes garbage(300, 0xA5);
        return garbage;
    };
    // 300 bytes sent, 256 returned, and without CR LF nothing is parsed.
    EXPECT_EQ(channel.ReadStatus(handle, status), 256);  // no CR LF: nothing parsed, no crash

    printer.statusResult = -100;
    // A negative library result is returned as it is.
    EXPECT_EQ(channel.ReadStatus(handle, status), -100);

    // A library that answers 1 for success: the size tells what arrived.
    printer.statusResult = 0;
    printer.statusSuccess = 1;
    printer.status = [] { return StatusReply({StateRecord(4)}); };
    status = PrinterStatus();
    // With 1 as the library's success code the read returns 1, and the block is still parsed from
    // the bytes that arrived.
    EXPECT_EQ(channel.ReadStatus(handle, status), 1);
    EXPECT_TRUE(status.IsReady());
}

TEST_F(CommandChannelTest, ReadyWaitAsksThreeTimes) {
    // At most three questions within 11000 ms: ready from the start takes one read, from 3000 ms
    // two, from 7000 ms three; never ready ends NotReady after the third.
    struct Case {
        std::uint64_t readyAfterMs;  // from the start of the wait; max = never
        Readiness result;
        int reads;
    } cases[] = {
        {0, Readiness::Ready, 1},
        {3000, Readiness::Ready, 2},
        {7000, Readiness::Ready, 3},
        {UINT64_MAX, Readiness::NotReady, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readyAfterMs);
        printer.statusReads = 0;
        const std::uint64_t start = platform.clock.now;
        printer.status = [&] {
            // Ready once the clock has moved readyAfterMs past the start of the wait.
            const bool ready = c.readyAfterMs != UINT64_MAX && platform.clock.now - start >= c.readyAfterMs;
            return StatusReply({StateRecord(ready ? 4 : 2)});
        };
        EXPECT_EQ(channel.WaitReady("P", false, 0), c.result);
        EXPECT_EQ(printer.statusReads, c.reads);
        // Every open made during a wait is closed again.
        EXPECT_EQ(printer.closes, printer.opens);
        EXPECT_LE(platform.clock.now - start, 11000u);
    }

    // An open failing with -7 ends the wait as NotReady, not with the code.
    printer.openResult = -7;
    EXPECT_EQ(channel.WaitReady("P", false, 0), Readiness::NotReady);
}

// A question whose reply brings no block is not ready, whatever the block kept from an
// earlier question says; the wait goes on to its next question.
TEST_F(CommandChannelTest, ReadyWaitNeverTakesAKeptBlockForAnAnswer) {
    const Bytes busy = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 0x04, 0x00, 0x01, 0x02, 0x02, 0x00};
    const Bytes ready = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 0x04, 0x00, 0x01, 0x02, 0x04, 0x00};
    const Bytes textOnly = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2'};
    // Busy then two replies without a block ends NotReady, and last then holds no block; a reply
    // without a block between busy and ready only moves the wait on.
    struct Case {
        const char* name;
        std::vector<Bytes> replies;
        Readiness result;
        bool lastHasBlock;
    } cases[] = {
        {"no block at first, then ready", {textOnly, ready}, Readiness::Ready, true},
        {"busy, then no block twice", {busy, textOnly, textOnly}, Readiness::NotReady, false},
        {"busy, no block, ready", {busy, textOnly, ready}, Readiness::Ready, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.statusReads = 0;
        // statusReads has already counted this read when the lambda runs, so the index is one
        // less.
        printer.status = [&] { return c.replies[static_cast<std::size_t>(printer.statusReads - 1)]; };
        PrinterStatus last;
        EXPECT_EQ(channel.WaitReady("P", false, 0, &last), c.result);
        // Every case uses all its replies, one per question.
        EXPECT_EQ(printer.statusReads, static_cast<int>(c.replies.size()));
        EXPECT_EQ(last.HasBlock(), c.lastHasBlock);
    }
}

TEST_F(CommandChannelTest, ReadyWaitWithProgressKeepsTheWindowAlive) {
    const std::uint64_t start = platform.clock.now;
    printer.status = [&] { return StatusReply({StateRecord(platform.clock.now - start >= 7000 ? 4 : 2)}); };
    const Handle owner = 4242;
    // With progress, the display opens once for 15000 ms, not cancellable, owned by the given
    // window, and ends once.
    EXPECT_EQ(channel.WaitReady("P", true, owner), Readiness::Ready);
    ASSERT_EQ(wait.begun.size(), 1u);
    EXPECT_EQ(wait.begun[0].timeoutMs, 15000u);
    EXPECT_FALSE(wait.begun[0].cancellable);
    EXPECT_EQ(wait.begun[0].owner, owner);
    EXPECT_GT(wait.pumps, 10);  // the wait kept its window alive
    EXPECT_EQ(wait.ends, 1);
    // No sleeps: between questions the wait pumps the display instead.
    EXPECT_EQ(platform.clock.sleeps, 0);
}

TEST_F(CommandChannelTest, MatchesModel) {
    struct Case {
        // Only the DES field counts, compared with the driver name exactly and case by case up to
        // its ';': a missing ';', a model only in MDL, or an empty DES against an empty name give
        // no match.
        const char* deviceId;
        const char* driver;
        bool matches;
    } cases[] = {
        {"MFG:ZELKA;DES:ABC;", "ABC", true},
        {"MFG:ZELKA;DES:ABC;", "abc", false},
        {"DES:;MDL:x;", "", false},
        {"MFG:ZELKA;DES:ABC", "ABC", false},
        {"MFG:ZELKA;MDL:ABC;", "ABC", false},
        {"DES:ZELKA Calder LX9;CLS:PRINTER;", "ZELKA Calder LX9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceId);
        printer.deviceId = c.deviceId;
        EXPECT_EQ(channel.MatchesModel("P", c.driver), c.matches);
    }
    // An ID of 408 characters, with DES only past the 400th, gives no match.
    printer.deviceId = std::string(400, 'D') + "DES:ABC;";  // longer than the buffer
    EXPECT_FALSE(channel.MatchesModel("P", "ABC"));
    printer.deviceId = "DES:ABC;";
    // A failed device ID read gives no match.
    printer.deviceIdResult = -1;
    EXPECT_FALSE(channel.MatchesModel("P", "ABC"));
    // An ID that fills the whole buffer with no zero after it is read up to the buffer's end.
    printer.deviceIdResult = 0;
    printer.deviceIdTerminated = false;
    EXPECT_TRUE(channel.MatchesModel("P", "ABC"));
}

TEST_F(CommandChannelTest, DetectInkSet) {
    InkLabelList labels(platform.desktop);
    // Eight ink values give an ink set of 8, four give 4.
    printer.status = [] { return StatusReply({StateRecord(4), InkRecord({80, 80, 80, 80, 80, 80, 80, 80})}); };
    EXPECT_EQ(labels.DetectInkSet(channel, "P"), 8);
    printer.status = [] { return StatusReply({StateRecord(4), InkRecord({80, 80, 80, 80})}); };
    EXPECT_EQ(labels.DetectInkSet(channel, "P"), 4);
    // When the printer cannot be opened, DetectInkSet returns 8 and InkSetSize reports 8.
    printer.openResult = -1;
    EXPECT_EQ(labels.DetectInkSet(channel, "P"), 8);
    EXPECT_EQ(labels.InkSetSize(), 8);
}

}  // namespace
}  // namespace trelwick
