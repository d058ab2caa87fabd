// The custom file page and its save dialog on the fakes: a driver with a few media
// types, the installed media table, custom files in the fake file system.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/SettingsStore.h"
#include "base/TextCatalog.h"
#include "custompaper/CustomFilePage.h"
#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "fakes/TestContext.h"
#include "paper/CustomFile.h"
#include "paper/MediaTable.h"
#include "resources/CustomFilePageIds.h"
#include "resources/SaveCustomFileDialogIds.h"

namespace trelwick {
namespace {

using fakes::DriverState;

// kPrinter is the spooler's name for the printer and kDriverName its driver; SetUp copies both
// into test.printer, and each CustomFile built below to read a file back is given kDriverName.
constexpr const char* kPrinter = "Calder LX9 Files";
constexpr const char* kDriverName = "ZELKA Calder LX9";
constexpr const char* kFile = "C:\\Papers\\Shop.CPX";
// An ink-mode string for settings written for another ink: a stored setting carrying it is listed
// with the mark, while sections written with ink (read from the driver in SetUp) are not.
constexpr const char* kOtherInk = "0B000301040205030100060407050A08";

// One stored setting as another program may have written it.
std::string Section(int index, const std::string& name, int id, int sid, const std::string& ink,
                    const std::string& values = "Mode=3\r\nDensity=-20\r\nForward=35\r\nDrytime=7\r\n"
                                                "Paperthick=2\r\nPaperdraw=-3\r\nPaperCut=2\r\nPlaten=4\r\n"
                                                "Roller=3\r\n") {
    // Builds one section with CRLF line ends: the header from CustomFile::SectionName(index), then
    // CustomName and ID, the value lines, and InkMode and SID last. The default values are the
    // ones the opening tests expect back, such as Density -20 and Platen 4. With ID 3 and SID 1
    // the page shows the setting as media key 110.
    return "[" + CustomFile::SectionName(index) + "]\r\nCustomName=" + name + "\r\nID=" + std::to_string(id) +
           "\r\n" + values + "InkMode=" + ink + "\r\nSID=" + std::to_string(sid) + "\r\n";
}

// MediaCount is written as given, so a test can claim more settings than the sections that follow;
// Base(3) over one section does this to make the names unreadable.
std::string Base(int count, const std::string& model = "Calder LX9") {
    return "[Base]\r\nVersion=2.00\r\nModel=" + model + "\r\nMediaCount=" + std::to_string(count) + "\r\n";
}

// Wires the fakes into one context: a spooler entry for kPrinter, the fake driver module in the
// folder of the driver path the spooler reports, the driver settings library loaded for kPrinter,
// and the installed media table. Tests either open the page through Open, which activates it, or
// build the save dialog straight from test.context.
class CustomFilePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.InstallSettings();
        platform.spooler.printers = {{kPrinter, kDriverName, "LX9USB:"}};
        // The fake driver state is reached through a free function rather than through the
        // fixture, so it is reset here before this test's media types are filled in.
        fakes::ResetDriverState();
        // 101 Plain (modes 1-3), 110 (modes 2-4), 122 and 130 restricted in class 2.
        Driver().media = {{101, "Plain Paper"}, {110, "Photo Gloss"}, {122, "Fine Art Paper"}, {130, "Canvas Matte"}};
        // The module is registered in the folder of this driver path, and driver.Load(kPrinter)
        // below is asserted to find and load it.
        platform.spooler.driverPaths[kPrinter] = "C:\\drivers\\3\\wineps.drv";
        platform.modules.modules["C:\\drivers\\3\\QSSET32.DLL"] = fakes::DriverModule();
        ASSERT_TRUE(driver.Load(kPrinter));
        { DriverMediaList reset(&driver, "(reset)", ""); }
        // Unlike the list above, keeper lives until the fixture ends; it is built with no driver
        // and empty strings.
        keeper.emplace(nullptr, "", "");
        // Read from the catalog's settings folder in the fake file system; the test stops here if
        // the table is not valid.
        media.Load(platform.files, test.catalog.SettingsFolder());
        ASSERT_TRUE(media.IsValid());
        test.printer.printer = kPrinter;
        test.printer.driver = kDriverName;
        test.printer.port = "LX9USB:";
        // The page and the save dialog reach the driver, the media table and the owner window only
        // through test.context, so these must be set before Open builds the page.
        test.context.driverSettings = &driver;
        test.context.media = &media;
        test.context.mainWindow = mainDialog.Window();
        // The driver's own ink-mode code, used when writing sections that the page should list
        // without the mark.
        ink = DriverContext(&driver, test.printer).GetInkModeCode();
    }
    // The per-printer fake driver state; tests change the media list and qualityWord through it.
    fakes::FakeDriverPrinter& Driver() { return DriverState().printers[kPrinter]; }

    // Builds the page from test.context, lets the fake initialise it on dialog, then activates it.
    // The launch mode is stored first because the page is built from the context, and activation
    // must answer 1.
    void Open(LaunchMode mode = LaunchMode::Normal) {
        test.context.launchMode = mode;
        page.emplace(test.context, PageInfo{PageId::CustomFile, IDD_CUSTOM_FILE_PAGE, 50000, 50001, false, 5});
        fakes::InitPage(*page, dialog);
        ASSERT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
    }
    // The tab pages are modeless dialogs that the desktop keeps by window. Here .second is the
    // fake dialog holding their controls, while TabCommand uses .first, the object that handles
    // their commands. at() throws if the tab's window is not registered.
    fakes::FakeDialog& Adjust() { return *platform.desktop.modeless.at(page->AdjustTab()->Window()).second; }
    fakes::FakeDialog& Handling() { return *platform.desktop.modeless.at(page->HandlingTab()->Window()).second; }
    // A command of a tab page's control, as the host hands it to the tab page.
    bool TabCommand(fakes::FakeDialog& tab, int id, int code) {
        return platform.desktop.modeless.at(tab.Window()).first->OnCommand(id, code);
    }
    // Sets the text first and only then sends the edit-change notification, as the host does after
    // a keystroke. The tab flag picks whether the tab page or the page itself receives it.
    void Type(fakes::FakeDialog& on, int id, const std::string& text, bool tab = false) {
        on.SetText(id, text);
        tab ? TabCommand(on, id, kEditChange) : page->OnCommand(id, kEditChange);
    }
    // Selects by index, then notifies as Type does; a handler that rejects the choice can put the
    // selection back, and tests then read that back.
    void Choose(fakes::FakeDialog& on, int id, int index, bool tab = false) {
        on.Select(id, index);
        tab ? TabCommand(on, id, kComboSelectionChange) : page->OnCommand(id, kComboSelectionChange);
    }
    // Writes content at path, queues path as the answer to the next file-open prompt, and presses
    // Browse; the page reads the file within that single command.
    void OpenFile(const std::string& content, const std::string& path = kFile) {
        platform.files.Write(path, content);
        platform.desktop.fileChoices.push_back(path);
        page->OnCommand(IDC_CUSTOM_FILE_BROWSE, kButtonClicked);
    }
    // Returns the data value of each list item in item order: setting numbers for the settings
    // list, media keys for the media list, either one possibly with kItemMark set.
    std::vector<std::int32_t> Data(fakes::FakeDialog& on, int id) {
        std::vector<std::int32_t> data;
        for (const auto& item : on.items[id]) data.push_back(item.data);
        return data;
    }
    // Returns the texts of every message box the fake desktop has shown so far, oldest first;
    // tests clear platform.desktop.messages so that only later ones count.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : platform.desktop.messages) texts.push_back(m.text);
        return texts;
    }
    // Catalog text for an id, so message checks compare the exact text the page shows.
    std::string Text(int id) const { return test.catalog.GetText(id); }
    // Save through the save dialog into kFile under `name` (after `check` of the dialog);
    // the file's setting `index` read back.
    CustomFileEntry SaveAndReadBack(const std::string& name, int index,
                                    const std::function<void(fakes::FakeDialog&)>& check = {}) {
        // Runs while the save dialog is modal. check sees the dialog before the name is typed, so
        // it can read the name offered; then the name is set and OK is pressed.
        platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog& on) {
            if (check) check(on);
            on.SetText(IDC_SAVE_CUSTOM_FILE_NAME, name);
            modal.OnCommand(kIdOk, kButtonClicked);
        };
        page->OnCommand(IDC_CUSTOM_FILE_SAVE, kButtonClicked);
        // A fresh reader on the fake file system, so the check sees what was written rather than
        // the page's state; entries are numbered from 1, as in Section.
        CustomFile file(platform.files, kDriverName);
        CustomFileEntry saved;
        EXPECT_EQ(file.Open(kFile), 0);
        EXPECT_EQ(file.ReadEntry(index, saved), 0);
        return saved;
    }
    // A marked item keeps its value with kItemMark OR-ed in; the OR is done on the unsigned form
    // and the result converted back. For example, Marked(2) is setting 2 shown grey.
    static std::int32_t Marked(std::int32_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) | kItemMark); }

    // Members are built in declaration order, so platform comes before test and driver, which are
    // built from parts of it; page stays empty until Open or a test emplaces it.
    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
    DriverSettingsLibrary driver{platform.modules, platform.spooler};
    std::optional<DriverMediaList> keeper;
    MediaTable media;
    fakes::FakeDialog mainDialog{platform.desktop, 77};
    fakes::FakeDialog dialog{platform.desktop, 300};
    std::optional<CustomFilePage> page;
    // Filled in SetUp from the loaded driver.
    std::string ink;
};

TEST_F(CustomFilePageTest, NewSettingAndResetValues) {
    CustomFileEntry entry;
    entry.name = "Old";
    entry.Density = 30;
    entry.InkMode = kOtherInk;
    // Overwrites the name, Density and InkMode set above; the table below checks every numeric
    // field.
    CustomFilePage::SetNewSettingValues(entry);
    CustomFileEntry reset = entry;
    // reset starts from the new-setting values but with kOtherInk and Forward 9, so the checks
    // show that ResetForSelection puts Forward back to 0 and leaves the ink mode alone.
    reset.InkMode = kOtherInk;
    reset.Forward = 9;
    CustomFilePage::ResetForSelection(reset);
    struct Row {
        const char* field;
        std::int32_t fresh, afterReset;
    } rows[] = {
        {"mediaKey", entry.mediaKey, reset.mediaKey}, {"ID", entry.ID, reset.ID},
        {"Mode", entry.Mode, reset.Mode},             {"Hres", entry.Hres, reset.Hres},
        {"Density", entry.Density, reset.Density},    {"Forward", entry.Forward, reset.Forward},
        {"Drytime", entry.Drytime, reset.Drytime},    {"Paperthick", entry.Paperthick, reset.Paperthick},
        {"Paperdraw", entry.Paperdraw, reset.Paperdraw}, {"PaperCut", entry.PaperCut, reset.PaperCut},
        {"Platen", entry.Platen, reset.Platen},       {"Roller", entry.Roller, reset.Roller},
        {"SID", entry.SID, reset.SID},
    };
    // Both functions give Mode 2, Paperthick 1, Roller 1 and zero elsewhere, except Platen: 1 for
    // a new setting and 3 after ResetForSelection.
    const std::map<std::string, std::pair<int, int>> expected = {
        {"mediaKey", {0, 0}}, {"ID", {0, 0}},         {"Mode", {2, 2}},      {"Hres", {0, 0}},   {"Density", {0, 0}},
        {"Forward", {0, 0}},  {"Drytime", {0, 0}},    {"Paperthick", {1, 1}}, {"Paperdraw", {0, 0}},
        {"PaperCut", {0, 0}}, {"Platen", {1, 3}},     {"Roller", {1, 1}},    {"SID", {0, 0}},
    };
    // Each field is compared as a (fresh, afterReset) pair, with the field name added to any
    // failure message.
    for (const Row& row : rows)
        EXPECT_EQ(std::make_pair(row.fresh, row.afterReset), expected.at(row.field)) << row.field;
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.InkMode, "");
    EXPECT_EQ(reset.InkMode, kOtherInk);  // the selection keeps the ink mode

    // The page before its first activation: a new setting, no thickness, no platen gap.
    page.emplace(test.context, PageInfo{PageId::CustomFile, IDD_CUSTOM_FILE_PAGE, 50000, 50001, false, 5});
    fakes::InitPage(*page, dialog);
    // The list's only item, and the selected one, is catalog text 50110, the new-setting item.
    EXPECT_EQ(dialog.ItemText(IDC_CUSTOM_FILE_NAME_LIST, 0), Text(50110));
    EXPECT_EQ(dialog.ItemCount(IDC_CUSTOM_FILE_NAME_LIST), 1);
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_NAME_LIST), 0);
    EXPECT_FALSE(dialog.controls[IDC_CUSTOM_FILE_PLATEN_LIST].enabled);
    // Before any setting is chosen, the quality list holds items 1 to 4.
    EXPECT_EQ(Data(Adjust(), IDC_CUSTOM_FILE_QUALITY_LIST), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Both tab pages lie over the tab control, the first one shown.
    EXPECT_EQ(std::make_pair(Adjust().placedOver, Handling().placedOver), std::make_pair(IDC_CUSTOM_FILE_TABS, IDC_CUSTOM_FILE_TABS));
    EXPECT_TRUE(Adjust().visible);
    EXPECT_FALSE(Handling().visible);
}

TEST_F(CustomFilePageTest, ThicknessAndPlatenGapRules) {
    Open();
    // Each step types into the thickness edit, in this order.
    struct Step {
        const char* typed;
        const char* shown;
        std::vector<std::int32_t> items;  // platen gap items; empty: list disabled
        int platen;                       // the entry's Platen afterwards
    } steps[] = {
        {"4", "4", {0, 1, 2}, 3},       // the first thickness: default item 3
        {"2", "2", {0, 1, 2, 3}, 3},
        {"7", "7", {0}, 1},             // only item 1 left
        {"5", "5", {0, 1, 2}, 1},       // keeps the position
        {"0", "1", {0, 1, 2, 3}, 1},
        {"25", "16", {0}, 1},
        {"", "", {}, 1},                // cleared: disabled
        {"3", "3", {0, 1, 2}, 3},       // the default item again after clearing
    };
    // The steps share one page. The Platen of 1 left by "7" survives "5" because item 0 is still
    // listed, while the clear makes the next thickness start again from the default 3.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        Type(dialog, IDC_CUSTOM_FILE_THICKNESS, step.typed);
        EXPECT_EQ(dialog.GetText(IDC_CUSTOM_FILE_THICKNESS), step.shown);
        EXPECT_EQ(dialog.controls[IDC_CUSTOM_FILE_PLATEN_LIST].enabled, !step.items.empty());
        if (!step.items.empty()) {
            EXPECT_EQ(Data(dialog, IDC_CUSTOM_FILE_PLATEN_LIST), step.items);
        }
        // Platen is one more than the item data: item 0 is Platen 1, and the default 3 is item 2.
        EXPECT_EQ(page->Entry().Platen, step.platen);
    }
    // Paperthick holds the last thickness typed, "3".
    EXPECT_EQ(page->Entry().Paperthick, 3);
    // Choosing item 1 stores Platen 2.
    Choose(dialog, IDC_CUSTOM_FILE_PLATEN_LIST, 1);
    EXPECT_EQ(page->Entry().Platen, 2);
}

TEST_F(CustomFilePageTest, TabValueRules) {
    Open();
    fakes::FakeDialog& adjust = Adjust();
    struct Row {
        int edit, slider;
        const char* typed;
        const char* shown;
        int position;
        // A pointer to member, so one table can check Density, Forward and Drytime alike.
        std::int32_t CustomFileEntry::*field;
        int stored;
    } rows[] = {
        {IDC_CUSTOM_FILE_DENSITY_VALUE, IDC_CUSTOM_FILE_DENSITY_SLIDER, "-35", "-35", -35, &CustomFileEntry::Density, -35},
        {IDC_CUSTOM_FILE_DENSITY_VALUE, IDC_CUSTOM_FILE_DENSITY_SLIDER, "77", "50", 50, &CustomFileEntry::Density, 50},
        {IDC_CUSTOM_FILE_DENSITY_VALUE, IDC_CUSTOM_FILE_DENSITY_SLIDER, "", "", 0, &CustomFileEntry::Density, 50},  // kept
        {IDC_CUSTOM_FILE_FEED_VALUE, IDC_CUSTOM_FILE_FEED_SLIDER, "-99", "-70", -70, &CustomFileEntry::Forward, -70},
        {IDC_CUSTOM_FILE_FEED_VALUE, IDC_CUSTOM_FILE_FEED_SLIDER, "12", "12", 12, &CustomFileEntry::Forward, 12},
        {IDC_CUSTOM_FILE_DRYING_VALUE, IDC_CUSTOM_FILE_DRYING_SLIDER, "-4", "0", 0, &CustomFileEntry::Drytime, 0},
        {IDC_CUSTOM_FILE_DRYING_VALUE, IDC_CUSTOM_FILE_DRYING_SLIDER, "51", "50", 50, &CustomFileEntry::Drytime, 50},
    };
    // Rows run in order on one tab. The empty density row leaves the edit empty and the slider at
    // 0, while the entry keeps the 50 stored by the row before. Out-of-range input is clamped
    // before it is shown and stored: "77" becomes 50 and "-4" becomes 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.edit) + " " + row.typed);
        Type(adjust, row.edit, row.typed, true);
        EXPECT_EQ(adjust.GetText(row.edit), row.shown);
        EXPECT_EQ(adjust.SliderPosition(row.slider), row.position);
        EXPECT_EQ(page->Entry().*row.field, row.stored);
    }
    // Leaving an empty value puts 0 there; moving a slider puts its position there.
    TabCommand(adjust, IDC_CUSTOM_FILE_DENSITY_VALUE, kEditKillFocus);
    EXPECT_EQ(adjust.GetText(IDC_CUSTOM_FILE_DENSITY_VALUE), "0");
    EXPECT_EQ(page->Entry().Density, 0);
    // The slider is moved first and notified afterwards, so the handler reads -21 and copies it
    // into the edit and into Forward.
    adjust.SetSliderPosition(IDC_CUSTOM_FILE_FEED_SLIDER, -21);
    TabCommand(adjust, IDC_CUSTOM_FILE_FEED_SLIDER, kSliderMoved);
    EXPECT_EQ(adjust.GetText(IDC_CUSTOM_FILE_FEED_VALUE), "-21");
    EXPECT_EQ(page->Entry().Forward, -21);
    // On the handling tab the level slider is read on release; position 3 stores Paperdraw -3,
    // with the sign turned.
    Handling().SetSliderPosition(IDC_CUSTOM_FILE_LEVEL_SLIDER, 3);
    TabCommand(Handling(), IDC_CUSTOM_FILE_LEVEL_SLIDER, kSliderReleased);
    EXPECT_EQ(page->Entry().Paperdraw, -3);
}

TEST_F(CustomFilePageTest, OpeningAFileListsItsSettingsWithMarks) {
    Open();
    // A section with only a name, counted as the fifth setting by Base(5).
    const std::string unreadable = "[Media05]\r\nCustomName=Broken\r\n";
    // Settings 2, 3 and 5 are the ones expected to be marked: the one with kOtherInk, the one with
    // ID 42 and SID 9, and the section without values.
    OpenFile(Base(5) + Section(1, "Gloss", 3, 1, ink) + Section(2, "Other ink", 3, 1, kOtherInk) +
             Section(3, "Unknown media", 42, 9, ink) + Section(4, "Fine Art", 4, 3, ink) + unreadable);
    // The edit shows only the file name; the page keeps the full path as CurrentFile.
    EXPECT_EQ(dialog.GetText(IDC_CUSTOM_FILE_FILE_NAME), "Shop.CPX");
    EXPECT_EQ(page->CurrentFile(), kFile);
    // The open prompt gets this filter and default extension, and has the page's dialog as its
    // owner.
    EXPECT_EQ(platform.desktop.fileRequests.back().filter, "CPX File(*.CPX)|*.CPX|All Files(*.*)|*.*||");
    EXPECT_EQ(platform.desktop.fileRequests.back().defaultExtension, "CPX");
    EXPECT_EQ(platform.desktop.fileOwners.back(), dialog.Window());  // the window behind it waits
    // Item 0 is the new-setting item and items 1 to 5 carry the setting number, the marked ones
    // with kItemMark; item 4 is listed under its stored name. Opening leaves the new-setting item
    // selected and shows no message.
    EXPECT_EQ(Data(dialog, IDC_CUSTOM_FILE_NAME_LIST), (std::vector<std::int32_t>{0, 1, Marked(2), Marked(3), 4, Marked(5)}));
    EXPECT_EQ(dialog.ItemText(IDC_CUSTOM_FILE_NAME_LIST, 4), "Fine Art");
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_NAME_LIST), 0);
    EXPECT_TRUE(Messages().empty());

    // The first setting is shown with every value the file holds.
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 1);
    const CustomFileEntry& entry = page->Entry();
    EXPECT_EQ(entry.name, "Gloss");
    EXPECT_EQ(entry.mediaKey, 110);
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_MEDIA_LIST), 1);
    EXPECT_EQ(dialog.GetText(IDC_CUSTOM_FILE_THICKNESS), "2");
    // Platen 4 is shown as list item 3, one below it, as in ThicknessAndPlatenGapRules.
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_PLATEN_LIST), 3);
    EXPECT_EQ(entry.Platen, 4);
    fakes::FakeDialog& adjust = Adjust();
    // Media 110 offers qualities 2 to 4, so Mode 3 is item 1.
    EXPECT_EQ(Data(adjust, IDC_CUSTOM_FILE_QUALITY_LIST), (std::vector<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(adjust.Selection(IDC_CUSTOM_FILE_QUALITY_LIST), 1);
    EXPECT_EQ(adjust.GetText(IDC_CUSTOM_FILE_DENSITY_VALUE), "-20");
    EXPECT_EQ(adjust.SliderPosition(IDC_CUSTOM_FILE_FEED_SLIDER), 35);
    EXPECT_EQ(adjust.GetText(IDC_CUSTOM_FILE_DRYING_VALUE), "7");
    // PaperCut 2 and Roller 3 select those item indexes, and the level slider shows Paperdraw -3
    // as 3.
    EXPECT_EQ(Handling().Selection(IDC_CUSTOM_FILE_CUT_LIST), 2);
    EXPECT_EQ(Handling().Selection(IDC_CUSTOM_FILE_ROLLER_LIST), 3);
    EXPECT_EQ(Handling().SliderPosition(IDC_CUSTOM_FILE_LEVEL_SLIDER), 3);
    EXPECT_EQ(std::tie(entry.Mode, entry.Density, entry.Forward, entry.Drytime, entry.PaperCut, entry.Roller,
                       entry.Paperdraw),
              std::make_tuple(3, -20, 35, 7, 2, 3, -3));

    // A grey setting is not taken: the one shown stays.
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 2);
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_NAME_LIST), 1);
    EXPECT_EQ(entry.name, "Gloss");

    // A media type without the chosen mode shows the mode 2 item; the mode stays until chosen.
    Choose(dialog, IDC_CUSTOM_FILE_MEDIA_LIST, 0);  // Plain Paper: modes 1-3
    EXPECT_EQ(Data(adjust, IDC_CUSTOM_FILE_QUALITY_LIST), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(adjust.Selection(IDC_CUSTOM_FILE_QUALITY_LIST), 1);
    EXPECT_EQ(entry.Mode, 3);

    // New setting: the reset values with the media type's own thickness.
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 0);
    EXPECT_EQ(entry.name, "");
    EXPECT_EQ(entry.mediaKey, 101);
    EXPECT_EQ(entry.Density, 0);
    EXPECT_EQ(dialog.GetText(IDC_CUSTOM_FILE_THICKNESS), "1");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CustomFilePageTest, FilesThatCannotBeUsed) {
    struct Case {
        const char* name;
        std::string content;
        int message;
        std::vector<std::int32_t> listed;  // items of 1068 afterwards
        int selection;
    } cases[] = {
        {"another model", Base(1, "Calder LX7") + Section(1, "A", 3, 1, ""), 50900, {0, 1}, 0},
        {"not a custom file", "MZ\x90\x00garbage", 50900, {0, 1}, 0},
        {"count unreadable", "[Base]\r\nModel=Calder LX9\r\n", 50901, {0}, -1},
        {"names unreadable", Base(3) + Section(1, "A", 3, 1, ""), 50901, {0}, 0},
    };
    Open();
    // Each case first opens a usable file, so the list and the current file show what a bad file
    // replaces or leaves. The 50900 cases leave both as they were. The 50901 cases make the bad
    // path current with only the new-setting item left, which is selected when the count could be
    // read and not selected (-1) when it could not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFile(Base(1) + Section(1, "Kept", 3, 1, ink), "C:\\Papers\\Good.CPX");
        // Cleared after the good file, so only the bad file's message is compared.
        platform.desktop.messages.clear();
        OpenFile(c.content, "C:\\Papers\\Bad.CPX");
        // An ASSERT, so a case that shows the wrong message stops before the list checks.
        ASSERT_EQ(Messages(), std::vector<std::string>{Text(c.message)});
        EXPECT_EQ(Data(dialog, IDC_CUSTOM_FILE_NAME_LIST), c.listed);
        EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_NAME_LIST), c.selection);
        EXPECT_EQ(page->CurrentFile(), c.message == 50900 ? "C:\\Papers\\Good.CPX" : "C:\\Papers\\Bad.CPX");
    }
}

// The save dialog over a file that grows: new names are appended, a stored name is
// rewritten in place when the operator agrees.
TEST_F(CustomFilePageTest, SaveDialogRules) {
    // Every step builds a new dialog over the same path, so the file grows step by step and each
    // step relies on the names saved before it.
    const std::string path = "C:\\Papers\\New.CPX";
    platform.files.Write("C:\\Papers\\readme.txt", "");  // the folder exists
    CustomFileEntry entry;
    CustomFilePage::SetNewSettingValues(entry);
    entry.InkMode = ink;
    struct Step {
        const char* name;
        std::optional<int> answer;  // to the overwrite question, when it is asked
        int result;                 // the dialog's end (0: stays open)
        int count;                  // MediaCount afterwards
        std::vector<std::string> names;
    } steps[] = {
        {"First", {}, kIdOk, 1, {"First"}},
        {"Second", {}, kIdOk, 2, {"First", "Second"}},
        {"First", kAnswerNo, 0, 2, {"First", "Second"}},
        {"First", kAnswerYes, kIdOk, 2, {"First", "Second"}},
        {"ABCDEFGHIJKLMNOPQ", {}, kIdOk, 3, {"First", "Second", "ABCDEFGHIJKLMNOP"}},
        {"ABCDEFGHIJKLMNOPQ", kAnswerYes, kIdOk, 3, {"First", "Second", "ABCDEFGHIJKLMNOP"}},
        // Blanks at the ends are not part of a name: the file would drop them anyway.
        {" Second  ", kAnswerNo, 0, 3, {"First", "Second", "ABCDEFGHIJKLMNOP"}},
        {"\tThird ", {}, kIdOk, 4, {"First", "Second", "ABCDEFGHIJKLMNOP", "Third"}},
        {"Third", kAnswerYes, kIdOk, 4, {"First", "Second", "ABCDEFGHIJKLMNOP", "Third"}},
    };
    // Each step saves a different Density, so the read-back can tell which save wrote an entry.
    int density = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " " + std::to_string(step.answer.value_or(0)));
        platform.desktop.messages.clear();
        // An answer is queued only for steps where the overwrite question (text 50902) is
        // expected, as the message check below confirms.
        if (step.answer) platform.desktop.answers.push_back(*step.answer);
        entry.Density = ++density;
        // The content before this save; it is compared when the dialog stays open, to show that
        // nothing was written.
        const std::string before = platform.files.Exists(path) ? platform.files.Read(path) : "";
        SaveCustomFileDialog save(test.context, path, entry);
        platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog& on) {
            // The name edit is limited to 16 characters. "ABCDEFGHIJKLMNOPQ" is stored as its
            // first 16, which is why saving the same 17 characters again asks to overwrite.
            EXPECT_EQ(on.textLimits[IDC_SAVE_CUSTOM_FILE_NAME], 16);
            EXPECT_EQ(on.GetText(IDC_SAVE_CUSTOM_FILE_FILE_NAME), "New.CPX");
            // Blanks are typed first, so OK must be disabled; it is enabled once the step's name
            // is in.
            on.SetText(IDC_SAVE_CUSTOM_FILE_NAME, "   ");
            modal.OnCommand(IDC_SAVE_CUSTOM_FILE_NAME, kEditChange);
            EXPECT_FALSE(on.controls[kIdOk].enabled);  // blanks only
            on.SetText(IDC_SAVE_CUSTOM_FILE_NAME, step.name);
            modal.OnCommand(IDC_SAVE_CUSTOM_FILE_NAME, kEditChange);
            EXPECT_TRUE(on.controls[kIdOk].enabled);
            modal.OnCommand(kIdOk, kButtonClicked);
        };
        // A result of 0 means the dialog is still open after OK: answering No keeps both the
        // dialog and the file as they were.
        EXPECT_EQ(platform.desktop.RunModal(save, 0), step.result);
        EXPECT_EQ(Messages(), step.answer ? std::vector<std::string>{Text(50902)} : std::vector<std::string>{});
        if (step.result == 0) {
            EXPECT_EQ(platform.files.Read(path), before);
        }
        CustomFile file(platform.files, kDriverName);
        ASSERT_EQ(file.Open(path), 0);
        EXPECT_EQ(file.MediaCount(), step.count);
        std::vector<std::string> names;
        ASSERT_EQ(file.ReadNames(names, step.count), 0);
        EXPECT_EQ(names, step.names);
        if (step.result == kIdOk) {
            // The saved setting went where its name is.
            const auto at = std::find(names.begin(), names.end(), CustomFile::StoredName(step.name)) - names.begin();
            CustomFileEntry read;
            ASSERT_EQ(file.ReadEntry(static_cast<int>(at) + 1, read), 0);
            EXPECT_EQ(read.Density, density);
        }
    }
    // After successful saves, the folder of the saved file is remembered.
    EXPECT_EQ(ReadSavePath(platform.registry), "C:\\Papers");

    // Without a file, OK stays disabled whatever the name.
    SaveCustomFileDialog noFile(test.context, "", entry);
    platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog& on) {
        on.SetText(IDC_SAVE_CUSTOM_FILE_NAME, "Name");
        modal.OnCommand(IDC_SAVE_CUSTOM_FILE_NAME, kEditChange);
        EXPECT_FALSE(on.controls[kIdOk].enabled);
        modal.OnCommand(kIdCancel, kButtonClicked);
    };
    EXPECT_EQ(platform.desktop.RunModal(noFile, 0), kIdCancel);
}

// A failed save leaves the file as it was, says so, and keeps the dialog open.
TEST_F(CustomFilePageTest, FailedSavesKeepTheFileAndTheDialog) {
    // The note line after the setting means the byte-for-byte check below also covers text that is
    // not a setting.
    const std::string original = Base(1) + Section(1, "Kept", 3, 1, ink) + "; note\r\n";
    CustomFileEntry entry;
    CustomFilePage::SetNewSettingValues(entry);
    struct Case {
        const char* name;
        std::string content;
        std::function<void()> fault;
        int message;
    } cases[] = {
        {"read-only folder: the copy is refused", original, [&] { platform.files.failFromStep = 1; }, 50903},
        {"disk full while writing", original, [&] { platform.files.failFromStep = 4; }, 50903},
        {"file locked: the replace is refused", original, [&] { platform.files.failFromStep = 22; }, 50903},
        {"read-only file", original, [&] { platform.files.SetReadOnly(kFile, true); }, 50903},
        {"count unreadable", "[Base]\r\nModel=Calder LX9\r\n", [] {}, 50903},
        {"names unreadable", Base(2) + Section(1, "Kept", 3, 1, ink), [] {}, 50903},
        {"another model", Base(1, "Calder LX7"), [] {}, 50900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.desktop.messages.clear();
        platform.files.Write(kFile, c.content);
        // steps is reset before the fault is armed, so failFromStep counts the file operations of
        // this save alone.
        platform.files.steps = 0;
        c.fault();
        SaveCustomFileDialog save(test.context, kFile, entry);
        bool open = false;
        platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog& on) {
            on.SetText(IDC_SAVE_CUSTOM_FILE_NAME, "New");
            modal.OnCommand(kIdOk, kButtonClicked);
            // Read right after OK: the dialog must not have ended.
            open = !on.ended;
        };
        platform.desktop.RunModal(save, 0);
        // Faults are cleared after the save so the next case can write its content.
        platform.files.failFromStep = 0;
        platform.files.SetReadOnly(kFile, false);
        EXPECT_TRUE(open);
        // Most cases show 50903; the file from another model shows 50900.
        EXPECT_EQ(Messages(), std::vector<std::string>{Text(c.message)});
        // The file keeps exactly its old content, and no temporary file is left next to it.
        EXPECT_EQ(platform.files.Read(kFile), c.content);
        EXPECT_FALSE(platform.files.Exists(std::string(kFile) + ".tmp~"));
    }
    // None of the failed saves stored a save folder.
    EXPECT_EQ(ReadSavePath(platform.registry), "");
}

// A stored setting that cannot be read when chosen (the file changed since it was
// listed): the setting shown stays chosen, on screen and in what Save saves.
TEST_F(CustomFilePageTest, AnUnreadableSettingLeavesTheOneShown) {
    Open();
    OpenFile(Base(2) + Section(1, "Gloss", 3, 1, ink) + Section(2, "Second", 3, 1, ink));
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 1);
    // The file is rewritten after its list was read, so setting 2 now has a name only.
    platform.files.Write(kFile, Base(2) + Section(1, "Gloss", 3, 1, ink) + "[Media02]\r\nCustomName=Second\r\n");
    // Choosing it shows 50901 and puts the selection back on 1, while the entry and the controls
    // keep Gloss's values.
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(50901)});
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_NAME_LIST), 1);
    const CustomFileEntry& entry = page->Entry();
    EXPECT_EQ(std::tie(entry.name, entry.mediaKey, entry.Mode, entry.Density, entry.Forward, entry.Paperthick,
                       entry.Platen, entry.Roller),
              std::make_tuple(std::string("Gloss"), 110, 3, -20, 35, 2, 4, 3));
    EXPECT_EQ(Adjust().GetText(IDC_CUSTOM_FILE_DENSITY_VALUE), "-20");
    EXPECT_EQ(dialog.GetText(IDC_CUSTOM_FILE_THICKNESS), "2");
    // The save dialog offers the name of the setting still shown.
    platform.desktop.whileModal = [&](DialogPage&, fakes::FakeDialog& on) {
        EXPECT_EQ(on.GetText(IDC_SAVE_CUSTOM_FILE_NAME), "Gloss");
    };
    page->OnCommand(IDC_CUSTOM_FILE_SAVE, kButtonClicked);
}

// A stored setting whose values the page does not offer shows them as the file holds
// them and keeps them in the page's entry: a save writes back what was read.
TEST_F(CustomFilePageTest, ValuesThePageDoesNotOfferShowAsStored) {
    Open();
    // Values outside what the controls offer: thickness 30, Platen 9, Density -80, Forward 100,
    // PaperCut -1, Roller 7 and Paperdraw -9.
    OpenFile(Base(1) + Section(1, "Wide", 3, 1, ink,
                               "Mode=3\r\nDensity=-80\r\nForward=100\r\nDrytime=7\r\nPaperthick=30\r\n"
                               "Paperdraw=-9\r\nPaperCut=-1\r\nPlaten=9\r\nRoller=7\r\n"));
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 1);
    EXPECT_TRUE(Messages().empty());
    // The edits show the stored numbers, the sliders stop at their ends (-50 and 70), the lists
    // have no selection, and the level slider shows 4 for Paperdraw -9.
    EXPECT_EQ(dialog.GetText(IDC_CUSTOM_FILE_THICKNESS), "30");
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_PLATEN_LIST), -1);
    EXPECT_EQ(Adjust().GetText(IDC_CUSTOM_FILE_DENSITY_VALUE), "-80");
    EXPECT_EQ(Adjust().SliderPosition(IDC_CUSTOM_FILE_DENSITY_SLIDER), -50);
    EXPECT_EQ(Adjust().GetText(IDC_CUSTOM_FILE_FEED_VALUE), "100");
    EXPECT_EQ(Adjust().SliderPosition(IDC_CUSTOM_FILE_FEED_SLIDER), 70);
    EXPECT_EQ(Adjust().GetText(IDC_CUSTOM_FILE_DRYING_VALUE), "7");
    EXPECT_EQ(Handling().Selection(IDC_CUSTOM_FILE_CUT_LIST), -1);
    EXPECT_EQ(Handling().Selection(IDC_CUSTOM_FILE_ROLLER_LIST), -1);
    EXPECT_EQ(Handling().SliderPosition(IDC_CUSTOM_FILE_LEVEL_SLIDER), 4);
    // The entry keeps the values as they were read, not as the controls show them.
    const CustomFileEntry& entry = page->Entry();
    EXPECT_EQ(std::tie(entry.Density, entry.Forward, entry.Drytime, entry.Paperthick, entry.Paperdraw, entry.PaperCut,
                       entry.Platen, entry.Roller),
              std::make_tuple(-80, 100, 7, 30, -9, -1, 9, 7));

    // Saved under a new name as setting 2, the values come back unchanged.
    const CustomFileEntry saved = SaveAndReadBack("Wide 2", 2);
    EXPECT_EQ(std::tie(saved.Density, saved.Forward, saved.Paperthick, saved.Paperdraw, saved.PaperCut, saved.Platen,
                       saved.Roller),
              std::make_tuple(-80, 100, 30, -9, -1, 9, 7));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CustomFilePageTest, SavingFromThePage) {
    Open();
    OpenFile(Base(1) + Section(1, "Gloss", 3, 1, ink));
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 1);
    // Density is typed as 15 on the adjust tab before saving.
    Type(Adjust(), IDC_CUSTOM_FILE_DENSITY_VALUE, "15", true);

    // Into the open file under a new name: appended, listed, and the page starts anew.
    const CustomFileEntry saved =
        SaveAndReadBack("Gloss 2", 2, [](fakes::FakeDialog& on) { EXPECT_EQ(on.GetText(IDC_SAVE_CUSTOM_FILE_NAME), "Gloss"); });
    CustomFile file(platform.files, kDriverName);
    ASSERT_EQ(file.Open(kFile), 0);
    // The saved setting keeps its ID, SID and Mode, and takes the typed Density and the driver's
    // ink mode.
    EXPECT_EQ(std::tie(saved.name, saved.ID, saved.SID, saved.Mode, saved.Density, saved.InkMode),
              std::make_tuple(std::string("Gloss 2"), 3, 1, 3, 15, ink));
    std::string hres;
    // Hres is written for the setting as the media table's value for media 110 at mode 3.
    ASSERT_EQ(file.ReadValue("Media02", "Hres", hres), 0);
    EXPECT_EQ(hres, std::to_string(media.HresOf(110, 3)));
    // The new setting is listed as item 2, and the page goes back to a new setting with Density 0.
    EXPECT_EQ(Data(dialog, IDC_CUSTOM_FILE_NAME_LIST), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_NAME_LIST), 0);
    EXPECT_EQ(page->Entry().Density, 0);

    // Into another file chosen with Browse: a new setting, the open file's list stays.
    Choose(dialog, IDC_CUSTOM_FILE_NAME_LIST, 2);
    // The queued answer for the save prompt that the dialog's Browse opens.
    platform.desktop.saveChoices.push_back(std::string("C:\\Papers\\Elsewhere.CPX"));
    platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog& on) {
        modal.OnCommand(IDC_SAVE_CUSTOM_FILE_BROWSE, kButtonClicked);
        EXPECT_EQ(on.GetText(IDC_SAVE_CUSTOM_FILE_FILE_NAME), "Elsewhere.CPX");
        modal.OnCommand(kIdOk, kButtonClicked);
    };
    page->OnCommand(IDC_CUSTOM_FILE_SAVE, kButtonClicked);
    EXPECT_EQ(platform.desktop.saveRequests.back().defaultExtension, "CPX");
    CustomFile other(platform.files, kDriverName);
    ASSERT_EQ(other.Open("C:\\Papers\\Elsewhere.CPX"), 0);
    EXPECT_EQ(other.MediaCount(), 1);
    // The other file gets one setting, while the page keeps kFile and its list.
    EXPECT_EQ(page->CurrentFile(), kFile);
    EXPECT_EQ(Data(dialog, IDC_CUSTOM_FILE_NAME_LIST), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(dialog.Selection(IDC_CUSTOM_FILE_NAME_LIST), 0);
    EXPECT_EQ(page->Entry().name, "");
    EXPECT_TRUE(Messages().empty());
}

// The media list follows the driver's configuration: restricted media types turn grey
// in quality class 2 after the page setup, and back again.
TEST_F(CustomFilePageTest, MediaMarksFollowTheDriver) {
    Open();
    struct Step {
        std::int32_t qualityWord;
        std::vector<std::int32_t> data;
    } steps[] = {
        {256, {101, 110, 122, 130}},
        {7, {101, 110, Marked(122), Marked(130)}},
        {4, {101, 110, 122, 130}},
    };
    // Each step sets the fake driver's quality word and sends PrintSettingsChanged. With 7, media
    // 122 and 130 are marked; with 256 and with 4, none are.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.qualityWord);
        Driver().qualityWord = step.qualityWord;
        page->OnPageEvent(PageEvent::PrintSettingsChanged);
        EXPECT_EQ(Data(dialog, IDC_CUSTOM_FILE_MEDIA_LIST), step.data);
    }
}

TEST_F(CustomFilePageTest, ReviewSequence) {
    // With this launch mode, activation alone shows the page's messages in this order: all of them
    // warnings except 50904, which is information.
    Open(LaunchMode::UiReview);
    std::vector<std::pair<std::string, MessageIcon>> shown;
    for (const auto& m : platform.desktop.messages) shown.push_back({m.text, m.icon});
    std::vector<std::pair<std::string, MessageIcon>> expected;
    for (const auto& [id, icon] : std::initializer_list<std::pair<int, MessageIcon>>{
             {50901, MessageIcon::Warning}, {50900, MessageIcon::Warning}, {50902, MessageIcon::Warning},
             {50903, MessageIcon::Warning}, {50950, MessageIcon::Warning}, {50951, MessageIcon::Warning},
             {50952, MessageIcon::Warning}, {50953, MessageIcon::Warning}, {50954, MessageIcon::Warning},
             {50904, MessageIcon::Information}})
        expected.push_back({Text(id), icon});
    EXPECT_EQ(shown, expected);
    // The third message, 50902, asks with Yes and No buttons, like the overwrite question in
    // SaveDialogRules.
    EXPECT_EQ(platform.desktop.messages[2].buttons, MessageButtons::YesNo);
}

}  // namespace
}  // namespace trelwick
