/*
 * Tests the main window against a fake platform. It starts after a timed start picture, makes one
 * modeless dialog per page plus their tab and hidden windows, and fills the page selector. It then
 * switches pages through a Leave and Activate exchange with the pages. The fixture's members are
 * built in declaration order (platform, test context, start picture, window, dialog fake), so each
 * can use the ones above it. Most tests call Init first, then drive the window through ShowPage,
 * OnCommand, OnKeyDown, OnPaint and the two destroy calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/PageTable.h"
#include "fakes/TestContext.h"
#include "resources/CleaningPageIds.h"
#include "resources/MainWindowIds.h"
#include "resources/JobInfoWindowIds.h"
#include "resources/PageDialogIds.h"
#include "resources/ProgressDialogIds.h"
#include "resources/CustomFilePageIds.h"
#include "resources/RegistrationPageIds.h"
#include "resources/StatusPageIds.h"
#include "resources/VersionDialogIds.h"
#include "ui/MainWindow.h"
#include "ui/VersionDialog.h"

namespace trelwick {
namespace {

// Each test gets a fresh fake platform with the settings installed and one printer that the window
// accepts.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page names are read at Init, not here: UnnamedPageHasNoSelectorItemButIsReachable
        // rewrites Localize.ini between SetUp and Init, and the selector changes.
        platform.InstallSettings();
        // The one printer Init accepts; NoServedPrinterEndsTheWindow replaces it with one whose
        // driver the window refuses.
        platform.spooler.printers = {{"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}};
        // The cleaning page's template gets these controls so the Keys test has tab stops to move
        // focus among.
        platform.desktop.templateControls[IDD_CLEANING_PAGE] = {IDC_CLEANING_NOZZLE_CHECK_GROUP, IDC_CLEANING_NOZZLE_CHECK, IDC_CLEANING_NOZZLE_CHECK_TEXT, IDC_CLEANING_GROUP, IDC_CLEANING, IDC_CLEANING_TEXT, IDC_PAGE_HELP};
    }
    // Shows the start picture before the window initialises, so its template is the first modeless
    // one made and its display time is counted; returns whether the window's init succeeded.
    bool Init() {
        picture.Show();
        return fakes::InitPage(main, dialog);
    }
    // Looks up the modeless entry by the window handle the page reports; the entry's second part
    // is the page's fake dialog.
    fakes::FakeDialog& PageDialog(PageId page) {
        return *platform.desktop.modeless.at(main.Page(page)->Window()).second;
    }
    // Collects the selector items' data in list order, which is the page index of each entry, so
    // tests can see which pages have an entry.
    std::vector<int> SelectorData() {
        std::vector<int> data;
        for (const auto& item : dialog.items[IDC_PAGE_SELECTOR]) data.push_back(item.data);
        return data;
    }

    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
    StartPicture picture{platform.Get(), test.catalog};
    // The window takes the start picture by address; after Init the picture's window is no longer
    // among the modeless windows.
    MainWindow main{test.context, PageTable(), &picture};
    // Stands for the main window's own dialog and holds only the page selector control; Init hands
    // it to the window.
    fakes::FakeDialog dialog{platform.desktop, 77, {IDC_PAGE_SELECTOR}};
};

TEST(Banners, ByWindowsVersion) {
    struct Case {
        int major, minor, menu, others;
    } cases[] = {{4, 90, 177, 176}, {4, 0, 175, 179}, {4, 10, 175, 179}, {5, 1, 174, 178},
                 {5, 0, 177, 176},  {5, 2, 177, 176}, {6, 1, 175, 179},  {10, 0, 175, 179}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.major * 100 + c.minor);
        EXPECT_EQ(BannersFor(c.major, c.minor), (std::array<int, 2>{c.menu, c.others}));
    }
}

// After Init only the menu page, index 0, is visible. The selector stays hidden and page setup
// disabled there, and the caption is catalog text 0 with no printer name.
TEST_F(MainWindowTest, InitialisesInOrderAndShowsTheMenuPage) {
    const std::uint64_t start = platform.clock.now;
    ASSERT_TRUE(Init());
    // The start picture first, then the pages in their creation order.
    EXPECT_EQ(platform.desktop.modelessTemplates,
              (std::vector<int>{IDD_VERSION, IDD_MENU_PAGE, IDD_AUTO_ADJUSTMENT_PAGE, IDD_CLEANING_PAGE, IDD_BI_ALIGNMENT_PAGE,
                                IDD_UNI_ALIGNMENT_PAGE, IDD_FIRMWARE_UPDATE_PAGE, IDD_STATUS_PAGE, IDD_JOB_INFO_OWNER, IDD_JOB_INFO,
                                IDD_REGISTRATION_PAGE, IDD_REGISTRATION_FEED_TAB, IDD_REGISTRATION_HANDLING_TAB,
                                IDD_CALL_PAGE, IDD_CUSTOM_FILE_PAGE, IDD_CUSTOM_FILE_ADJUST_TAB, IDD_CUSTOM_FILE_HANDLING_TAB}));
    EXPECT_GE(platform.clock.now - start, 2000u);  // the start picture stayed its time
    // The pages, the status page's two hidden windows and the two tab pages of the
    // registration and custom file pages; the start picture is gone.
    EXPECT_EQ(platform.desktop.modeless.size(), 16u);
    // Ten entries, pages 0 to 9 in table order.
    EXPECT_EQ(SelectorData(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(dialog.controls[IDC_PAGE_SELECTOR].rect, (Rect{338, 15, 531, 30}));
    EXPECT_EQ(dialog.menu, IDR_MAIN_MENU);
    EXPECT_EQ(dialog.menuTexts[ID_MENU_EXIT], test.catalog.GetText(550));
    EXPECT_EQ(dialog.menuPopupTexts[1], test.catalog.GetText(510));
    EXPECT_EQ(dialog.properties["Trelwick2"], 1u);
    EXPECT_EQ(dialog.icon, IDI_MAIN_ICON);
    EXPECT_TRUE(dialog.sizingDisabled);

    EXPECT_EQ(main.CurrentPage(), 0);
    EXPECT_TRUE(PageDialog(PageId::Menu).visible);
    EXPECT_FALSE(PageDialog(PageId::Cleaning).visible);
    EXPECT_FALSE(dialog.controls[IDC_PAGE_SELECTOR].shown);
    EXPECT_FALSE(dialog.menuEnabled[ID_MENU_PAGE_SETUP]);
    EXPECT_EQ(dialog.caption, test.catalog.GetText(0));
    // The page sits below a 60-pixel banner and fills the rest of the 600 by 453 client area,
    // leaving 393 pixels of height for the page.
    EXPECT_EQ(PageDialog(PageId::Menu).placement, (Rect{0, 60, 600, 453}));
    EXPECT_EQ(dialog.clientSize, (Rect{0, 0, 600, 453}));
}

// The window refuses a spooler whose only printer has an unserved driver: Init fails after exactly
// one error message, catalog text 904.
TEST_F(MainWindowTest, NoServedPrinterEndsTheWindow) {
    platform.spooler.printers = {{"Office Laser", "Wine PostScript Driver", "OFFICE:"}};
    EXPECT_FALSE(Init());
    ASSERT_EQ(platform.desktop.messages.size(), 1u);
    EXPECT_EQ(platform.desktop.messages[0].text, test.catalog.GetText(904));
    EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Error);
}

// When modeless windows cannot be made, Init fails. Only the last message is checked, as text 902,
// since others may come before it.
TEST_F(MainWindowTest, PageCreationFailureEndsTheWindow) {
    platform.desktop.failModeless = true;
    EXPECT_FALSE(Init());
    ASSERT_FALSE(platform.desktop.messages.empty());
    EXPECT_EQ(platform.desktop.messages.back().text, test.catalog.GetText(902));
}

// Showing a page sends Leave to the old page, then Activate to the new one. Away from the menu
// page the caption gains " - " and the printer name, and the selector shows with the page's index
// selected.
TEST_F(MainWindowTest, PageChangeProtocol) {
    ASSERT_TRUE(Init());
    test.printer = {"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:", {}};
    // Drops the events Init produced, so only this change is compared.
    platform.desktop.pageEvents.clear();
    main.ShowPage(PageId::Cleaning);
    const Handle menuWindow = main.Page(PageId::Menu)->Window();
    const Handle cleaningWindow = main.Page(PageId::Cleaning)->Window();
    EXPECT_EQ(platform.desktop.pageEvents,
              (std::vector<std::pair<Handle, PageEvent>>{{menuWindow, PageEvent::Leave}, {cleaningWindow, PageEvent::Activate}}));
    EXPECT_EQ(main.CurrentPage(), 2);
    EXPECT_EQ(dialog.caption, test.catalog.GetText(0) + " - Calder LX9 Local");
    EXPECT_TRUE(dialog.controls[IDC_PAGE_SELECTOR].shown);
    EXPECT_FALSE(dialog.menuEnabled[ID_MENU_PAGE_SETUP]);
    EXPECT_EQ(dialog.selection[IDC_PAGE_SELECTOR], 2);
    EXPECT_EQ(main.CurrentSubtitle(), test.catalog.GetText(20001));
    // The swap is drawn once, after it: the window draws again and is repainted whole.
    EXPECT_FALSE(dialog.redrawHeld);
    EXPECT_EQ(dialog.redrawReleases, 2);  // the menu page at the start, then this change
    // Entry 0 is the whole-window repaint that follows the released redraw.
    EXPECT_EQ(dialog.invalidated.back(), 0);

    // The page setup item per page.
    for (PageId page : {PageId::AutoAdjustment, PageId::Registration, PageId::CustomFile, PageId::BiAlignment, PageId::UniAlignment}) {
        main.ShowPage(page);
        EXPECT_TRUE(dialog.menuEnabled[ID_MENU_PAGE_SETUP]) << IndexOf(page);
    }
    for (PageId page : {PageId::Cleaning, PageId::Call, PageId::Status, PageId::FirmwareUpdate}) {
        main.ShowPage(page);
        EXPECT_FALSE(dialog.menuEnabled[ID_MENU_PAGE_SETUP]) << IndexOf(page);
    }

    // The selector changes pages as the user picks them.
    dialog.Select(IDC_PAGE_SELECTOR, 1);
    main.OnCommand(IDC_PAGE_SELECTOR, kComboSelectionChange);
    EXPECT_EQ(main.CurrentPage(), 1);
}

// The pages that wait on every activation share the main window's wait window: made at
// the first, shown with each page's text, hidden after each change, gone with the window.
TEST_F(MainWindowTest, PagesThatWaitOnActivationShareOneWaitWindow) {
    ASSERT_TRUE(Init());
    test.printer = {"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:", {}};
    std::vector<std::string> shown;
    // Each dispatched message records the caption of any visible progress window, which is the
    // text a waiting page displayed.
    platform.pump.onDispatch = [&] {
        for (const auto& [window, entry] : platform.desktop.modeless)
            if (entry.first->TemplateId() == IDD_PROGRESS && entry.second->visible) shown.push_back(entry.second->caption);
    };
    // Counts how many times the progress template has been made, not how many exist now.
    auto made = [&] {
        const auto& templates = platform.desktop.modelessTemplates;
        return std::count(templates.begin(), templates.end(), IDD_PROGRESS);
    };
    for (int round = 0; round < 2; ++round) {
        for (PageId page : {PageId::BiAlignment, PageId::UniAlignment, PageId::CustomFile}) {
            main.ShowPage(page);
            EXPECT_EQ(made(), 1);
            EXPECT_FALSE(platform.desktop.disabledWindows.count(dialog.Window()));
        }
    }
    ASSERT_FALSE(shown.empty());
    // The first page shown waits with text 80000; text 90000 appears somewhere later for another
    // page.
    EXPECT_EQ(shown.front(), test.catalog.GetText(80000));
    EXPECT_NE(std::find(shown.begin(), shown.end(), test.catalog.GetText(90000)), shown.end());
    // Finds the wait window by its template. After the last change it is hidden and parented to
    // the main window.
    Handle wait = 0;
    for (const auto& [window, entry] : platform.desktop.modeless)
        if (entry.first->TemplateId() == IDD_PROGRESS) wait = window;
    ASSERT_NE(wait, 0u);
    EXPECT_FALSE(platform.desktop.modeless.at(wait).second->visible);
    EXPECT_EQ(platform.desktop.parentOf.at(wait), dialog.Window());
    // OnDestroying and then OnDestroy, in the host's order, leave no modeless window, the wait
    // window included.
    main.OnDestroying();
    main.OnDestroy();
    EXPECT_TRUE(platform.desktop.modeless.empty());
}

// A refused activation keeps the previous page current and visible, whether that was the menu page
// (0) or the status page (6).
TEST_F(MainWindowTest, RefusingPageKeepsTheWindowWhereItWas) {
    platform.desktop.refuseActivation = {IDD_CLEANING_PAGE};
    ASSERT_TRUE(Init());
    main.ShowPage(PageId::Cleaning);  // from page 0
    EXPECT_EQ(main.CurrentPage(), 0);
    EXPECT_TRUE(PageDialog(PageId::Menu).visible);
    main.ShowPage(PageId::Status);
    main.ShowPage(PageId::Cleaning);  // from page 6
    EXPECT_EQ(main.CurrentPage(), 6);
    EXPECT_TRUE(PageDialog(PageId::Status).visible);
    EXPECT_FALSE(PageDialog(PageId::Cleaning).visible);
}

TEST_F(MainWindowTest, APageThatPaintsWhenShownFindsTheWindowOnItAlready) {
    ASSERT_TRUE(Init());
    main.ShowPage(PageId::Cleaning);
    // Connects the pump to the desktop's timers, so DispatchPending runs the status page's timer
    // after ShowPage has returned.
    platform.pump.timers = &platform.desktop;
    // The status page paints before it asks the printer for its levels (on its timer, once
    // the page change is over): the banner then shows its icon and name, not those of the
    // page before.
    std::vector<int> icons;
    std::vector<std::string> names;
    platform.pump.onPaint = [&] {
        fakes::RecordingCanvas canvas;
        main.OnPaint(canvas);
        for (const auto& drawn : canvas.drawn) icons.push_back(drawn.index);
        for (const auto& text : canvas.texts) names.push_back(text.text);
    };
    main.ShowPage(PageId::Status);
    platform.pump.DispatchPending();
    // Icons are indexed one below the page: status is page 6, so it draws icon 5.
    EXPECT_EQ(icons, (std::vector<int>{IndexOf(PageId::Status) - 1}));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], test.catalog.GetText(60000));
}

// Replacing 9 characters, the length of "00070000=", renames that key. Afterwards page 7 has no
// selector entry, yet ShowPage still makes it current.
TEST_F(MainWindowTest, UnnamedPageHasNoSelectorItemButIsReachable) {
    std::string localize = platform.files.Read(platform.SettingsPath("Localize.ini"));
    localize.replace(localize.find("00070000="), 9, "00070099=");
    platform.WriteSetting("Localize.ini", localize);
    platform.WriteSetting("L_Const.ini", "");
    ASSERT_TRUE(Init());
    EXPECT_EQ(SelectorData(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9}));
    main.ShowPage(PageId::FirmwareUpdate);
    EXPECT_EQ(main.CurrentPage(), 7);
}

TEST_F(MainWindowTest, MenuCommands) {
    ASSERT_TRUE(Init());
    test.printer = {"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:", {}};
    main.ShowPage(PageId::Cleaning);
    // Help opens one document, the path the catalog gives for manual (2, 0).
    main.OnCommand(ID_MENU_HELP, 0);
    ASSERT_EQ(platform.desktop.opened.size(), 1u);
    EXPECT_EQ(platform.desktop.opened[0].second, test.catalog.GetManualPath(2, 0));

    // Page setup: the driver's dialog when there are document properties, and the page
    // is told either way.
    platform.desktop.pageEvents.clear();
    // With no devMode, page setup opens no driver dialog but still sends the page an event. Once a
    // devMode is read, the fake spooler records one edit, and its result (first byte 7 raised to
    // 8) replaces the printer's devMode. Each call sends PrintSettingsChanged, two in all.
    main.OnCommand(ID_MENU_PAGE_SETUP, 0);
    EXPECT_TRUE(platform.spooler.devModeEdits.empty());
    platform.spooler.devModes["Calder LX9 Local"] = {7, 0, 0};
    test.printer.devMode = platform.spooler.ReadDevMode(0, test.printer.printer);
    main.OnCommand(ID_MENU_PAGE_SETUP, 0);
    EXPECT_EQ(platform.spooler.devModeEdits, std::vector<std::string>{"Calder LX9 Local"});
    EXPECT_EQ(test.printer.devMode[0], 8);  // the result was written back
    EXPECT_EQ(platform.desktop.pageEvents.size(), 2u);
    EXPECT_EQ(platform.desktop.pageEvents.back().second, PageEvent::PrintSettingsChanged);

    // The version item runs the version dialog modally, once.
    main.OnCommand(ID_MENU_VERSION, 0);
    EXPECT_EQ(platform.desktop.modalRuns, std::vector<int>{IDD_VERSION});
}

TEST_F(MainWindowTest, Keys) {
    ASSERT_TRUE(Init());
    main.ShowPage(PageId::Cleaning);
    fakes::FakeDialog& page = PageDialog(PageId::Cleaning);
    page.firstTabStop = IDC_CLEANING_NOZZLE_CHECK;
    page.lastTabStop = IDC_PAGE_HELP;
    // Tab and Shift+Tab on the main window each put focus on a tab stop of the current page and
    // report the key handled; Return and Escape are consumed without ending the dialog.
    EXPECT_TRUE(main.OnKeyDown(kKeyTab, false));
    EXPECT_EQ(page.focus, 1038);
    EXPECT_TRUE(main.OnKeyDown(kKeyTab, true));
    EXPECT_EQ(page.focus, 1003);
    EXPECT_TRUE(main.OnKeyDown(kKeyReturn, false));
    EXPECT_TRUE(main.OnKeyDown(kKeyEscape, false));
    EXPECT_FALSE(dialog.ended);

    // The page: Tab from its last control goes to the main window, elsewhere it stays.
    FunctionPage* cleaning = main.Page(PageId::Cleaning);
    page.focus = 1038;
    EXPECT_FALSE(cleaning->OnKeyDown(kKeyTab, false));
    page.focus = 1003;
    EXPECT_TRUE(cleaning->OnKeyDown(kKeyTab, false));
    EXPECT_EQ(page.focus, fakes::FakeDialog::kParentFocus);
    page.focus = 1038;
    EXPECT_TRUE(cleaning->OnKeyDown(kKeyTab, true));
    EXPECT_TRUE(cleaning->OnCommand(kIdCancel, 0));  // Esc does nothing
    EXPECT_FALSE(page.ended);
}

// The banner draws one bitmap at x 0 and the page icon at x 15 (index 1 for page 2). It then draws
// the title in blue and, below it, the subtitle, whose rectangle ends at the banner's 60-pixel
// bottom.
TEST_F(MainWindowTest, Painting) {
    ASSERT_TRUE(Init());
    main.ShowPage(PageId::Cleaning);
    fakes::RecordingCanvas canvas;
    main.OnPaint(canvas);
    ASSERT_EQ(canvas.bitmaps.size(), 1u);
    EXPECT_EQ(canvas.bitmaps[0].x, 0);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    EXPECT_EQ(canvas.drawn[0].index, 1);  // icon of page 2
    EXPECT_EQ(canvas.drawn[0].x, 15);
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].text, test.catalog.GetText(20000));
    EXPECT_EQ(canvas.texts[0].rect, (Rect{54, 7, 409, 42}));
    EXPECT_EQ(canvas.texts[0].color, Rgb(0, 0, 255));
    EXPECT_EQ(canvas.texts[1].text, test.catalog.GetText(20001));
    EXPECT_EQ(canvas.texts[1].rect, (Rect{15, 42, 595, 60}));

    // The selector: 15-pixel items, a dotted line above the second item in the list only.
    EXPECT_EQ(main.OnMeasureItem(IDC_PAGE_SELECTOR), 15);
    fakes::RecordingCanvas items;
    // Item 1 is drawn twice. At top 15 with both flags false, it gets the one line, along its top
    // edge. At top 0 with both flags true, it gets no line and the highlight text colour. Text
    // starts 2 pixels in.
    main.OnDrawItem(IDC_PAGE_SELECTOR, {1, {0, 15, 190, 30}, false, false, 0}, items);
    main.OnDrawItem(IDC_PAGE_SELECTOR, {1, {0, 0, 190, 15}, true, true, 0}, items);
    ASSERT_EQ(items.lines.size(), 1u);
    EXPECT_EQ(items.lines[0].first, (Rect{0, 15, 190, 15}));
    EXPECT_EQ(items.texts[0].rect.left, 2);
    EXPECT_EQ(items.texts[1].color, items.GetSystemColor(SystemColor::HighlightText));
}

// At teardown the only page event is Leave for the current page, and every modeless window, bitmap
// and image list is released.
TEST_F(MainWindowTest, DestructionLeavesAndFreesEverything) {
    ASSERT_TRUE(Init());
    main.ShowPage(PageId::Cleaning);
    platform.desktop.pageEvents.clear();
    main.OnDestroying();  // as the host calls them: first while the pages exist
    main.OnDestroy();
    EXPECT_EQ(platform.desktop.pageEvents.size(), 1u);
    EXPECT_EQ(platform.desktop.pageEvents[0].second, PageEvent::Leave);
    EXPECT_TRUE(platform.desktop.modeless.empty());
    EXPECT_TRUE(platform.desktop.bitmaps.empty());
    EXPECT_TRUE(platform.desktop.imageLists.empty());
}

}  // namespace
}  // namespace trelwick
