// What the custom paper call and registration page tests share: the pages over a scripted
// printer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <optional>

#include "custompaper/CallPage.h"
#include "custompaper/RegistrationPage.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "paper/CustomPaperSet.h"
#include "paper/MediaTable.h"
#include "resources/CallPageIds.h"
#include "resources/DestinationDialogIds.h"
#include "resources/RegistrationPageIds.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;

inline std::string Hex(const unsigned char* bytes, std::size_t count) {
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// One 34-byte name record: flag, spare byte, name field (two zero bytes, 30 name bytes).
inline std::string NameRecord(int flag, const std::string& name) {
    Bytes record(34, 0);
    record[0] = static_cast<unsigned char>(flag);
    for (std::size_t i = 0; i < 30; ++i) record[4 + i] = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
    return Hex(record.data(), record.size());
}

// A settings record written out byte by byte from the record table: slot 1, platen gap
// 2, feed bytes 65 65 (0), level byte C8 (no place in the list), cut pair 03 "e",
// roller 1, thickness 5, drying time 03 E8 (1000 ms), three-way choice 00, media code
// 0C, end flag 01, then the name field: 00 00 and "Roll" with 26 blanks.
inline const std::string kLevelC8Record =
    "0100"                                  // 0-1: slot, 00
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"    // 2-18
    "02"                                    // 19: platen gap
    "FFFF"                                  // 20-21
    "6565"                                  // 22-23: feed + 101, twice
    "FF"                                    // 24
    "C8"                                    // 25: level code
    "FF"                                    // 26
    "0365"                                  // 27-28: cut pair
    "FF"                                    // 29
    "01"                                    // 30: roller
    "05"                                    // 31: thickness
    "FFFFFFFF"                              // 32-35
    "03E8"                                  // 36-37: drying time in ms
    "FFFFFF"                                // 38-40
    "00"                                    // 41: three-way choice
    "FFFF"                                  // 42-43
    "0C"                                    // 44: media code
    "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"  // 45-64
    "01"                                    // 65: end flag
    "0000"                                  // 66-67
    "526F6C6C"                              // 68-71: "Roll"
    "2020202020202020202020202020202020202020202020202020";  // 72-97: 26 blanks

// The record with the bytes at the given offsets replaced (two hex digits each).
inline std::string WithBytes(std::string record, std::initializer_list<std::pair<std::size_t, const char*>> bytes) {
    for (const auto& [offset, hex] : bytes) record.replace(offset * 2, 2, hex);
    return record;
}

// The record with another name in its name field (offsets 68 to 97): the name's bytes,
// then blanks.
inline std::string WithName(std::string record, const std::string& name) {
    std::string field = name;
    field.resize(30, ' ');
    record.replace(68 * 2, 60, Hex(reinterpret_cast<const unsigned char*>(field.data()), field.size()));
    return record;
}

// The registration command as the printer receives it: "EX", length 67 00, 00 00 00 00
// 1B, then the record.
inline Bytes RegistrationCommand(const std::string& recordHex) {
    const std::string hex = "45586700000000001B" + recordHex;
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct Navigator final : PageNavigator {
    void ShowPage(PageId page) override { shown.push_back(page); }
    std::vector<PageId> shown;
};

class CustomPaperPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.InstallSettings();
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
        test.printer.printer = "LX9";
        test.context.link = &link;
        test.context.papers = &papers;
        platform.spooler.printers = {{"LX9", "ZELKA Calder LX9", "LX9USB:"}};
    }
    void Reply(const std::string& text) {
        Bytes bytes = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n'};
        bytes.insert(bytes.end(), text.begin(), text.end());
        printer.receives.push_back({static_cast<std::int32_t>(bytes.size()), bytes});
    }
    // The slots (1-based) registered, slot 3 as "Backlit", the others as "Slot N"; the
    // rest empty.
    void NamesReplies(std::vector<int> registered = {3}) {
        const auto record = [&](int slot) {
            if (std::find(registered.begin(), registered.end(), slot) == registered.end()) return NameRecord(0, "");
            return NameRecord(1, slot == 3 ? "Backlit" : "Slot " + std::to_string(slot));
        };
        for (const int first : {1, 4, 7}) Reply("EX:0000001D" + record(first) + record(first + 1) + record(first + 2) + ";");
        Reply("EX:0000001D" + record(10) + ";");
    }
    void SettingsReply(const std::string& record) { Reply("EX:0000001B" + record + ";"); }
    fakes::FakeDialog& Dialog(Handle window) { return *platform.desktop.modeless.at(window).second; }
    std::string Text(int id) { return test.catalog.GetText(id); }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& message : platform.desktop.messages) texts.push_back(message.text);
        return texts;
    }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    fakes::TestContext test{platform};
    CustomPaperSet papers;
    Navigator navigator;
    const PageInfo callInfo{PageId::Call, IDD_CALL_PAGE, 40000, 40001, false, 4};
};

}  // namespace
}  // namespace trelwick
