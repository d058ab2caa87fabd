// What a careless client can make the printer spend: numbers out of range on the control
// port, raw jobs of millions of items, and inputs that would make long log lines.
#include "ControlCommands.h"
#include "Lx9Device.h"
#include "StreamParser.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace lx9 {
namespace {

using namespace test;

// Splits the log text on newlines; getline drops each newline, so text ending in one gives no
// empty last entry, and each entry is one logged event.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// ---- Control numbers: every number is range-checked and refused with an error reply.

struct RangeCase {
    // The control line as typed on the control port.
    const char* line;
    // Whether the line must be accepted: an answer that does not start with "error: " counts as
    // accepted.
    bool ok;
};

class ControlRange : public ::testing::TestWithParam<RangeCase> {};

// Each case builds a fresh device with a log, so one case's state never leaks into the next.
TEST_P(ControlRange, AcceptsOrRefuses) {
    std::ostringstream text;
    EventLog log(&text);
    Lx9Device device({}, &log);
    // The state before the line is kept so a refused line can be shown to have changed nothing at
    // all.
    const std::string before = device.StateJson(0);
    const ControlResult result = HandleControlLine(device, GetParam().line, 0);
    // rfind with position 0 only matches at the start, so this tests for the "error: " prefix and
    // not for those words anywhere in the answer.
    EXPECT_EQ(result.answer.rfind("error: ", 0) != 0, GetParam().ok) << result.answer;
    // A refused line changes nothing.
    if (!GetParam().ok) {
        EXPECT_EQ(device.StateJson(0), before);
    }
}

// The cases sit on both sides of each limit and add signed 64-bit extremes, overflow past them,
// exponents, suffixes, hex, nan and inf; 4294967296 is 2^32 and 4294967376 is 2^32 + 80, so
// cutting them to 32 bits would give 0 and 80, both in range, yet both must be refused.
INSTANTIATE_TEST_SUITE_P(Numbers, ControlRange, ::testing::Values(
    RangeCase{"busy 0", true}, RangeCase{"busy 12000", true}, RangeCase{"busy 604800000", true},
    RangeCase{"busy 604800001", false}, RangeCase{"busy 9223372036854775807", false},
    RangeCase{"busy 9223372036854775808", false}, RangeCase{"busy -9223372036854775808", false},
    RangeCase{"busy -1", false}, RangeCase{"busy 1e3", false}, RangeCase{"busy 12ms", false},
    RangeCase{"speed 50", true}, RangeCase{"speed 0.001", true}, RangeCase{"speed 1000000", true},
    RangeCase{"speed 2.5e2", true}, RangeCase{"speed 1e-300", false}, RangeCase{"speed 0.0009", false},
    RangeCase{"speed 1000001", false}, RangeCase{"speed 1e308", false}, RangeCase{"speed 1e999", false},
    RangeCase{"speed 0", false}, RangeCase{"speed -5", false}, RangeCase{"speed nan", false},
    RangeCase{"speed inf", false}, RangeCase{"speed 0x10", false}, RangeCase{"speed 5x", false},
    RangeCase{"ink 0 0", true}, RangeCase{"ink 7 100", true}, RangeCase{"ink 0 101", false},
    RangeCase{"ink 0 -1", false}, RangeCase{"ink 0 4294967296", false}, RangeCase{"ink -1 5", false},
    RangeCase{"ink 8 5", false}, RangeCase{"ink 9223372036854775807 5", false},
    RangeCase{"maintenance 0", true}, RangeCase{"maintenance 100", true}, RangeCase{"maintenance 101", false},
    RangeCase{"maintenance -1", false}, RangeCase{"maintenance 4294967376", false},
    RangeCase{"sn-mode 0", true}, RangeCase{"sn-mode 9", true}, RangeCase{"sn-mode 10", false},
    RangeCase{"sn-mode -1", false}
), [](const auto& p) {
    // The index prefix keeps names unique, and every character that is not a letter or digit
    // becomes '_', as gtest requires: "speed 0.001" at index 11 becomes "11_speed_0_001".
    std::string name = std::to_string(p.index) + "_";
    for (char c : std::string(p.param.line)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(ControlRange, BusyAtTheLimitEndsInTime) {
    Lx9Device device({}, nullptr);
    // The answer must be exactly "ok"; any other text fails the assert before the timing checks
    // run.
    ASSERT_EQ(HandleControlLine(device, "busy 604800000", 1000).answer, "ok");
    // The largest accepted busy period, started at 1000, must still be printing one millisecond
    // before 1000 + kMaxBusyMs and ready exactly then, so its length equals kMaxBusyMs.
    EXPECT_EQ(device.StateByte(1000 + kMaxBusyMs - 1), kStatePrinting);
    EXPECT_EQ(device.StateByte(1000 + kMaxBusyMs), kStateReady);
}

// The slowest speed with the longest busy periods, over and over: busy time saturates.
TEST(ControlRange, BusyPeriodsAddUpToTheLimit) {
    Lx9Device device({}, nullptr);
    // Speed 0.001 is the lowest accepted speed, which makes each alignment as long as it can be.
    ASSERT_EQ(HandleControlLine(device, "speed 0.001", 0).answer, "ok");
    Bytes stream = kEnter;
    // Ten alignments at this speed would add up to more than the limit; the state checks below
    // require the total busy time to stop at kMaxBusyMs.
    for (int i = 0; i < 10; ++i) {
        const Bytes alignment = Hex("44540300001000");  // bi-d alignment, all patterns
        stream.insert(stream.end(), alignment.begin(), alignment.end());
    }
    stream.insert(stream.end(), kExit.begin(), kExit.end());
    device.ApplyStream(stream, 0);
    EXPECT_EQ(device.StateByte(kMaxBusyMs - 1), kStatePrinting);
    EXPECT_EQ(device.StateByte(kMaxBusyMs), kStateReady);
}

TEST(ControlRange, DeviceTakesNoSpeedOutOfRange) {
    // Each value lies outside the range the control port accepts, from 0.001 to 1000000.
    for (double speed : {0.0, -1.0, 1e-300, 1e300, kMaxSpeed * 2}) {
        DeviceOptions options;
        options.speed = speed;
        Lx9Device device(options, nullptr);
        // An out-of-range option must leave the device at speed 1.
        EXPECT_NE(device.StateJson(0).find("\"speed\":1.000,"), std::string::npos) << speed;
        device.SetSpeed(50);
        // After a valid 50, an out-of-range SetSpeed must still end with 1.000 showing, not 50.
        device.SetSpeed(speed);
        EXPECT_NE(device.StateJson(0).find("\"speed\":1.000,"), std::string::npos) << speed;
    }
}

// ---- Raw jobs: items are counted, not kept; the log holds the first ones and a count.

Bytes ResetPairs(std::size_t pairs) {
    // Reserving both bytes of each pair at once avoids regrowing the buffer while 128 KiB are
    // appended.
    Bytes stream;
    stream.reserve(pairs * 2);
    for (std::size_t i = 0; i < pairs; ++i) {
        stream.push_back(0x1B);
        stream.push_back(0x40);
    }
    return stream;
}

TEST(JobMemory, ParserCountsEveryItemAndKeepsTheFirstOnes) {
    const Bytes stream = ResetPairs(1u << 16);  // 128 KiB, 65 536 items
    // The second argument caps how many items are kept; total still counts every item in the
    // stream.
    const ParsedStream parsed = ParseStream(stream, 100);
    EXPECT_EQ(parsed.total, 1u << 16);
    ASSERT_EQ(parsed.items.size(), 100u);
    EXPECT_EQ(parsed.items[99].kind, StreamItem::Kind::Reset);
    // Each pair is two bytes, so item 99 starts at 99 * 2 = 198.
    EXPECT_EQ(parsed.items[99].offset, 198u);

    std::size_t seen = 0, lastOffset = 0;
    // The callback sees each item as it is parsed without any being kept; the returned count must
    // equal the calls made.
    const std::size_t total = ForEachStreamItem(stream, [&](const StreamItem& item) {
        ++seen;
        lastOffset = item.offset;
    });
    EXPECT_EQ(total, 1u << 16);
    EXPECT_EQ(seen, total);
    // The last pair starts two bytes before the end: 131072 - 2 = 131070.
    EXPECT_EQ(lastOffset, stream.size() - 2);
}

TEST(JobMemory, ItemsInOrderAsBefore) {
    const Bytes stream = Cat({ToBytes("ab\r\n"), kEnter, Hex("4E4302000000"), kExit, kEndOfJob});
    const std::vector<StreamItem> all = ParseStream(stream);
    // A cap of 3 must keep the first three items unchanged, in order, with the same offsets and
    // lengths as the uncapped parse.
    const ParsedStream capped = ParseStream(stream, 3);
    ASSERT_EQ(all.size(), 7u);  // unknown, filler, enter, NC, exit, end of job, reset
    EXPECT_EQ(capped.total, all.size());
    ASSERT_EQ(capped.items.size(), 3u);
    for (std::size_t i = 0; i < capped.items.size(); ++i) {
        EXPECT_EQ(capped.items[i].kind, all[i].kind);
        EXPECT_EQ(capped.items[i].offset, all[i].offset);
        EXPECT_EQ(capped.items[i].length, all[i].length);
    }
}

TEST(JobMemory, LongJobLogsItsFirstItemsAndACount) {
    std::ostringstream text;
    EventLog log(&text);
    Lx9Device device({}, &log);
    device.ApplyStream(ResetPairs(1u << 16), 0);
    const std::vector<std::string> lines = Lines(text.str());
    // One line per logged item plus one count line; the expected line shows the cap is 256, and
    // 65536 - 256 = 65280 items go unlogged.
    ASSERT_EQ(lines.size(), kLoggedItemsPerJob + 1);
    EXPECT_NE(lines.front().find("\"event\":\"reset\",\"offset\":0,"), std::string::npos);
    EXPECT_EQ(lines.back(),
              "{\"t\":0,\"event\":\"items-counted\",\"items\":65536,\"logged_items\":256,"
              "\"events_not_logged\":65280,\"kinds\":{\"reset\":65536}}");
}

TEST(JobMemory, ItemsPastTheLoggedOnesStillTakeEffect) {
    std::ostringstream text;
    EventLog log(&text);
    DeviceOptions options;
    options.speed = 1000;
    Lx9Device device(options, &log);
    Bytes stream = ResetPairs(1000);
    // The 1000 resets come first, so this job's items come after the 256 logged ones.
    const Bytes sheet = Cat({kEnter, Hex("535302000001"), kExit});  // status sheet: a job
    stream.insert(stream.end(), sheet.begin(), sheet.end());
    device.ApplyStream(stream, 0);
    // The status sheet still becomes a job and starts printing even though none of its items were
    // logged.
    EXPECT_EQ(device.Jobs().front().document, "Status Sheet");
    EXPECT_EQ(device.StateByte(0), kStatePrinting);
    EXPECT_EQ(text.str().find("status-sheet"), std::string::npos);  // not logged
    // The tally in the count line covers every item, logged or not.
    EXPECT_NE(text.str().find("\"kinds\":{\"reset\":1000,\"enter-remote\":1,\"exit-remote\":1,\"command\":1}"),
              std::string::npos)
        << Lines(text.str()).back();
}

TEST(JobMemory, PostScriptAfterManyItemsIsStillLogged) {
    std::ostringstream text;
    EventLog log(&text);
    Lx9Device device({}, &log);
    struct Count final : DocumentSink {
        int begun = 0, ended = 0;
        void Begin() override { ++begun; }
        void Write(ByteView) override {}
        void End(int) override { ++ended; }
    } rendered;
    // The device writes to the sink through this pointer, so rendered must outlive the ApplyStream
    // call below.
    device.documents = &rendered;
    device.ApplyStream(Cat({ResetPairs(1000), ToBytes("%!PS-Adobe-3.0\n%%Title: Late\nshowpage\n")}), 0);
    EXPECT_EQ(rendered.begun, 1);
    EXPECT_EQ(rendered.ended, 1);
    // 1000 pairs take 2000 bytes, so the PostScript starts at offset 2000, well past the logged
    // items, yet it is still logged and rendered once.
    EXPECT_NE(text.str().find("\"event\":\"postscript\",\"offset\":2000,"), std::string::npos);
}

// The server hands a long job to the printer in pieces: what the printer does and logs
// does not depend on where the pieces end, page marks cut between two pieces included.
TEST(JobMemory, AJobInPiecesDoesWhatTheWholeJobDoes) {
    std::string document = "%!PS-Adobe-3.0\n%%Title: Pieces\n%%BoundingBox: 0 0 1000 500\n";
    for (int page = 1; page <= 30; ++page) document += "%%Page: " + std::to_string(page) + " " + std::to_string(page) + "\nshowpage\n";
    // The first job passes the 256-item cap with 300 resets and adds a status sheet, raw text and
    // an end of job; the second is a firmware header and file followed by the PostScript document.
    const Bytes jobs[] = {
        Cat({ResetPairs(300), kEnter, Hex("535302000001"), kExit, ToBytes("raw data"), kEndOfJob}),
        Cat({FirmwareHeader(), MakeFirmwareFile("I02010", Bytes(3000, 9)), ToBytes(document)}),
    };
    struct Kept final : DocumentSink {
        std::string text;
        void Begin() override { text += "<begin>"; }
        void Write(ByteView bytes) override { text += AsText(bytes); }
        void End(int job) override { text += "<end " + std::to_string(job) + ">"; }
    };
    for (const Bytes& job : jobs) {
        std::ostringstream wholeLog;
        EventLog log(&wholeLog);
        Lx9Device whole({}, &log);
        Kept wholeKept;
        whole.documents = &wholeKept;
        whole.ApplyStream(job, 0);
        // Pieces of 1, 5 and 64 bytes cut through headers, commands and page marks at many
        // different places.
        for (const std::size_t size : {std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
            std::ostringstream piecesLog;
            EventLog log2(&piecesLog);
            Lx9Device pieced({}, &log2);
            Kept kept;
            pieced.documents = &kept;
            // BeginJob, then every FeedJob, then EndJob; the log, the sink text and each job's
            // document, time and length must match the single ApplyStream call byte for byte.
            pieced.BeginJob(0);
            for (std::size_t at = 0; at < job.size(); at += size) pieced.FeedJob(ByteView(job).subspan(at, std::min(size, job.size() - at)));
            pieced.EndJob();
            EXPECT_EQ(piecesLog.str(), wholeLog.str()) << "pieces of " << size;
            EXPECT_EQ(kept.text, wholeKept.text);
            ASSERT_EQ(pieced.Jobs().size(), whole.Jobs().size());
            for (std::size_t i = 0; i < whole.Jobs().size(); ++i) {
                EXPECT_EQ(pieced.Jobs()[i].document, whole.Jobs()[i].document);
                EXPECT_EQ(pieced.Jobs()[i].seconds, whole.Jobs()[i].seconds);
                EXPECT_EQ(pieced.Jobs()[i].lengthMm, whole.Jobs()[i].lengthMm);
            }
        }
    }
    // The pages were counted from their marks: 30 pages of 176 mm.
    Lx9Device device({}, nullptr);
    device.ApplyStream(ToBytes(document), 0);
    // 30 pages at 60 s each gives 1800 s, and at 176 mm each gives 5280 mm.
    EXPECT_EQ(device.Jobs().front().seconds, 60 * 30);
    EXPECT_EQ(device.Jobs().front().lengthMm, 176 * 30);
}

TEST(JobMemory, ShortJobsLogEveryItemAndNoCount) {
    std::ostringstream text;
    EventLog log(&text);
    Lx9Device device({}, &log);
    // Exactly the cap, 256 items, fills the log without going over it, so no count line is
    // written.
    device.ApplyStream(ResetPairs(kLoggedItemsPerJob), 0);
    EXPECT_EQ(Lines(text.str()).size(), kLoggedItemsPerJob);
    EXPECT_EQ(text.str().find("items-counted"), std::string::npos);
}

// ---- Log lines: hex is cut to a fixed length and followed by the total byte count.

TEST(LogLineCut, ShortHexIsWholeAndLongHexIsCut) {
    EXPECT_EQ(JsonObject().AddHex("hex", Hex("0A1B")).Text(), "{\"hex\":\"0a1b\"}");
    // A value of exactly kLogHexBytes is not cut, so no "_bytes" field is added.
    const Bytes exact(kLogHexBytes, 0xAB);
    EXPECT_EQ(JsonObject().AddHex("hex", exact).Text(), "{\"hex\":\"" + ToHex(exact) + "\"}");
    const Bytes longer(70000, 0xCD);
    EXPECT_EQ(JsonObject().AddHex("params", longer).Add("next", 1).Text(),
              "{\"params\":\"" + ToHex(ByteView(longer).first(kLogHexBytes)) + "\",\"params_bytes\":70000,\"next\":1}");
    // A third argument sets a shorter cut: 3 bytes give six hex characters.
    EXPECT_EQ(JsonObject().AddHex("hex", longer, 3).Text(), "{\"hex\":\"cdcdcd\",\"hex_bytes\":70000}");
}

TEST(LogLineCut, CommandWithHugeParametersMakesAShortLine) {
    std::ostringstream text;
    EventLog log(&text);
    Lx9Device device({}, &log);
    Bytes stream = kEnter;
    // 65535 is the largest length a 16-bit field holds, so this is the biggest parameter block a
    // command can carry.
    const Bytes command = Command("ZZ", Bytes(65535, 0x01));
    stream.insert(stream.end(), command.begin(), command.end());
    stream.insert(stream.end(), kExit.begin(), kExit.end());
    device.ApplyStream(stream, 0);
    device.Query(command, 0, "link");
    // The extra byte makes the query malformed, so it is logged through a different path from the
    // well-formed one.
    device.Query(Cat({command, Hex("00")}), 0, "link");  // malformed: one byte too many
    std::size_t longest = 0;
    for (const std::string& line : Lines(text.str())) longest = std::max(longest, line.size());
    // Hex takes two characters per byte, so a cut field is at most 2 * kLogHexBytes characters and
    // 200 leaves room for the other fields.
    EXPECT_LT(longest, 2 * kLogHexBytes + 200);
    EXPECT_NE(text.str().find("\"params_bytes\":65535"), std::string::npos);
    // 65540 is larger than the 65535 parameter bytes, so some logged field covers more than the
    // parameters and is still cut.
    EXPECT_NE(text.str().find("\"hex_bytes\":65540"), std::string::npos);
}

}  // namespace
}  // namespace lx9
