#include "StreamParser.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <cctype>

namespace lx9 {
namespace {

using namespace test;

// One word per item: kind, and for commands the letters and parameters.
std::string Describe(const std::vector<StreamItem>& items) {
    std::string out;
    for (const StreamItem& item : items) {
        if (!out.empty()) out += ' ';
        out += KindName(item.kind);
        if (item.kind == StreamItem::Kind::Command) out += ":" + item.name + ":" + ToHex(item.params);
        if (item.kind == StreamItem::Kind::EscBar) out += std::string(item.guardOk ? ":guard" : ":noguard") + ":" + ToHex(item.params);
        if (item.kind == StreamItem::Kind::Firmware)
            out += std::string(item.guardOk ? ":guard:" : ":noguard:") + VerdictName(item.firmware.verdict) + ":" + item.firmware.version;
        if (item.kind == StreamItem::Kind::Filler || item.kind == StreamItem::Kind::Unknown) out += ":" + std::to_string(item.length);
    }
    return out;
}

const Bytes kFirmware = MakeFirmwareFile("I02010", Hex("0102030405FF"));
const std::uint8_t kWrongGuard[5] = {1, 2, 3, 4, 5};

struct StreamCase {
    const char* what;
    Bytes stream;
    const char* expected;
};

class StreamParse : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamParse, ItemsInOrder) {
    EXPECT_EQ(Describe(ParseStream(GetParam().stream)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamParse, ::testing::Values(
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
), [](const auto& p) {
    std::string name;
    for (char c : std::string(p.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(StreamParse, RegistrationCarriesTheWholeRecord) {
    const Bytes stream = Cat({kEnter, RegistrationCommand(4, "Canvas", 0x21), Hex("53560000"), kExit});
    ASSERT_EQ(stream.size(), 130u);
    const auto items = ParseStream(stream);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].name, "EX");
    EXPECT_EQ(items[1].params.size(), 103u);
    EXPECT_EQ(items[1].params[5], 5);  // slot + 1 at record offset 0
}

TEST(SingleCommand, AcceptsExactlyOneCommand) {
    std::string name;
    Bytes params;
    EXPECT_TRUE(ParseSingleCommand(Hex("564902000100"), name, params));
    EXPECT_EQ(name, "VI");
    EXPECT_EQ(params, Hex("0100"));
    EXPECT_FALSE(ParseSingleCommand(Hex("5649020001"), name, params));      // short
    EXPECT_FALSE(ParseSingleCommand(Hex("56490200010000"), name, params));  // extra byte
    EXPECT_FALSE(ParseSingleCommand(Hex("1B000000"), name, params));
}

}  // namespace
}  // namespace lx9
