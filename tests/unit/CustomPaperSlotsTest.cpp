// The custom-paper slot record towards and from the printer, and the exchanges over a
// scripted printer.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "base/MultiByte.h"
#include "base/TextCatalog.h"
#include "fakes/FakeLinkModule.h"
#include "link/CommandChannel.h"
#include "link/LinkLibrary.h"
#include "paper/CustomPaperSet.h"
#include "CustomPaperPagesFixture.h"

namespace trelwick {
namespace {

Bytes Received(const std::string& text) {
    Bytes bytes = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n'};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

TEST(SlotRecord, RegistrationEncoding) {
    struct Row {
        CustomPaperEntry entry;
        std::vector<std::pair<std::size_t, unsigned char>> bytes;  // record offset, value
    };
    auto entry = [](auto change) {
        CustomPaperEntry e;
        change(e);
        return e;
    };
    const Row rows[] = {
        {entry([](auto& e) { e.paperDraw = 0; }), {{25, 0x33}}},
        {entry([](auto& e) { e.paperDraw = -1; }), {{25, 0x1A}}},
        {entry([](auto& e) { e.paperDraw = -2; }), {{25, 0x10}}},
        {entry([](auto& e) { e.paperDraw = -3; }), {{25, 0x06}}},
        {entry([](auto& e) { e.paperDraw = -4; }), {{25, 0x04}}},
        {entry([](auto& e) { e.paperDraw = 3; }), {{25, 0x33}}},  // no such level: standard
        {entry([](auto& e) { e.paperCut = 0; }), {{27, 0x03}, {28, 'e'}}},
        {entry([](auto& e) { e.paperCut = 1; }), {{27, 0x02}, {28, 'I'}}},
        {entry([](auto& e) { e.paperCut = 2; }), {{27, 0x01}, {28, '~'}}},
        {entry([](auto& e) { e.paperCut = 3; }), {{27, 0x06}, {28, 'e'}}},
        {entry([](auto& e) { e.paperCut = 7; }), {{27, 0xFF}, {28, 0xFF}}},
        {entry([](auto& e) { e.dryingTime = 50; }), {{36, 0x13}, {37, 0x88}}},
        {entry([](auto& e) { e.dryingTime = 5; }), {{36, 0x01}, {37, 0xF4}}},
        {entry([](auto& e) { e.paperFeed = -70; }), {{22, 0x1F}, {23, 0x1F}}},
        {entry([](auto& e) { e.paperFeed = 70; }), {{22, 0xAB}, {23, 0xAB}}},
        {entry([](auto& e) { e.auxMode = 1; }), {{41, 0x20}}},
        {entry([](auto& e) { e.auxMode = 2; }), {{41, 0x30}}},
        {entry([](auto& e) { e.auxMode = 5; }), {{41, 0}}},
        {entry([](auto& e) {
             e.platenGap = 3;
             e.roller = 2;
             e.thickness = 12;
             e.mediaCode = 0x4D;
         }),
         {{19, 3}, {30, 2}, {31, 12}, {44, 0x4D}}},
    };
    for (const Row& row : rows) {
        const auto command = BuildRegistrationCommand(2, "Matte 10ch", row.entry);
        const Bytes head(command.begin(), command.begin() + 11);
        EXPECT_EQ(head, (Bytes{0x45, 0x58, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x03, 0x00}));
        for (const auto& [offset, value] : row.bytes) EXPECT_EQ(command[9 + offset], value) << "offset " << offset;
        EXPECT_EQ(command[9 + 65], 0x01);
        EXPECT_EQ(command[9 + 66], 0x00);
        EXPECT_EQ(command[9 + 67], 0x00);
        // Untouched bytes stay FF.
        for (std::size_t offset : {2u, 18u, 20u, 24u, 26u, 29u, 40u, 64u}) EXPECT_EQ(command[9 + offset], 0xFF);
    }
    // A 10-byte name is sent as its bytes and 20 blanks.
    const auto command = BuildRegistrationCommand(9, "Matte 10ch", CustomPaperEntry{});
    EXPECT_EQ(command[9], 10);
    EXPECT_EQ(std::string(command.begin() + 77, command.end()), "Matte 10ch" + std::string(20, ' '));
}

TEST(SlotRecord, SettingsDecoding) {
    ASSERT_EQ(kLevelC8Record.size(), 196u);
    CustomPaperEntry read;
    read.paperDraw = -2;
    read.registered = 1;
    ASSERT_TRUE(DecodeSettingsRecord(kLevelC8Record, read));
    EXPECT_EQ(read.paperDraw, -2);  // C8: 2 x 200 - 2 = 398 is above every limit, the level stays
    EXPECT_EQ(read.platenGap, 2);
    EXPECT_EQ(read.paperFeed, 0);
    EXPECT_EQ(read.paperCut, 0);
    EXPECT_EQ(read.roller, 1);
    EXPECT_EQ(read.thickness, 5);
    EXPECT_EQ(read.dryingTime, 10);
    EXPECT_EQ(read.auxMode, 0);
    EXPECT_EQ(read.mediaCode, 12);
    EXPECT_EQ(read.name, "Roll" + std::string(26, ' '));  // the settings reply keeps the blanks
    EXPECT_EQ(read.registered, 1);                         // not part of the record

    // Single bytes changed: what each decodes to. Values no page offers are the printer's
    // all the same, kept as read.
    struct Row {
        std::pair<std::size_t, const char*> first, second;
        int CustomPaperEntry::*field;
        int value;
    };
    const std::pair<std::size_t, const char*> none{0, "01"};  // the slot byte as it is
    const Row rows[] = {
        {{25, "33"}, none, &CustomPaperEntry::paperDraw, 0},
        {{25, "1A"}, none, &CustomPaperEntry::paperDraw, -1},
        {{25, "10"}, none, &CustomPaperEntry::paperDraw, -2},
        {{25, "06"}, none, &CustomPaperEntry::paperDraw, -3},
        {{25, "04"}, none, &CustomPaperEntry::paperDraw, -4},
        {{25, "00"}, none, &CustomPaperEntry::paperDraw, -4},
        {{25, "80"}, none, &CustomPaperEntry::paperDraw, 0},   // 254: within the last limit
        {{25, "81"}, none, &CustomPaperEntry::paperDraw, -3},  // 256: the level stays
        {{27, "06"}, {28, "65"}, &CustomPaperEntry::paperCut, 3},
        {{27, "02"}, {28, "4A"}, &CustomPaperEntry::paperCut, 0},
        {{27, "02"}, {28, "49"}, &CustomPaperEntry::paperCut, 1},
        {{27, "01"}, {28, "7E"}, &CustomPaperEntry::paperCut, 2},
        {{36, "13"}, {37, "88"}, &CustomPaperEntry::dryingTime, 50},
        {{36, "01"}, {37, "F4"}, &CustomPaperEntry::dryingTime, 5},
        {{36, "FF"}, {37, "FF"}, &CustomPaperEntry::dryingTime, 655},
        {{22, "AB"}, none, &CustomPaperEntry::paperFeed, 70},
        {{22, "1F"}, none, &CustomPaperEntry::paperFeed, -70},
        {{22, "00"}, none, &CustomPaperEntry::paperFeed, -101},
        {{22, "FF"}, none, &CustomPaperEntry::paperFeed, 154},
        {{19, "00"}, none, &CustomPaperEntry::platenGap, 0},
        {{19, "FF"}, none, &CustomPaperEntry::platenGap, 255},
        {{31, "11"}, none, &CustomPaperEntry::thickness, 17},
        {{30, "04"}, none, &CustomPaperEntry::roller, 4},
        {{41, "20"}, none, &CustomPaperEntry::auxMode, 1},
        {{41, "30"}, none, &CustomPaperEntry::auxMode, 2},
        {{41, "1E"}, none, &CustomPaperEntry::auxMode, 0},  // decimal 30 is no code
        {{41, "FF"}, none, &CustomPaperEntry::auxMode, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.first.first) + ": " + row.first.second);
        CustomPaperEntry entry;
        entry.paperDraw = -3;
        ASSERT_TRUE(DecodeSettingsRecord(WithBytes(kLevelC8Record, {row.first, row.second}), entry));
        EXPECT_EQ(entry.*row.field, row.value);
    }
}

TEST(SlotRecord, RepliesThatAreNotSettings) {
    const std::string full = "EX:0000001B" + kLevelC8Record + ";";
    struct Row {
        std::string reply;
        bool prefixFound;
        bool decoded;
    };
    const Row rows[] = {
        {full, true, true},
        {full.substr(0, full.size() - 3) + ";", true, false},  // one digit short
        {"EX:0000001D" + full.substr(11), false, false},         // the names prefix
        {"EX:NA;", false, false},
        {"EX:0000001B;" + full.substr(11), true, false},  // cut at the first ";"
        {"EX:0000001B" + std::string(196, 'G') + ";", true, false},
        {"", false, false},
    };
    for (const Row& row : rows) {
        unsigned char buffer[512] = {};
        std::copy(row.reply.begin(), row.reply.end(), buffer);
        std::string_view data;
        EXPECT_EQ(ReplyData(buffer, sizeof buffer, "EX:0000001B", data), row.prefixFound) << row.reply;
        CustomPaperEntry entry;
        EXPECT_EQ(row.prefixFound && DecodeSettingsRecord(data, entry), row.decoded) << row.reply;
    }
}

// A double-byte code page where 0x81 to 0x9F lead.
bool TestLead(unsigned char c) { return c >= 0x81 && c <= 0x9F; }

TEST(SlotRecord, NamesNeverSplitACharacter) {
    SetLeadByteTest(&TestLead);
    const std::string wide = "\x82\xA0";
    // Registering: 29 bytes and a double-byte character would need 31 bytes.
    const auto command = BuildRegistrationCommand(0, std::string(29, 'A') + wide, CustomPaperEntry{});
    EXPECT_EQ(std::string(command.begin() + 77, command.end()), std::string(29, 'A') + " ");
    const auto whole = BuildRegistrationCommand(0, std::string(28, 'A') + wide, CustomPaperEntry{});
    EXPECT_EQ(std::string(whole.begin() + 77, whole.end()), std::string(28, 'A') + wide);

    // Read back: a 30-byte name whose last byte is a lead byte loses that byte.
    std::array<CustomPaperEntry, kCustomSlotCount> entries{};
    const std::string cut = std::string(29, 'B') + "\x82";
    ASSERT_TRUE(DecodeNameRecords(NameRecord(1, cut), 1, entries, 0));
    EXPECT_EQ(entries[0].name, std::string(29, 'B'));
    ASSERT_TRUE(DecodeNameRecords(NameRecord(1, std::string(28, 'B') + wide), 1, entries, 0));
    EXPECT_EQ(entries[0].name, std::string(28, 'B') + wide);
    EXPECT_EQ(CutName("ab" + wide + "c", 3), "ab");
    // The blanks after the name are dropped, not the second byte of a character.
    ASSERT_TRUE(DecodeNameRecords(NameRecord(1, std::string(10, 'B') + "\x82"), 1, entries, 0));
    EXPECT_EQ(entries[0].name, std::string(10, 'B') + "\x82 ");
    ASSERT_TRUE(DecodeNameRecords(NameRecord(1, std::string(10, 'B') + wide + "  "), 1, entries, 0));
    EXPECT_EQ(entries[0].name, std::string(10, 'B') + wide);
    SetLeadByteTest(nullptr);
}

class SlotExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
    }
    void Reply(const std::string& text) { printer.receives.push_back({static_cast<std::int32_t>(text.size() + 9), Received(text)}); }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    CommandChannel channel{LinkContext{.platform = platform.Get(), .link = &link}};
    CustomPaperSet set;
};

TEST_F(SlotExchangeTest, ReadAllNamesAsksFourGroups) {
    Reply("EX:0000001D" + NameRecord(1, "Matte") + NameRecord(0, "") + NameRecord(0, "") + ";");
    Reply("EX:0000001D" + NameRecord(0, "") + NameRecord(0, "") + NameRecord(1, "Canvas  Thick") + ";");
    Reply("EX:0000001D" + NameRecord(0, "") + NameRecord(0, "") + NameRecord(0, "") + ";");
    Reply("EX:0000001D" + NameRecord(1, "Last") + ";");
    EXPECT_GT(set.ReadAllNames(channel, "P"), 0);
    ASSERT_EQ(printer.sent.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(printer.sent[i], (Bytes{0x45, 0x58, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1D,
                                          static_cast<unsigned char>(1 + 3 * i), 0x00}));
    EXPECT_EQ(printer.opens, 1);
    EXPECT_EQ(printer.closes, 1);
    EXPECT_EQ(set.IsRegistered(0), 1);
    EXPECT_EQ(set.Entry(0).name, "Matte");  // trailing blanks removed
    EXPECT_EQ(set.Entry(5).name, "Canvas  Thick");
    EXPECT_EQ(set.IsRegistered(9), 1);
    EXPECT_EQ(set.Entry(9).name, "Last");
    EXPECT_EQ(set.IsRegistered(1), 0);

    // The list's names: registered slots by name, the others by the catalog's text.
    platform.WriteSetting("Localize.ini", "00030110=Not registered\n");
    const TextCatalog catalog(platform.files, platform.desktop, "C:\\Program");
    const auto names = set.DisplayNames(catalog);
    for (int slot = 0; slot < kCustomSlotCount; ++slot)
        EXPECT_EQ(names[static_cast<std::size_t>(slot)], set.DisplayName(slot, catalog)) << slot;
    EXPECT_EQ(names[1], "Not registered");
    EXPECT_EQ(names[5], "Canvas  Thick");
}

// A names reply without its prefix tells no names: those slots stay, and the read
// returns the exchange's result, so the pages go on. A record cut short is unreadable.
TEST_F(SlotExchangeTest, NamesRepliesWithoutPrefixOrCutShort) {
    const std::string first = "EX:0000001D" + NameRecord(1, "Matte") + NameRecord(0, "") + NameRecord(0, "") + ";";
    set.Entry(3).name = "Kept";
    set.Entry(3).registered = 1;
    Reply(first);
    Reply("NR:01;");  // the second group's reply, without "EX:0000001D"
    const std::int32_t result = set.ReadAllNames(channel, "P");
    EXPECT_EQ(result, 15);  // the length of that reply as received, marker included
    EXPECT_EQ(printer.sent.size(), 2u);  // the loop ends there
    EXPECT_EQ(set.Entry(0).name, "Matte");
    EXPECT_EQ(set.Entry(3).name, "Kept");
    EXPECT_EQ(set.IsRegistered(3), 1);

    printer.receives.clear();
    Reply(first);
    Reply("EX:0000001D" + NameRecord(1, "X") + NameRecord(0, "") + ";");  // one record short
    EXPECT_EQ(set.ReadAllNames(channel, "P"), kUnreadableReply);
    EXPECT_EQ(set.Entry(3).name, "Kept");

    // One slot's name: without the prefix the slot stays as it was.
    printer.receives.clear();
    Reply("EX:NA;");
    EXPECT_EQ(set.ReadSlotName(channel, "P", 3), 15);
    EXPECT_EQ(set.Entry(3).name, "Kept");

    // A silent printer: the exchange's own failure.
    printer.receives.clear();
    EXPECT_LT(set.ReadAllNames(channel, "P"), 0);
    printer.openResult = 0;
    EXPECT_EQ(set.ReadAllNames(channel, "P"), -1);
}

// The flag byte is stored as the printer sends it; any flag but 0 is a registered slot.
TEST_F(SlotExchangeTest, NamesFlagStoredAsRead) {
    // Flag 07 with the name "Odd": 07 00, then 00 00 and the name's 30 bytes.
    Reply("EX:0000001D" "0700" "0000" "4F6464" + std::string(27 * 2, '0') + NameRecord(0, "") + NameRecord(2, "Two") + ";");
    EXPECT_GT(set.ReadSlotName(channel, "P", 0), 0);
    EXPECT_EQ(set.Entry(0).registered, 7);
    EXPECT_EQ(set.IsRegistered(0), 7);
    EXPECT_EQ(set.Entry(0).name, "Odd");
}

TEST_F(SlotExchangeTest, ReadOneSlot) {
    EXPECT_EQ(set.ReadSlotName(channel, "P", 10), -1);
    EXPECT_EQ(set.ReadSlotDetails(channel, "P", 10), -1);
    EXPECT_TRUE(printer.sent.empty());

    Reply("EX:0000001D" + NameRecord(1, "Fine Art") + NameRecord(0, "") + NameRecord(0, "") + ";");
    EXPECT_GT(set.ReadSlotName(channel, "P", 4), 0);
    EXPECT_EQ(printer.sent.back()[9], 5);
    EXPECT_EQ(set.Entry(4).name, "Fine Art");
    EXPECT_EQ(set.IsRegistered(5), 0);

    set.currentSlot = 4;
    // Thickness 07, drying time 04 B0 (1200 ms).
    Reply("EX:0000001B" + WithBytes(kLevelC8Record, {{0, "05"}, {31, "07"}, {36, "04"}, {37, "B0"}}) + ";");
    EXPECT_GT(set.ReadSlotDetails(channel, "P", -1), 0);
    EXPECT_EQ(printer.sent.back(), (Bytes{0x45, 0x58, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1B, 0x84, 0x00}));
    EXPECT_EQ(set.Entry(4).thickness, 7);
    EXPECT_EQ(set.Entry(4).dryingTime, 12);
    EXPECT_EQ(set.IsRegistered(4), 1);  // not part of the settings reply

    Reply("EX:0000001B0102;");
    EXPECT_EQ(set.ReadSlotDetails(channel, "P", 4), kUnreadableReply);
    EXPECT_EQ(set.Entry(4).thickness, 7);
    EXPECT_LT(set.ReadSlotDetails(channel, "P", 4), 0);  // silent
}

TEST_F(SlotExchangeTest, RegisterAndCallSpoolOneDocument) {
    platform.spooler.printers = {{"LX9", "ZELKA Calder LX9", "LX9USB:"}};
    CustomPaperEntry entry;
    entry.thickness = 3;
    set.currentSlot = 7;
    ASSERT_EQ(set.Register(platform.Get(), "LX9", 2, "Proof", entry), 0);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    const Bytes& stream = platform.spooler.documents[0].bytes;
    ASSERT_EQ(stream.size(), 130u);
    // Slot 3 (03), thickness 3, the entry's standard values (platen gap 2, feed bytes 65,
    // level code 33, cut pair 03 "e", roller 0, drying time 0, three-way choice 0, media
    // code 0), "Proof" and 25 blanks.
    const Bytes command = RegistrationCommand(WithName(
        WithBytes(kLevelC8Record, {{0, "03"}, {25, "33"}, {30, "00"}, {31, "03"}, {36, "00"}, {37, "00"}, {44, "00"}}),
        "Proof"));
    EXPECT_EQ(Bytes(stream.begin() + 15, stream.begin() + 122), command);
    EXPECT_EQ(Bytes(stream.begin() + 122, stream.begin() + 124), (Bytes{'S', 'V'}));
    EXPECT_EQ(set.IsRegistered(2), 0);  // the set learns it from the printer only

    ASSERT_EQ(set.CallSlot(platform.Get(), "LX9", -1), 0);
    ASSERT_EQ(CallStandardSetting(platform.Get(), "LX9"), 0);
    ASSERT_EQ(platform.spooler.documents.size(), 3u);
    for (const auto& [index, setting] : {std::pair{1, 8}, std::pair{2, 0}}) {
        const Bytes& call = platform.spooler.documents[static_cast<std::size_t>(index)].bytes;
        ASSERT_EQ(call.size(), 34u);
        EXPECT_EQ(Bytes(call.begin() + 15, call.begin() + 26),
                  (Bytes{0x45, 0x58, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, static_cast<unsigned char>(setting), 0x00}));
    }
    EXPECT_EQ(set.CallSlot(platform.Get(), "LX9", 10), -1);
    EXPECT_EQ(set.Register(platform.Get(), "LX9", 10, "X", entry), -1);
    EXPECT_EQ(platform.spooler.documents.size(), 3u);

    // Values no page offers (a slot read from the printer may hold them) are never sent
    // back: the page says the setting was not registered.
    const std::pair<std::int32_t CustomPaperEntry::*, std::int32_t> unreadable[] = {
        {&CustomPaperEntry::thickness, 0},  {&CustomPaperEntry::thickness, 17}, {&CustomPaperEntry::platenGap, 0},
        {&CustomPaperEntry::platenGap, 5},  {&CustomPaperEntry::paperFeed, 71}, {&CustomPaperEntry::paperFeed, -71},
        {&CustomPaperEntry::dryingTime, 51}, {&CustomPaperEntry::roller, 4},
    };
    for (const auto& [field, value] : unreadable) {
        CustomPaperEntry bad = entry;
        bad.*field = value;
        EXPECT_EQ(set.Register(platform.Get(), "LX9", 2, "Proof", bad), -1) << value;
    }
    EXPECT_EQ(platform.spooler.documents.size(), 3u);

    platform.spooler.failStartDocument = true;
    EXPECT_EQ(set.Register(platform.Get(), "LX9", 2, "Proof", entry), -1);
    EXPECT_EQ(set.CallSlot(platform.Get(), "LX9", 2), -1);
}

}  // namespace
}  // namespace trelwick
