// What the menu page and head cleaning page tests share: the application on the fakes, with
// a scripted printer behind the link library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include "app/ServiceApp.h"
#include "base/SettingsStore.h"
#include "fakes/FakeLinkModule.h"
#include "link/LinkLibrary.h"
#include "maintenance/CleaningPage.h"
#include "menu/MenuPage.h"
#include "paper/MaintenanceHistory.h"
#include "resources/CleaningPageIds.h"
#include "resources/MenuPageIds.h"
#include "ui/MainWindow.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using fakes::InkRecord;
using fakes::StateRecord;
using fakes::StatusReply;

// Erasing this key or its model subkey makes the menu page's function buttons refuse with text
// 905.
const std::string kDriverKey = "HKLM\\Software\\ZELKA\\HLX3\\Driver";

// A running application: settings installed, printers in the spooler, the link library
// playing a printer, the main window up on the menu page.
class PagesTest : public ::testing::Test {
protected:
    // Office Laser sits on another driver, so the menu leaves it out. The registry holds each key
    // on the path down to the model subkey. The fake link plays printer, and tests change printer
    // after this and expect the application to see it.
    void SetUp() override {
        platform.InstallSettings();
        platform.spooler.printers = {{"Office Laser", "Wine PostScript Driver", "OFFICE:"},
                                     {"Calder LX9 Network", "ZELKA Calder LX9", "LX9NET:"},
                                     {"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}};
        platform.registry.keys = {"HKLM\\Software", "HKLM\\Software\\ZELKA", "HKLM\\Software\\ZELKA\\HLX3", kDriverKey,
                                  kDriverKey + "\\ZELKA Calder LX9"};
        fakes::InstallFakeLink(platform.modules, printer);
        platform.desktop.templateControls[IDD_MENU_PAGE] = {
            IDC_MENU_PRINTER_COMBO, IDC_MENU_PRINTER_LABEL, IDC_MENU_SEPARATOR, IDC_PAGE_HELP, IDC_MENU_OPEN_AUTO_ADJUSTMENT, IDC_MENU_OPEN_CLEANING, IDC_MENU_OPEN_REGISTRATION, IDC_MENU_OPEN_CALL, IDC_MENU_OPEN_CUSTOM_FILE, IDC_MENU_OPEN_STATUS, IDC_MENU_OPEN_FIRMWARE_UPDATE, IDC_MENU_OPEN_BI_ALIGNMENT, IDC_MENU_OPEN_UNI_ALIGNMENT, IDC_MENU_TITLE_AUTO_ADJUSTMENT, IDC_MENU_TITLE_CLEANING, IDC_MENU_TITLE_REGISTRATION, IDC_MENU_TITLE_CALL, IDC_MENU_TITLE_CUSTOM_FILE, IDC_MENU_TITLE_STATUS, IDC_MENU_TITLE_FIRMWARE_UPDATE, IDC_MENU_TITLE_BI_ALIGNMENT, IDC_MENU_TITLE_UNI_ALIGNMENT, IDC_MENU_ABOUT_AUTO_ADJUSTMENT, IDC_MENU_ABOUT_CLEANING, IDC_MENU_ABOUT_REGISTRATION, IDC_MENU_ABOUT_CALL, IDC_MENU_ABOUT_CUSTOM_FILE, IDC_MENU_ABOUT_STATUS, IDC_MENU_ABOUT_FIRMWARE_UPDATE, IDC_MENU_ABOUT_BI_ALIGNMENT, IDC_MENU_ABOUT_UNI_ALIGNMENT};
    }
    void Start(bool review = false) {
        // Start(true) writes the launch setting that puts the application into review.
        if (review) platform.WriteSetting("Setting_Launch.ini", "Ope=U\n");
        // The hook runs while the main window is modal, when the pages exist. It records the main
        // window and its fake dialog, then runs the current test callback if one is set.
        platform.desktop.whileModal = [this](DialogPage& page, fakes::FakeDialog& dialog) {
            main = static_cast<MainWindow*>(&page);
            mainDialog = &dialog;
            if (test) test();
        };
        // The application lives in this stack frame. application is valid only during Run and is
        // cleared when Run returns.
        ServiceApp app(platform.Get());
        application = &app;
        app.Run();
        application = nullptr;
    }
    // Menu and Cleaning cast the main window's pages, so they only make sense from inside the
    // callback.
    MenuPage& Menu() { return *static_cast<MenuPage*>(main->Page(PageId::Menu)); }
    CleaningPage& Cleaning() { return *static_cast<CleaningPage*>(main->Page(PageId::Cleaning)); }
    // Finds the fake dialog behind a page's window through the desktop's modeless map.
    fakes::FakeDialog& PageDialog(PageId page) { return *platform.desktop.modeless.at(main->Page(page)->Window()).second; }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& message : platform.desktop.messages) texts.push_back(message.text);
        return texts;
    }
    // Reads the running application's catalogue, so it is usable only during Run.
    std::string Text(int id) { return application->Catalog().GetText(id); }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    ServiceApp* application = nullptr;
    MainWindow* main = nullptr;
    fakes::FakeDialog* mainDialog = nullptr;
    // Set by a test before Start and run from the modal hook.
    std::function<void()> test;
};

}  // namespace
}  // namespace trelwick
