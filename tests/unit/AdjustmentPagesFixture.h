// What the automatic adjustment and manual alignment page tests share: a scripted printer
// behind the link library, a driver with a few media types, the installed media table, and
// virtual time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "CommandBytes.h"
#include "base/TextCatalog.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "maintenance/AlignmentPage.h"
#include "maintenance/AutoAdjustmentPage.h"
#include "paper/MediaTable.h"
#include "resources/AlignmentPageIds.h"
#include "resources/AutoAdjustmentPageIds.h"
#include "resources/ProgressDialogIds.h"
#include "ui/InkLabelList.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using fakes::DriverState;
using fakes::StateRecord;
using fakes::StatusReply;

// The name the fake spooler lists with its port, the key under which the driver's fake state keeps
// the printer, and the name RawLine quotes.
constexpr const char* kPrinter = "Calder LX9 Adjust";

// In these records the byte after the two letters counts the bytes that follow (2 for PH, 3 for SN
// and DT, 4 for DA) and the next byte is 0; the last byte carries the value, cut to its low eight
// bits by the cast.
inline Bytes PH(int v) { return {'P', 'H', 2, 0, 0, static_cast<unsigned char>(v)}; }
inline Bytes SN(int v) { return {'S', 'N', 3, 0, 0, 1, static_cast<unsigned char>(v)}; }
inline Bytes DT(unsigned char direction, unsigned char pattern) { return {'D', 'T', 3, 0, 0, direction, pattern}; }
inline Bytes DA(unsigned char direction, int head, int value) {
    return {'D', 'A', 4, 0, 0, direction, static_cast<unsigned char>(head), static_cast<unsigned char>(value)};
}
// Puts the "@BDC PS" header line before the text, as the replies in AdjustmentQueryTest have it.
inline Bytes Reply(const std::string& text) {
    Bytes bytes = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n'};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}
// The program's log line for a raw document of that size that the spooler took.
inline std::string RawLine(std::size_t size) {
    return "raw document to \"" + std::string(kPrinter) + "\": " + std::to_string(size) + " bytes, spooled";
}
// The printer's reply to the media query, with its own gap (0 to 4) at its place.
inline std::string MediaReply(const std::string& gapHex) { return "EX:0000001B" + std::string(38, '0') + gapHex + "0000;"; }

// One application's worth of objects for a page: texts, link, driver, media table.
class AdjustmentPagesTest : public ::testing::Test {
protected:
    // The spooler's printer entry, the driver's media list, the driver path and the settings
    // module are all in place before driver.Load runs, and the media list is filled before the
    // process's media cache is reset below.
    void SetUp() override {
        platform.InstallSettings();
        platform.spooler.printers = {{kPrinter, "ZELKA Calder LX9", "LX9USB:"}};
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
        fakes::ResetDriverState();
        Driver().media = {{101, "Plain Paper"}, {122, "Fine Art Paper"}, {140, "Clear Film"},
                          {130, "Canvas Matte"}, {999, "Unknown Media"}};
        // The settings module is registered in the same folder as the driver path the spooler
        // reports for the printer.
        platform.spooler.driverPaths[kPrinter] = "C:\\drivers\\3\\wineps.drv";
        platform.modules.modules["C:\\drivers\\3\\QSSET32.DLL"] = fakes::DriverModule();
        ASSERT_TRUE(driver.Load(kPrinter));
        // The media cache is the process's: start it afresh, and hold it as the
        // application does.
        { DriverMediaList reset(&driver, "(reset)", ""); }
        keeper.emplace(nullptr, "", "");
        // Read from the catalog's settings folder after InstallSettings filled it; the fixture
        // stops here if the table is not valid.
        media.Load(platform.files, test.catalog.SettingsFolder());
        ASSERT_TRUE(media.IsValid());
        ASSERT_TRUE(labels.Create());

        // Pages built from this context use the fixture's own link, driver, media table and
        // labels; the main window is the one tests later check is enabled again.
        test.printer.printer = kPrinter;
        test.printer.port = "LX9USB:";
        test.context.link = &link;
        test.context.driverSettings = &driver;
        test.context.media = &media;
        test.context.inkLabels = &labels;
        test.context.mainWindow = mainDialog.Window();
        // From here on every pump dispatch runs OnDispatch, so time limits and Cancel take effect
        // while a page waits in its own loop.
        platform.pump.onDispatch = [this] { OnDispatch(); };
    }
    // operator[] creates the printer's entry on first use; the shared state it lives in is reset
    // by ResetDriverState in SetUp.
    fakes::FakeDriverPrinter& Driver() { return DriverState().printers[kPrinter]; }

    // The window system while the program pumps: the wait dialog's time limit fires
    // when due, and the operator may press Cancel.
    void OnDispatch() {
        std::vector<DialogPage*> cancel;
        for (auto& [window, entry] : platform.desktop.modeless) {
            DialogPage* page = entry.first;
            fakes::FakeDialog& dialog = *entry.second;
            // Only progress dialogs with timer 101 set count as waits; other modeless windows are
            // left alone.
            if (page->TemplateId() != IDD_PROGRESS || !dialog.timers.count(101)) continue;
            // A wait is timed from the first dispatch that sees it, and is recorded in waits only
            // then, with its caption, limit and whether Cancel was shown.
            if (!waitSeen.count(window)) {
                waitSeen[window] = platform.clock.now;
                waits.push_back({dialog.caption, dialog.timers[101], dialog.controls[kIdCancel].shown});
            }
            // The timer fires on each dispatch once due: a limit of 60000 first seen at now = 1000
            // fires from now = 61000 on.
            if (platform.clock.now - waitSeen[window] >= dialog.timers[101]) page->OnTimer(101);
            // A cancelAfterMs of 0 never presses Cancel.
            if (cancelAfterMs && platform.clock.now - waitSeen[window] >= cancelAfterMs) cancel.push_back(page);
        }
        // Cancel is pressed only after the loop, so a page closing its wait dialog does not change
        // desktop.modeless while it is being walked.
        for (DialogPage* page : cancel) page->OnCommand(kIdCancel, 0);
    }

    std::string Text(int id) const { return test.catalog.GetText(id); }
    std::vector<std::pair<std::string, MessageIcon>> Messages() const {
        std::vector<std::pair<std::string, MessageIcon>> shown;
        for (const auto& m : platform.desktop.messages) shown.push_back({m.text, m.icon});
        return shown;
    }
    std::vector<std::pair<std::string, MessageIcon>> Expect(std::initializer_list<std::pair<int, MessageIcon>> ids) const {
        std::vector<std::pair<std::string, MessageIcon>> texts;
        for (const auto& [id, icon] : ids) texts.push_back({Text(id), icon});
        return texts;
    }
    // Appended to the fake printer's receives, with the reply's full size as the receive result.
    void Answer(const std::string& text) {
        const Bytes reply = Reply(text);
        printer.receives.push_back({static_cast<std::int32_t>(reply.size()), reply});
    }
    // Ready until a job went out, then as the script says.
    void AfterTheJob(std::function<unsigned char()> state) {
        // Until a document reaches the spooler the status is state 4, ready by the comment above;
        // after that, whatever state returns on that call.
        printer.status = [this, state] {
            return StatusReply({StateRecord(platform.spooler.documents.empty() ? 4 : state())});
        };
    }
    std::vector<int> GapData(fakes::FakeDialog& dialog) {
        std::vector<int> data;
        for (const auto& item : dialog.items[IDC_PLATEN_GAP]) data.push_back(item.data);
        return data;
    }
    // Changing a fake control does not notify the page, so this helper and the two like it send
    // the notification the real control would.
    void Type(FunctionPage& page, fakes::FakeDialog& dialog, int id, const std::string& text) {
        dialog.SetText(id, text);
        page.OnCommand(id, kEditChange);
    }
    void Choose(FunctionPage& page, fakes::FakeDialog& dialog, int id, int index) {
        dialog.Select(id, index);
        page.OnCommand(id, kComboSelectionChange);
    }
    // A new window for the next page: nothing typed or checked yet.
    void FreshDialog() {
        pageDialog.controls.clear();
        pageDialog.items.clear();
        pageDialog.selection.clear();
    }
    void Check(FunctionPage& page, fakes::FakeDialog& dialog, int id, bool on = true) {
        dialog.SetChecked(id, on);
        page.OnCommand(id, kButtonClicked);
    }

    // What a wait dialog showed the first time OnDispatch saw it.
    struct ShownWait {
        std::string caption;
        std::uint32_t limitMs;
        bool cancellable;
    };

    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    DriverSettingsLibrary driver{platform.modules, platform.spooler};
    std::optional<DriverMediaList> keeper;
    MediaTable media;
    InkLabelList labels{platform.desktop};
    fakes::FakeDialog mainDialog{platform.desktop, 77};
    fakes::FakeDialog pageDialog{platform.desktop, 300};
    // The virtual time each wait dialog was first seen at, by window.
    std::map<Handle, std::uint64_t> waitSeen;
    std::vector<ShownWait> waits;
    std::uint64_t cancelAfterMs = 0;
};

// ---- Automatic adjustment

class AutoAdjustmentPageTest : public AdjustmentPagesTest {
protected:
    // launchMode is set before the page is built; emplace destroys any page built earlier, and a
    // page that does not answer 1 to Activate ends the test.
    void Open(LaunchMode mode = LaunchMode::Normal) {
        test.context.launchMode = mode;
        FreshDialog();
        page.emplace(test.context, PageInfo{PageId::AutoAdjustment, IDD_AUTO_ADJUSTMENT_PAGE, 10000, 10001, true, 1});
        fakes::InitPage(*page, pageDialog);
        ASSERT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
    }
    std::optional<AutoAdjustmentPage> page;
};

}  // namespace
}  // namespace trelwick
