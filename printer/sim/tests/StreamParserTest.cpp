/*
 * Tests the stream parser on printer job bytes built by the TestStreams helpers. Each table case
 * is parsed whole with ParseStream, reduced by Describe to one word per item, and compared with
 * its expected string; gtest names each case after its description. A second test feeds every
 * stream to a StreamParser in pieces of several sizes. It requires the same items, compared field
 * by field with Full, as ForEachStreamItem gives on the whole stream. It also requires the
 * document callback to receive exactly the bytes from the PostScript item's offset to the end. Two
 * smaller tests check a registration command's parameter record and ParseSingleCommand's rule of
 * exactly one command.
 */
#include "StreamParser.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <random>

namespace lx9 {
namespace {

using namespace test;

// One word per item: kind, and for commands the letters and parameters.
std::string Describe(const std::vector<StreamItem>& items) {
    // Words are joined with single spaces and none leads, so an empty item list describes as ""
    // and one item has no separator.
    std::string out;
    for (const StreamItem& item : items) {
        if (!out.empty()) out += ' ';
        out += KindName(item.kind);
        // Parameters come out as lower-case hex, as the expected strings show; a command with no
        // parameters ends in a bare colon, e.g. "command:SV:".
        if (item.kind == StreamItem::Kind::Command) out += ":" + item.name + ":" + ToHex(item.params);
        if (item.kind == StreamItem::Kind::EscBar) out += std::string(item.guardOk ? ":guard" : ":noguard") + ":" + ToHex(item.params);
        if (item.kind == StreamItem::Kind::Firmware)
            out += std::string(item.guardOk ? ":guard:" : ":noguard:") + VerdictName(item.firmware.verdict) + ":" + item.firmware.version;
        // Filler and unknown items report only their byte count, e.g. 16384 bytes of 0x11 before a
        // firmware header give "filler:16384".
        if (item.kind == StreamItem::Kind::Filler || item.kind == StreamItem::Kind::Unknown) out += ":" + std::to_string(item.length);
    }
    return out;
}

// Built once and reused by the table cases and the piece test; "I02010" is the version every
// firmware item is expected to report.
const Bytes kFirmware = MakeFirmwareFile("I02010", Hex("0102030405FF"));
// Any five bytes that differ from the real guard, so cases can check that guardOk turns false
// while the item is still recognised and verified.
const std::uint8_t kWrongGuard[5] = {1, 2, 3, 4, 5};

// `what` names the case and becomes its test name; `expected` is the Describe string the parse
// must match exactly.
struct StreamCase {
    const char* what;
    Bytes stream;
    const char* expected;
};

class StreamParse : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamParse, ItemsInOrder) {
    EXPECT_EQ(Describe(ParseStream(GetParam().stream)), GetParam().expected);
}

// A function-local static, built on first call, so the parameterized suite and the piece test
// share one set of cases.
const std::vector<StreamCase>& Cases() {
    // The expected strings fix the recovery rules too: end-of-job is followed by a reset item, a
    // stream ending inside remote mode ends with a malformed item, and lower-case letters give
    // malformed, unknown and filler items before the exit is still found.
    static const std::vector<StreamCase> cases = {
    StreamCase{"nozzle check", Cat({kEnter, Hex("4E4302000000"), Hex("564902000001"), kExit, kEndOfJob}),
               "enter-remote command:NC:0000 command:VI:0001 exit-remote end-of-job reset"},
    StreamCase{"cleaning, no end-of-job", Cat({kEnter, Hex("434802000010"), kExit}),
               "enter-remote command:CH:0010 exit-remote"},
    StreamCase{"alignment", Cat({kEnter, Hex("504802000008"), Hex("534E0300000102"), Hex("44540300001001"), Hex("44540300001003"), kExit, kEndOfJob}),
               "enter-remote command:PH:0008 command:SN:000102 command:DT:001001 command:DT:001003 exit-remote end-of-job reset"},
    StreamCase{"status sheet", Cat({kEnter, Hex("535302000001"), kExit, kEndOfJob}),
               "enter-remote command:SS:0001 exit-remote end-of-job reset"},
    StreamCase{"call a slot", Cat({kEnter, Hex("45580700000000001C0300"), Hex("53560000"), kExit}),
               "enter-remote command:EX:000000001c0300 command:SV: exit-remote"},
    StreamCase{"alignment values", Cat({kEnter, Hex("444104000000030A"), Hex("4C440000"), kExit}),
               "enter-remote command:DA:0000030a command:LD: exit-remote"},
    StreamCase{"page group begin", EscBar(1), "esc-bar:guard:01"},
    StreamCase{"page group with a wrong guard", EscBar(2, kWrongGuard), "esc-bar:noguard:02"},
    StreamCase{"firmware after filler", Cat({Bytes(16384, 0x11), FirmwareHeader(), kFirmware}),
               "filler:16384 firmware:guard:ok:I02010"},
    StreamCase{"firmware right at the start, zero tail", Cat({FirmwareHeader(), kFirmware, Bytes(100, 0)}),
               "firmware:guard:ok:I02010 filler:100"},
    StreamCase{"firmware with a wrong guard", Cat({FirmwareHeader(kWrongGuard), kFirmware}),
               "firmware:noguard:ok:I02010"},
    StreamCase{"firmware with a wrong checksum", [] { Bytes f = Cat({FirmwareHeader(), kFirmware}); f.back() ^= 1; return f; }(),
               "firmware:guard:bad-checksum:I02010"},
    StreamCase{"firmware cut short", Cat({FirmwareHeader(), Bytes(kFirmware.begin(), kFirmware.end() - 2)}),
               "firmware:guard:truncated:I02010"},
    StreamCase{"PostScript document", ToBytes("%!PS-Adobe-3.0\n%%Title: Sample\nshowpage\n"), "postscript"},
    StreamCase{"PostScript behind a job-control escape", Cat({ToBytes("\x1b%-12345X"), ToBytes("%!PS\n")}), "postscript"},
    StreamCase{"bytes outside remote mode", ToBytes("hello"), "unknown:5"},
    StreamCase{"truncated enter", Bytes(kEnter.begin(), kEnter.end() - 3), "malformed"},
    StreamCase{"truncated parameters", Cat({kEnter, Hex("4E43050000")}), "enter-remote malformed"},
    StreamCase{"stream ends inside remote mode", Cat({kEnter, Hex("4E4302000000")}), "enter-remote command:NC:0000 malformed"},
    StreamCase{"lower-case letters in remote mode", Cat({kEnter, ToBytes("nc"), Hex("0000"), kExit}),
               "enter-remote malformed unknown:2 filler:2 exit-remote"},
    StreamCase{"truncated escape command", Hex("1B7C0106005A4C"), "malformed"}
    };
    return cases;
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_',
// e.g. "firmware cut short" becomes "firmware_cut_short".
INSTANTIATE_TEST_SUITE_P(Streams, StreamParse, ::testing::ValuesIn(Cases()), [](const auto& p) {
    std::string name;
    // The cast to unsigned char keeps isalnum defined for characters above 127.
    for (char c : std::string(p.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Everything the parser says of an item, to compare two parses.
std::string Full(const StreamItem& item) {
    // Unlike Describe, this includes offset, length, guard flag, note and every firmware field, so
    // any difference between a pieced and a whole parse shows up.
    std::string out = std::string(KindName(item.kind)) + "@" + std::to_string(item.offset) + "+" + std::to_string(item.length);
    out += ":" + item.name + ":" + ToHex(item.params) + ":" + (item.guardOk ? "g" : "-") + ":" + item.note;
    if (item.kind == StreamItem::Kind::Firmware)
        out += ":" + std::string(VerdictName(item.firmware.verdict)) + ":" + std::to_string(item.firmware.fileSize) + ":" +
               std::to_string(item.firmware.dataLength) + ":" + std::to_string(item.firmware.checksum) + ":" +
               std::to_string(item.firmware.computedSum) + ":" + item.firmware.version;
    return out;
}

// A job read in pieces as it comes gives the same items as the whole job, however it is
// cut; a PostScript document's bytes come out in order.
TEST(StreamPieces, SameItemsWhereverTheJobIsCut) {
    // Every table case, one job mixing all item kinds, then 200 random streams.
    std::vector<Bytes> streams;
    for (const StreamCase& c : Cases()) streams.push_back(c.stream);
    // The job ends in a PostScript document behind a job-control escape, so the document bytes
    // after it must reach the document callback.
    streams.push_back(Cat({kEnter, RegistrationCommand(4, "Canvas", 0x21), Hex("53560000"), kExit, EscBar(1),
                           ToBytes("\r\n\x11\x11"), FirmwareHeader(), kFirmware, kEndOfJob,
                           ToBytes("\x1b%-12345X%!PS-Adobe-3.0\n%%Page: 1 1\nshowpage\n")}));
    // A fixed seed makes the random streams the same on every run, so a failure reproduces.
    std::mt19937 random(11);
    // One 0..255 distribution serves both for random bytes and for picking a piece by remainder;
    // the 0..200 length is reduced modulo 8 and 6.
    std::uniform_int_distribution<int> byte(0, 255), length(0, 200);
    const Bytes pieces[] = {kEnter, kExit, FirmwareHeader(), kFirmware, Hex("4E43"), Hex("0D0A0C"), Hex("1B40"), ToBytes("%!")};
    for (int round = 0; round < 200; ++round) {
        Bytes noise;
        // The count runs down to zero inclusive, so each stream has 1 to 8 pieces.
        for (int part = length(random) % 8; part >= 0; --part) {
            const Bytes& piece = pieces[static_cast<std::size_t>(byte(random)) % std::size(pieces)];
            noise.insert(noise.end(), piece.begin(), piece.end());
            // Zero to five random bytes after each piece cut sequences short or break them up at
            // arbitrary points.
            for (int i = length(random) % 6; i > 0; --i) noise.push_back(static_cast<std::uint8_t>(byte(random)));
        }
        streams.push_back(noise);
    }
    for (const Bytes& stream : streams) {
        std::string whole;
        // Starts at the stream's size, so a stream with no PostScript item expects an empty
        // document.
        std::size_t documentAt = stream.size();
        ForEachStreamItem(stream, [&](const StreamItem& item) {
            whole += Full(item) + " ";
            if (item.kind == StreamItem::Kind::PostScript) documentAt = item.offset;
        });
        // Size 1 cuts at every byte boundary; sizes 7 and 41 put the boundaries at varied places
        // inside multi-byte items.
        for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{16}, std::size_t{41}}) {
            std::string pieced;
            Bytes document;
            StreamParser parser([&pieced](const StreamItem& item) { pieced += Full(item) + " "; },
                                [&document](ByteView bytes) { document.insert(document.end(), bytes.begin(), bytes.end()); });
            for (std::size_t at = 0; at < stream.size(); at += size)
                parser.Feed(ByteView(stream).subspan(at, std::min(size, stream.size() - at)));
            // Items the whole parse reports at the end of the stream, such as a trailing malformed
            // item, must appear here too, so Finish is needed before comparing.
            parser.Finish();
            // ASSERT stops at the first mismatch and prints the stream and the piece size that
            // broke it.
            ASSERT_EQ(pieced, whole) << ToHex(stream) << " in pieces of " << size;
            ASSERT_EQ(document, Bytes(stream.begin() + static_cast<std::ptrdiff_t>(documentAt), stream.end())) << ToHex(stream);
        }
    }
}

TEST(StreamParse, RegistrationCarriesTheWholeRecord) {
    const Bytes stream = Cat({kEnter, RegistrationCommand(4, "Canvas", 0x21), Hex("53560000"), kExit});
    // 15 bytes of enter, a 107-byte registration command, a 4-byte command and a 4-byte exit give
    // 130.
    ASSERT_EQ(stream.size(), 130u);
    const auto items = ParseStream(stream);
    // Enter-remote, the registration command, the second command and exit-remote.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].name, "EX");
    // 107 command bytes less two letters and a two-byte length leave 103 bytes of parameters.
    EXPECT_EQ(items[1].params.size(), 103u);
    // Command byte 9 is params index 5 because params start after the 4 header bytes;
    // RegistrationCommand(4, ...) wrote 4 + 1 there.
    EXPECT_EQ(items[1].params[5], 5);  // slot + 1 at record offset 0
}

TEST(SingleCommand, AcceptsExactlyOneCommand) {
    std::string name;
    Bytes params;
    // The length field must match the remaining bytes exactly: two parameter bytes here.
    EXPECT_TRUE(ParseSingleCommand(Hex("564902000100"), name, params));
    EXPECT_EQ(name, "VI");
    EXPECT_EQ(params, Hex("0100"));
    EXPECT_FALSE(ParseSingleCommand(Hex("5649020001"), name, params));      // short
    EXPECT_FALSE(ParseSingleCommand(Hex("56490200010000"), name, params));  // extra byte
    // The exit-remote sequence is not a command and is rejected.
    EXPECT_FALSE(ParseSingleCommand(Hex("1B000000"), name, params));
}

}  // namespace
}  // namespace lx9
