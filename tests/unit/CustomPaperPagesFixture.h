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

inline std::string NameRecord(int flag, const std::string& name) {
    Bytes record(34, 0);
    record[0] = static_cast<unsigned char>(flag);
    for (std::size_t i = 0; i < 30; ++i) record[4 + i] = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
    return Hex(record.data(), record.size());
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
    void SettingsReply(const CustomPaperEntry& entry) {
        const auto command = BuildRegistrationCommand(2, "Backlit", entry);
        Reply("EX:0000001B" + Hex(command.data() + 9, 98) + ";");
    }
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
