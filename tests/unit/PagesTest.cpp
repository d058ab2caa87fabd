// The menu page and the head cleaning page, on the fakes with a scripted printer.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ServiceApp.h"
#include "base/SettingsStore.h"
#include "fakes/FakeLinkModule.h"
#include "link/LinkLibrary.h"
#include "link/MaintenanceHistory.h"
#include "maintenance/CleaningPage.h"
#include "ui/MainWindow.h"
#include "menu/MenuPage.h"
#include "resources/CleaningPageIds.h"
#include "resources/MenuPageIds.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using fakes::InkRecord;
using fakes::StateRecord;
using fakes::StatusReply;

// Erasing this key or its ZELKA Calder LX9 subkey is what the 905 refusals arrange.
const std::string kDriverKey = "HKLM\\Software\\ZELKA\\HLX3\\Driver";

// A running application: settings installed, printers in the spooler, the link library
// playing a printer, the main window up on the menu page.
class PagesTest : public ::testing::Test {
protected:
    // Three spooler printers: one on another driver, two on the Calder driver. The registry
    // carries each key down to the driver's model subkey. The fake link is bound to printer, so a
    // test may script printer after SetUp.
    void SetUp() override {
        platform.InstallSettings();
        platform.spooler.printers = {{"Office Laser", "Wine PostScript Driver", "OFFICE:"},
                                     {"Calder LX9 Network", "ZELKA Calder LX9", "LX9NET:"},
                                     {"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}};
        platform.registry.keys = {"HKLM\\Software", "HKLM\\Software\\ZELKA", "HKLM\\Software\\ZELKA\\HLX3", kDriverKey,
                                  kDriverKey + "\\ZELKA Calder LX9"};
        fakes::InstallFakeLink(platform.modules, printer);
        platform.desktop.templateControls[IDD_MENU_PAGE] = {
            IDC_PRINTER_COMBO, IDC_PRINTER_LABEL, IDC_MENU_SEPARATOR, IDC_PAGE_HELP, IDC_OPEN_AUTO_ADJUST, IDC_OPEN_CLEANING, IDC_OPEN_PAPER_REGISTER, IDC_OPEN_PAPER_CALL, IDC_OPEN_CUSTOM_FILE, IDC_OPEN_STATUS, IDC_OPEN_FIRMWARE, IDC_OPEN_BI_ALIGN, IDC_OPEN_UNI_ALIGN, IDC_TITLE_AUTO_ADJUST, IDC_TITLE_CLEANING, IDC_TITLE_PAPER_REGISTER, IDC_TITLE_PAPER_CALL, IDC_TITLE_CUSTOM_FILE, IDC_TITLE_STATUS, IDC_TITLE_FIRMWARE, IDC_TITLE_BI_ALIGN, IDC_TITLE_UNI_ALIGN, IDC_ABOUT_AUTO_ADJUST, IDC_ABOUT_CLEANING, IDC_ABOUT_PAPER_REGISTER, IDC_ABOUT_PAPER_CALL, IDC_ABOUT_CUSTOM_FILE, IDC_ABOUT_STATUS, IDC_ABOUT_FIRMWARE, IDC_ABOUT_BI_ALIGN, IDC_ABOUT_UNI_ALIGN};
    }
    void Start(bool review = false) {
        if (review) platform.WriteSetting("Setting_Launch.ini", "Ope=U\n");
        // Runs while the main window is modal. It keeps the main window and its dialog for the
        // helpers, then runs the test callback.
        platform.desktop.whileModal = [this](DialogPage& page, fakes::FakeDialog& dialog) {
            main = static_cast<MainWindow*>(&page);
            mainDialog = &dialog;
            if (test) test();
        };
        // The application is a local, so application, main and the page helpers are meaningful
        // only inside the callback; application is reset after Run.
        ServiceApp app(platform.Get());
        application = &app;
        app.Run();
        application = nullptr;
    }
    // Casts the main window's menu page; valid only while the application runs.
    MenuPage& Menu() { return *static_cast<MenuPage*>(main->Page(PageId::Menu)); }
    CleaningPage& Cleaning() { return *static_cast<CleaningPage*>(main->Page(PageId::Cleaning)); }
    // Maps a page's window handle to the fake dialog the desktop made for it.
    fakes::FakeDialog& PageDialog(PageId page) { return *platform.desktop.modeless.at(main->Page(page)->Window()).second; }
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& message : platform.desktop.messages) texts.push_back(message.text);
        return texts;
    }
    // Text ids resolve through the running application's catalogue.
    std::string Text(int id) { return application->Catalog().GetText(id); }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    ServiceApp* application = nullptr;
    MainWindow* main = nullptr;
    fakes::FakeDialog* mainDialog = nullptr;
    // Each test assigns this before Start; the modal hook calls it.
    std::function<void()> test;
};

// Only the two Calder printers are listed, and their item data is the spooler index, so the first
// entry holds 1 because Office Laser is index 0. The remembered Local printer is selected as entry
// 1.
TEST_F(PagesTest, MenuListsServedPrintersAndOpensTheRememberedOne) {
    SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
        .WriteString(kSettingsSection, "SelectPrinter", "Calder LX9 Local");
    test = [&] {
        fakes::FakeDialog& menu = PageDialog(PageId::Menu);
        ASSERT_EQ(menu.items[IDC_PRINTER_COMBO].size(), 2u);
        EXPECT_EQ(menu.items[IDC_PRINTER_COMBO][0].text, "Calder LX9 Network");
        EXPECT_EQ(menu.items[IDC_PRINTER_COMBO][0].data, 1);  // the record's index
        EXPECT_EQ(menu.items[IDC_PRINTER_COMBO][1].text, "Calder LX9 Local");
        EXPECT_EQ(menu.selection[IDC_PRINTER_COMBO], 1);
        EXPECT_EQ(menu.controls[IDC_TITLE_AUTO_ADJUST].rect, (Rect{67, 47, 300, 66}));
        EXPECT_EQ(menu.controls[IDC_ABOUT_AUTO_ADJUST].rect, (Rect{67, 67, 300, 107}));
        EXPECT_EQ(menu.controls[IDC_OPEN_UNI_ALIGN].rect, (Rect{305, 231, 345, 271}));
        EXPECT_EQ(menu.controls[IDC_ABOUT_UNI_ALIGN].rect, (Rect{357, 250, 590, 290}));
        EXPECT_EQ(menu.controls[IDC_PRINTER_LABEL].text, Text(2));
        EXPECT_EQ(menu.buttonBitmaps.size(), 9u);
        EXPECT_EQ(menu.focus, IDC_PRINTER_COMBO);
    };
    Start();
    // A listed remembered printer opens with no message box.
    EXPECT_TRUE(platform.desktop.messages.empty());

    // A remembered printer that is gone opens on the first; so does one of another driver.
    for (const char* remembered : {"Gone", "Office Laser"}) {
        SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
            .WriteString(kSettingsSection, "SelectPrinter", remembered);
        // Neither Gone nor Office Laser is an entry in the combo, so the selection falls back to
        // 0.
        test = [&] { EXPECT_EQ(PageDialog(PageId::Menu).selection[IDC_PRINTER_COMBO], 0); };
        Start();
    }
}

// Entry 1 passes the checks for the cleaning button. The page switches to 2, and the selection
// takes the spooler's port and the stored document properties.
TEST_F(PagesTest, FunctionButtonChecksAndOpensThePage) {
    platform.spooler.devModes["Calder LX9 Local"] = {1, 2, 3};
    test = [&] {
        fakes::FakeDialog& menu = PageDialog(PageId::Menu);
        menu.Select(IDC_PRINTER_COMBO, 1);
        Menu().OnCommand(IDC_OPEN_CLEANING, kButtonClicked);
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
    // After a successful choice the printer name is stored for the next start.
    EXPECT_EQ(SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
                  .ReadString(kSettingsSection, "SelectPrinter"),
              "Calder LX9 Local");
}

// Driver keys missing give 905. A wrong model, a failing device id read or an absent link library
// give 906. Each refusal keeps page 0 and shows exactly one error box.
TEST_F(PagesTest, FunctionButtonRefusals) {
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
            Menu().OnCommand(IDC_OPEN_AUTO_ADJUST, kButtonClicked);
            EXPECT_EQ(main->CurrentPage(), 0);
            ASSERT_EQ(platform.desktop.messages.size(), 1u);
            EXPECT_EQ(platform.desktop.messages[0].text, Text(c.text));
            EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Error);
        };
        Start();
        // A refusal stores no printer choice.
        EXPECT_EQ(SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey)
                      .ReadString(kSettingsSection, "SelectPrinter"),
                  "");
        // Back to a printer that passes.
        SetUp();
        // Resets the scripted printer after SetUp and reinstalls the fake link that the last case
        // removed. Old boxes are cleared so the next case sees only its own.
        printer = {};
        fakes::InstallFakeLink(platform.modules, printer);
        platform.desktop.messages.clear();
    }
}

TEST_F(PagesTest, ReviewModeSkipsTheChecks) {
    // Both the empty registry and the wrong model would refuse outside review.
    platform.registry.keys.clear();
    printer.deviceId = "DES:Other;";
    test = [&] {
        // Clears the menu page's own review boxes before the button press.
        platform.desktop.messages.clear();  // the menu page's review
        Menu().OnCommand(IDC_OPEN_CLEANING, kButtonClicked);
        EXPECT_EQ(main->CurrentPage(), 2);
    };
    Start(true);
    // The cleaning page's review, in its order.
    ASSERT_EQ(platform.desktop.messages.size(), 5u);
    // application is null once Run returns, so a fresh ServiceApp on the same platform provides
    // the texts.
    ServiceApp texts(platform.Get());
    const int ids[] = {20900, 20901, 20902, 20903, 20904};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(platform.desktop.messages[i].text, texts.Catalog().GetText(ids[i]));
    const MessageIcon icons[] = {MessageIcon::Information, MessageIcon::Warning, MessageIcon::Information,
                                 MessageIcon::Warning, MessageIcon::Warning};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(platform.desktop.messages[i].icon, icons[i]);
}

// Adds helpers that reach the cleaning page on the local printer and collect what was spooled.
class CleaningPageTest : public PagesTest {
protected:
    // Opens the cleaning page for the local printer, then runs the check.
    void OnCleaningPage(std::function<void()> check, bool review = false) {
        // Chooses entry 1, the Local printer, and opens the cleaning page. It asserts page 2 was
        // reached, then clears the boxes so check sees only those its own actions raise.
        test = [this, check] {
            PageDialog(PageId::Menu).Select(IDC_PRINTER_COMBO, 1);
            Menu().OnCommand(IDC_OPEN_CLEANING, kButtonClicked);
            ASSERT_EQ(main->CurrentPage(), 2);
            platform.desktop.messages.clear();
            check();
        };
        Start(review);
    }
    // Every spooled document must be a raw command named TRLW Command for the Local printer; only
    // the bytes are returned, in spool order.
    std::vector<Bytes> Spooled() {
        std::vector<Bytes> documents;
        for (const auto& document : platform.spooler.documents) {
            EXPECT_EQ(document.name, "TRLW Command");
            EXPECT_EQ(document.printer, "Calder LX9 Local");
            documents.push_back(document.bytes);
        }
        return documents;
    }
};

// Ending the main dialog with OK while the cleaning page is current must send that page its leave
// event.
TEST_F(CleaningPageTest, ClosingTheProgramLeavesTheCurrentPageWhileItExists) {
    Handle cleaningWindow = 0;
    OnCleaningPage([&] {
        cleaningWindow = main->Page(PageId::Cleaning)->Window();
        // Events from opening the page are dropped, so the last recorded event is the one closing
        // causes.
        platform.desktop.pageEvents.clear();
        mainDialog->End(kIdOk);
    });
    // The page heard the leave message while its window was still there to take it.
    ASSERT_FALSE(platform.desktop.pageEvents.empty());
    EXPECT_EQ(platform.desktop.pageEvents.back(), std::make_pair(cleaningWindow, PageEvent::Leave));
}

// Shared opening of both commands, 15 bytes long.
const Bytes kEnter = {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
// Adds four parts of 6, 6, 4 and 5 bytes to the 15-byte opening, giving 36 bytes.
const Bytes kNozzleCheck = Join({kEnter, {'N', 'C', 2, 0, 0, 0}, {'V', 'I', 2, 0, 0, 1}, {0x1B, 0, 0, 0},
                                 {0x0D, 0x0A, 0x0C, 0x1B, 0x40}});
// Adds 6 and 4 bytes to the 15-byte opening, giving 25 bytes, the size the spool failure log
// reports.
const Bytes kCleaning = Join({kEnter, {'C', 'H', 2, 0, 0, 0x10}, {0x1B, 0, 0, 0}});

// The nozzle check spools one document and reports text 20902 as information. The box appears at
// least 3000 ms on the fake clock after the press, with the wait cursor on during the pause and
// off after.
TEST_F(CleaningPageTest, NozzleCheckReportsAfterThePause) {
    OnCleaningPage([&] {
        const std::uint64_t pressed = platform.clock.now;
        Cleaning().OnCommand(IDC_NOZZLE_CHECK, kButtonClicked);
        ASSERT_EQ(Spooled(), std::vector<Bytes>{kNozzleCheck});
        EXPECT_EQ(kNozzleCheck.size(), 36u);
        ASSERT_EQ(platform.desktop.messages.size(), 1u);
        EXPECT_EQ(platform.desktop.messages[0].text, Text(20902));
        EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Information);
        EXPECT_GE(platform.desktop.messages[0].atMs - pressed, 3000u);
        EXPECT_EQ(platform.desktop.waitCursor, (std::vector<bool>{true, false}));
    });
}

// The cases place the ink limit between 25 and 26 and the tank limit between 12 and 13 in record
// 13. When both are low, the ink text 20903 is shown. A status with neither block lets the
// cleaning go out.
TEST_F(CleaningPageTest, CleaningStatusTests) {
    struct Case {
        const char* name;
        std::vector<fakes::StatusRecord> status;
        int text;  // 20900 when the cleaning goes out
    } cases[] = {
        {"ink at 26", {StateRecord(4), InkRecord({80, 26, 80, 80}), {13, {13}}}, 20900},
        {"ink at 25", {StateRecord(4), InkRecord({80, 25, 80, 80}), {13, {13}}}, 20903},
        {"tank at 12", {StateRecord(4), InkRecord({80, 80, 80, 80}), {13, {12}}}, 20904},
        {"both low", {StateRecord(4), InkRecord({10, 80, 80, 80}), {13, {0}}}, 20903},
        {"no such fields", {StateRecord(4)}, 20900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captures c by reference, so each loop pass scripts its own status reply.
        printer.status = [&] { return StatusReply(c.status); };
        // Documents from the previous case are dropped so Spooled sees only this case.
        platform.spooler.documents.clear();
        OnCleaningPage([&] {
            Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
            ASSERT_EQ(platform.desktop.messages.size(), 1u);
            EXPECT_EQ(platform.desktop.messages[0].text, Text(c.text));
            EXPECT_EQ(platform.desktop.messages[0].icon,
                      c.text == 20900 ? MessageIcon::Information : MessageIcon::Warning);
            // Only a cleaning that goes out spools kCleaning; a refusal spools nothing.
            EXPECT_EQ(Spooled(), c.text == 20900 ? std::vector<Bytes>{kCleaning} : std::vector<Bytes>{});
        });
    }
}

TEST_F(CleaningPageTest, PrinterNotReadyOrNotAnswering) {
    // State 2 on every read keeps the printer from becoming ready.
    printer.status = [] { return StatusReply({StateRecord(2)}); };  // busy all the time
    OnCleaningPage([&] {
        Cleaning().OnCommand(IDC_NOZZLE_CHECK, kButtonClicked);
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        // Each button gives up with one text 901 box and spools nothing.
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{Text(901), Text(901)}));
        EXPECT_TRUE(Spooled().empty());
    });
}

// Ready at the ready wait, but the status read for the ink levels comes without its
// block: nothing is known of the inks, so nothing is cleaned.
TEST_F(CleaningPageTest, AnUnreadableStatusRefusesTheCleaning) {
    OnCleaningPage([&] {
        int reads = 0;
        printer.status = [&reads] {
            // The first read reports ready. The second, for the ink levels, is a bare status
            // string with no record block.
            return ++reads == 1 ? StatusReply({StateRecord(4)}) : Bytes{'S', 'T', ':', '0', '4'};
        };
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        // Exactly two reads: the ready wait, then the ink read that fails.
        EXPECT_EQ(reads, 2);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{Text(901)}));
        EXPECT_TRUE(Spooled().empty());
    });
}

// The scripted status would refuse the cleaning (state 0, inks at 1), yet review spools both
// commands without reading status even once.
TEST_F(CleaningPageTest, ReviewModeSpoolsWithoutAskingThePrinter) {
    printer.status = [] { return StatusReply({StateRecord(0), InkRecord({1, 1, 1, 1})}); };
    OnCleaningPage(
        [&] {
            // Reads made while opening the page are zeroed so only the button presses count.
            printer.statusReads = 0;
            Cleaning().OnCommand(IDC_NOZZLE_CHECK, kButtonClicked);
            Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
            EXPECT_EQ(printer.statusReads, 0);
            EXPECT_EQ(Spooled(), (std::vector<Bytes>{kNozzleCheck, kCleaning}));
        },
        true);
}

// The status passes, but the spooler refuses to start the document, which ends as a text 901
// warning.
TEST_F(CleaningPageTest, SpoolFailureIsReported) {
    platform.spooler.failStartDocument = true;
    OnCleaningPage([&] {
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        ASSERT_EQ(platform.desktop.messages.size(), 1u);
        EXPECT_EQ(platform.desktop.messages[0].text, Text(901));
        EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Warning);
        // The log tells what went out and how it ended.
        const std::vector<std::string>& log = platform.log.lines;
        ASSERT_GE(log.size(), 2u);
        // 25 bytes is the size of kCleaning.
        EXPECT_EQ(log[log.size() - 2], "raw document to \"Calder LX9 Local\": 25 bytes, refused by the spooler");
        EXPECT_EQ(log.back(), "page 2: message 901 (warning)");
    });
}

// Each operation appends one record to the maintenance history under the log folder. The record
// holds the printer, operation, result, the four ink levels, the tank value and the source.
TEST_F(CleaningPageTest, EveryOperationIsRecordedInTheMaintenanceHistory) {
    platform.log.folder = "C:\\Logs";
    // The log file is created empty in the folder that the history is then read from.
    platform.files.Write("C:\\Logs\\Trelwick2.log", "");
    printer.status = [] { return StatusReply({StateRecord(4), InkRecord({80, 25, 70, 60}), {13, {40}}}); };
    OnCleaningPage([&] {
        Cleaning().OnCommand(IDC_NOZZLE_CHECK, kButtonClicked);
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
    });
    const std::vector<MaintenanceRecord> records = MaintenanceHistory(platform.files, "C:\\Logs").Read();
    ASSERT_EQ(records.size(), 2u);
    // The four levels 80, 25, 70 and 60 come from the scripted ink record, in order.
    const std::vector<InkLevel> inks = {{0, 1, 80}, {1, 2, 25}, {2, 3, 70}, {3, 4, 60}};
    for (const auto& [record, operation, result] :
         {std::tuple(records[0], "nozzle-check", "done"), std::tuple(records[1], "clean", "ink-low")}) {
        EXPECT_EQ(record.printer, "Calder LX9 Local");
        EXPECT_EQ(record.operation, operation);
        EXPECT_EQ(record.result, result);
        EXPECT_EQ(record.inks, inks);
        EXPECT_EQ(record.tank, 40);
        EXPECT_EQ(record.source, "window");
    }
}

}  // namespace
}  // namespace trelwick
