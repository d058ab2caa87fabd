// The head adjustment commands: the pattern and value records, and the two questions
// put to the printer before an alignment, with the replies a printer may give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/FakeLinkModule.h"
#include "link/AdjustmentCommands.h"
#include "link/CommandChannel.h"
#include "link/LinkLibrary.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;

TEST(AdjustmentCommands, PatternCommand) {
    struct Case {
        AlignDirection direction;
        int pattern;
        PatternForm form;
        unsigned char patternByte;
    } cases[] = {
        {AlignDirection::Uni, 0, PatternForm::Plain, 0x00}, {AlignDirection::Uni, 3, PatternForm::Plain, 0x03},
        {AlignDirection::Bi, 4, PatternForm::Plain, 0x04},  {AlignDirection::Uni, 3, PatternForm::Print, 0x13},
        {AlignDirection::Bi, 1, PatternForm::Print, 0x81},  {AlignDirection::Bi, 4, PatternForm::Print, 0x84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        unsigned char buffer[16];
        std::memset(buffer, 0xEE, sizeof buffer);
        ASSERT_EQ(BuildPatternCommand(buffer, sizeof buffer, c.direction, c.pattern, c.form), 7u);
        const unsigned char direction = c.direction == AlignDirection::Uni ? 0x10 : 0x00;
        EXPECT_EQ(Bytes(buffer, buffer + 8), (Bytes{'D', 'T', 3, 0, 0, direction, c.patternByte, 0xEE}));
    }
    unsigned char small[6] = {};
    EXPECT_EQ(BuildPatternCommand(small, sizeof small, AlignDirection::Bi, 1, PatternForm::Plain), 0u);
    EXPECT_EQ(Bytes(small, small + 6), Bytes(6, 0));
}

TEST(AdjustmentCommands, AlignmentValueRecords) {
    const int values[8] = {1, 2, 3, 4, 5, 6, 7, 9};
    unsigned char buffer[80];
    // Uni-directional row #3 (row 2): columns numbered from 1, so heads 0x21 to 0x27.
    ASSERT_EQ(BuildAlignmentValueCommands(buffer, sizeof buffer, AlignDirection::Uni, 2, values, 7), 56u);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Bytes(buffer + 8 * k, buffer + 8 * k + 8),
                  (Bytes{'D', 'A', 4, 0, 0, 0x10, static_cast<unsigned char>(0x21 + k), static_cast<unsigned char>(values[k])}));
    }
    // Bi-directional row #4: heads 0x30 to 0x37.
    ASSERT_EQ(BuildAlignmentValueCommands(buffer, sizeof buffer, AlignDirection::Bi, 3, values, 8), 64u);
    EXPECT_EQ(buffer[6], 0x30);
    EXPECT_EQ(buffer[5], 0x00);
    EXPECT_EQ(buffer[63], 9);
    EXPECT_EQ(buffer[62], 0x37);

    // A count that does not fit the direction, or too little room: nothing written.
    struct Bad {
        AlignDirection direction;
        int count;
        std::size_t room;
    } bad[] = {{AlignDirection::Bi, 7, 80}, {AlignDirection::Uni, 8, 80}, {AlignDirection::Bi, 8, 63}, {AlignDirection::Uni, 7, 55}};
    for (const Bad& b : bad) {
        std::memset(buffer, 0xEE, sizeof buffer);
        EXPECT_EQ(BuildAlignmentValueCommands(buffer, b.room, b.direction, 0, values, b.count), 0u);
        EXPECT_EQ(buffer[0], 0xEE);
    }
}

std::size_t TextSize(const std::string& text) { return text.size(); }
const unsigned char* TextBytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

TEST(AdjustmentCommands, SnReplies) {
    // Only a number after "SN:01" can stop an alignment: one for another setting, or one
    // outside the four settings. A reply without the marker or the number is taken at
    // the standard setting.
    struct Case {
        std::string reply;
        int setting;
    } cases[] = {
        {"@BDC PS\r\nSN:010;", 2},
        {"@BDC PS\r\nSN:011;", 1},
        {"@BDC PS\r\nSN:012;", 3},
        {"SN:013;", 4},
        {"SN:01 3;", 4},                  // read as a decimal number is read
        {"SN:01+1;", 1},
        {"SN:013x;", 4},                  // the number ends where the digits end
        {"SN:014;", -1},                  // beyond the four settings
        {"SN:0199999999999;", -1},        // far beyond, without overflowing
        {"SN:01-1;", -1},
        {"SN:01-0;", 2},
        {"SN:01;", 2},                    // cut after the marker: no number
        {"SN:01", 2},
        {"SN:01x;", 2},                   // no number where it belongs
        {"SN:NA;", 2},                    // no setting in the reply
        {"@BDC PS\r\nSN:NA;", 2},
        {std::string("\x93\x11\xFF\x00SN:011;", 11), 2},  // garbage; the text ends at its zero byte
        {"XX;SN:011", 2},                 // the reply ends at its first ";"
        {"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(SnSettingFromReply(TextBytes(c.reply), TextSize(c.reply)), c.setting);
    }
}

TEST(AdjustmentCommands, PlatenGapReplies) {
    const std::string marker = "@BDC PS\r\nEX:0000001B";
    const std::string before(38, '0');  // record bytes 0 to 18 as hex
    struct Case {
        std::string reply;
        int gap;
    } cases[] = {
        {marker + before + "00" + std::string(40, 'A') + ";", 0},
        {marker + before + "01;", 4},
        {marker + before + "02;", 3},
        {marker + before + "03;", 2},
        {marker + before + "04;", 1},
        {"EX:0000001B" + before + "04", 1},  // no ";" at the end
        {marker + before + "05;", -1},
        {marker + before + "FF;", -1},
        {marker + before + "1;", 4},         // one digit, then the reply ends
        {marker + std::string(20, '0') + ";", 0},  // cut before the value: 0, the media's own gap
        {marker + before + "G1;", 0},        // no digit there: 0
        {marker + before + " 1;", 4},        // a blank before the digits is skipped
        {marker + before + "012", 4},        // two digits at most
        {"@BDC PS\r\nEX:0000001D" + before + "01;", -1},  // another reply
        {"@BDC PS\r\nEX:NA;", -1},
        {"EX:0000001B;" + before + "01", 0},   // the value lies after the ";": cut before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(PlatenGapFromReply(TextBytes(c.reply), TextSize(c.reply)), c.gap);
    }
}

class AdjustmentQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
    }
    static Bytes Reply(const std::string& text) {
        Bytes bytes = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n'};
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    CommandChannel channel{LinkContext{.platform = platform.Get(), .link = &link}};
};

TEST_F(AdjustmentQueryTest, SnSettingIsAskedWithItsSixBytes) {
    const Bytes reply = Reply("SN:013;");
    printer.receives.push_back({static_cast<std::int32_t>(reply.size()), reply});
    EXPECT_EQ(ReadSnSetting(channel, "P"), 4);
    ASSERT_EQ(printer.sent.size(), 1u);
    EXPECT_EQ(printer.sent[0], (Bytes{'S', 'N', 2, 0, 1, 1}));
    EXPECT_EQ(printer.receiveWaits.at(0), 10000u);
    EXPECT_EQ(printer.closes, 1);
}

TEST_F(AdjustmentQueryTest, APrinterThatReportsNoSettingCountsAsStandard) {
    for (const char* text : {"SN:NA;", "SN:01;"}) {
        SCOPED_TRACE(text);
        const Bytes reply = Reply(text);
        printer.receives.push_back({static_cast<std::int32_t>(reply.size()), reply});
        EXPECT_EQ(ReadSnSetting(channel, "P"), 2);
    }
    const Bytes other = Reply("SN:015;");
    printer.receives.push_back({static_cast<std::int32_t>(other.size()), other});
    EXPECT_EQ(ReadSnSetting(channel, "P"), -1);
}

TEST_F(AdjustmentQueryTest, APrinterThatCannotBeAskedCountsAsStandard) {
    printer.openResult = -5;  // no channel
    EXPECT_EQ(ReadSnSetting(channel, "P"), 2);
    printer.openResult = 7;
    printer.receives.push_back({-3, {}});  // the receive fails
    EXPECT_EQ(ReadSnSetting(channel, "P"), 2);
    CommandChannel unbound{LinkContext{.platform = platform.Get()}};
    EXPECT_EQ(ReadSnSetting(unbound, "P"), 2);
}

TEST_F(AdjustmentQueryTest, MediaPlatenGapIsAskedWithTheMediaCode) {
    const Bytes reply = Reply("EX:0000001B" + std::string(38, '0') + "03" + std::string(100, '0') + ";");
    printer.receives.push_back({static_cast<std::int32_t>(reply.size()), reply});
    EXPECT_EQ(QueryMediaPlatenGap(channel, "P", 0x16), 2);
    ASSERT_EQ(printer.sent.size(), 1u);
    EXPECT_EQ(printer.sent[0], (Bytes{'E', 'X', 7, 0, 1, 0, 0, 0, 0x1B, 0x16, 0}));
    printer.receives.push_back({-3, {}});
    EXPECT_EQ(QueryMediaPlatenGap(channel, "P", 0x16), -1);
}

TEST(AdjustmentCommands, PlatenGapValues) {
    const int expected[] = {-1, 0, 4, 3, 2, 1, -1};
    for (int index = -1; index <= 5; ++index) EXPECT_EQ(PlatenGapValueOf(index), expected[index + 1]) << index;
}

}  // namespace
}  // namespace trelwick
