/*
 * Drives the menu page of the running application through the shared pages fixture. Each test
 * stores a callback in test, and Start runs the application. The callback then runs while the main
 * window is modal, so its checks see live pages. The tests cover the printer list, the remembered
 * choice, the checks made when a function button is pressed, and the review launch. The saved
 * printer setting is read back after Run has returned.
 */
#include "PagesFixture.h"

namespace trelwick {
namespace {

class MenuPageTest : public PagesTest {};

// Of the three spooler printers, only the two on the ZELKA Calder LX9 driver are listed. Office
// Laser, at spooler index 0, is left out, so the first entry carries index 1. The remembered
// Calder LX9 Local is the second entry, hence selection 1.
TEST_F(MenuPageTest, MenuListsServedPrintersAndOpensTheRememberedOne) {
    SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
        .WriteString(kSettingsSection, "SelectPrinter", "Calder LX9 Local");
    test = [&] {
        fakes::FakeDialog& menu = PageDialog(PageId::Menu);
        ASSERT_EQ(menu.items[IDC_MENU_PRINTER_COMBO].size(), 2u);
        EXPECT_EQ(menu.items[IDC_MENU_PRINTER_COMBO][0].text, "Calder LX9 Network");
        EXPECT_EQ(menu.items[IDC_MENU_PRINTER_COMBO][0].data, 1);  // the record's index
        EXPECT_EQ(menu.items[IDC_MENU_PRINTER_COMBO][1].text, "Calder LX9 Local");
        EXPECT_EQ(menu.selection[IDC_MENU_PRINTER_COMBO], 1);
        EXPECT_EQ(menu.controls[IDC_MENU_TITLE_AUTO_ADJUSTMENT].rect, (Rect{67, 47, 300, 66}));
        EXPECT_EQ(menu.controls[IDC_MENU_ABOUT_AUTO_ADJUSTMENT].rect, (Rect{67, 67, 300, 107}));
        EXPECT_EQ(menu.controls[IDC_MENU_OPEN_UNI_ALIGNMENT].rect, (Rect{305, 231, 345, 271}));
        EXPECT_EQ(menu.controls[IDC_MENU_ABOUT_UNI_ALIGNMENT].rect, (Rect{357, 250, 590, 290}));
        EXPECT_EQ(menu.controls[IDC_MENU_PRINTER_LABEL].text, Text(2));
        EXPECT_EQ(menu.buttonBitmaps.size(), 9u);
        EXPECT_EQ(menu.focus, IDC_MENU_PRINTER_COMBO);
    };
    Start();
    // With a remembered printer that is listed, opening the menu raises no message box.
    EXPECT_TRUE(platform.desktop.messages.empty());

    // A remembered printer that is gone opens on the first; so does one of another driver.
    for (const char* remembered : {"Gone", "Office Laser"}) {
        SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
            .WriteString(kSettingsSection, "SelectPrinter", remembered);
        // Gone matches no entry and Office Laser is filtered out of the list, so both fall back to
        // index 0.
        test = [&] { EXPECT_EQ(PageDialog(PageId::Menu).selection[IDC_MENU_PRINTER_COMBO], 0); };
        Start();
    }
}

// Choosing the second entry and pressing the cleaning button passes every check and switches to
// page 2. The application's selection is filled from that spooler record and its stored document
// properties.
TEST_F(MenuPageTest, FunctionButtonChecksAndOpensThePage) {
    platform.spooler.devModes["Calder LX9 Local"] = {1, 2, 3};
    test = [&] {
        fakes::FakeDialog& menu = PageDialog(PageId::Menu);
        menu.Select(IDC_MENU_PRINTER_COMBO, 1);
        Menu().OnCommand(IDC_MENU_OPEN_CLEANING, kButtonClicked);
        EXPECT_EQ(main->CurrentPage(), 2);
        EXPECT_EQ(application->Selection().printer, "Calder LX9 Local");
        EXPECT_EQ(application->Selection().port, "LX9USB:");
        // The chosen printer's document properties come with it.
        EXPECT_EQ(application->Selection().devMode, (std::vector<unsigned char>{1, 2, 3}));
        EXPECT_NE(std::find(platform.log.lines.begin(), platform.log.lines.end(),
                            "printer chosen: \"Calder LX9 Local\", driver \"ZELKA Calder LX9\", port \"LX9USB:\""),
                  platform.log.lines.end());
        EXPECT_TRUE(platform.desktop.messages.empty());
    };
    Start();
    // The successful choice has been written back to the settings, where the next start finds it.
    EXPECT_EQ(SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
                  .ReadString(kSettingsSection, "SelectPrinter"),
              "Calder LX9 Local");
}

// Each case breaks one thing the auto adjustment button checks. A missing driver key gives text
// 905, while another model in the device id, a failing device id read or no link library gives
// 906. Each refusal stays on page 0 with a single error box.
TEST_F(MenuPageTest, FunctionButtonRefusals) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int text;
    } cases[] = {
        {"driver key missing", [&] { platform.registry.keys.erase(kDriverKey + "\\ZELKA Calder LX9"); }, 905},
        {"driver list missing", [&] { platform.registry.keys.erase(kDriverKey); }, 905},
        {"another model", [&] { printer.deviceId = "MFG:ZELKA;DES:ZELKA Calder LX7;"; }, 906},
        {"printer silent", [&] { printer.deviceIdResult = -5; }, 906},
        {"no link library", [&] { platform.modules.modules.clear(); }, 906},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        test = [&] {
            Menu().OnCommand(IDC_MENU_OPEN_AUTO_ADJUSTMENT, kButtonClicked);
            EXPECT_EQ(main->CurrentPage(), 0);
            ASSERT_EQ(platform.desktop.messages.size(), 1u);
            EXPECT_EQ(platform.desktop.messages[0].text, Text(c.text));
            EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Error);
        };
        Start();
        // A refused choice leaves the remembered printer unset.
        EXPECT_EQ(SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
                      .ReadString(kSettingsSection, "SelectPrinter"),
                  "");
        // Back to a printer that passes.
        SetUp();
        // SetUp has restored the registry and spooler. The scripted printer is reset and the fake
        // link reinstalled, because one case clears the modules. Leftover boxes are dropped so the
        // next case counts from zero.
        printer = {};
        fakes::InstallFakeLink(platform.modules, printer);
        platform.desktop.messages.clear();
    }
}

// The review shows every message the page and start-up can end with, the built-in one
// first, and each goes through the one logged path.
TEST_F(MenuPageTest, ReviewShowsEveryMessageAndLogsEach) {
    // No callback is set, so the only boxes come from the review itself. The filter keeps page 0's
    // message lines, whose order follows the boxes shown.
    Start(true);
    const std::vector<std::string> logged = platform.log.With("page 0: message");
    EXPECT_EQ(logged, (std::vector<std::string>{"page 0: message built-in (error)", "page 0: message 904 (error)",
                                                "page 0: message 905 (error)", "page 0: message 906 (error)",
                                                "page 0: message 901 (warning)", "page 0: message 902 (error)",
                                                "page 0: message 900 (information)"}));
    ASSERT_EQ(platform.desktop.messages.size(), 7u);
    EXPECT_EQ(platform.desktop.messages[0].text, "The necessary file cannot be found. Install the program again.");
    EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Error);
}

// An empty registry and a device id of another model would each refuse the button outside review,
// yet here the cleaning page opens.
TEST_F(MenuPageTest, ReviewModeSkipsTheChecks) {
    platform.registry.keys.clear();
    printer.deviceId = "DES:Other;";
    test = [&] {
        platform.desktop.messages.clear();  // the menu page's review
        Menu().OnCommand(IDC_MENU_OPEN_CLEANING, kButtonClicked);
        EXPECT_EQ(main->CurrentPage(), 2);
    };
    Start(true);
    // The cleaning page's review, in its order.
    ASSERT_EQ(platform.desktop.messages.size(), 5u);
    // Run has returned and application is null, so a second ServiceApp on the same platform
    // supplies the catalogue texts.
    ServiceApp texts(platform.Get());
    const int ids[] = {20900, 20901, 20902, 20903, 20904};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(platform.desktop.messages[i].text, texts.Catalog().GetText(ids[i]));
    const MessageIcon icons[] = {MessageIcon::Information, MessageIcon::Warning, MessageIcon::Information,
                                 MessageIcon::Warning, MessageIcon::Warning};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(platform.desktop.messages[i].icon, icons[i]);
}

}  // namespace
}  // namespace trelwick
