/*
 * Drives the cleaning page of the main window against the test platform's printer, spooler,
 * desktop, locks and log. Each test first sets the printer's status replies or the platform's
 * state, then OnCleaningPage opens the page from the menu and runs its check inside Start, so the
 * page is live while its buttons are pressed. Spooled collects what the buttons sent and checks
 * that every document went to the local printer under the command document name. Results are read
 * back from the messages shown, the spooled bytes, the log lines and the maintenance history kept
 * in the log folder.
 */
#include "PagesFixture.h"
#include "CommandBytes.h"
#include "base/SharedLocks.h"

namespace trelwick {
namespace {

class CleaningPageTest : public PagesTest {
protected:
    // Opens the cleaning page for the local printer, then runs the check.
    void OnCleaningPage(std::function<void()> check, bool review = false) {
        // The check runs from inside the program's run, after the menu has picked the second entry
        // of the printer combo and opened the cleaning page. Messages shown on the way there are
        // cleared, so each check sees only what its own buttons produced.
        test = [this, check] {
            PageDialog(PageId::Menu).Select(IDC_MENU_PRINTER_COMBO, 1);
            Menu().OnCommand(IDC_MENU_OPEN_CLEANING, kButtonClicked);
            ASSERT_EQ(main->CurrentPage(), 2);
            platform.desktop.messages.clear();
            check();
        };
        // Start runs test; with review set, the program runs in review mode, where the buttons
        // spool without asking the printer.
        Start(review);
    }
    // Every spooled document must carry the command name and the local printer; the bytes are
    // returned in spool order for comparison with the literal sequences.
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

TEST_F(CleaningPageTest, ClosingTheProgramLeavesTheCurrentPageWhileItExists) {
    Handle cleaningWindow = 0;
    OnCleaningPage([&] {
        cleaningWindow = main->Page(PageId::Cleaning)->Window();
        platform.desktop.pageEvents.clear();
        // Ending the main dialog from inside the check closes the program while the cleaning page
        // is current.
        mainDialog->End(kIdOk);
    });
    // The page heard the leave message while its window was still there to take it.
    ASSERT_FALSE(platform.desktop.pageEvents.empty());
    // The last page event must be Leave for the window saved above, which shows the leave reached
    // the cleaning window while it still existed.
    EXPECT_EQ(platform.desktop.pageEvents.back(), std::make_pair(cleaningWindow, PageEvent::Leave));
}

TEST_F(CleaningPageTest, NozzleCheckReportsAfterThePause) {
    OnCleaningPage([&] {
        // Clock time at the press; the message's time stamp must come at least 3000 ms later,
        // because the report waits out a pause after the nozzle check spools.
        const std::uint64_t pressed = platform.clock.now;
        Cleaning().OnCommand(IDC_CLEANING_NOZZLE_CHECK, kButtonClicked);
        ASSERT_EQ(Spooled(), std::vector<Bytes>{kNozzleCheck});
        EXPECT_EQ(kNozzleCheck.size(), 36u);
        ASSERT_EQ(platform.desktop.messages.size(), 1u);
        EXPECT_EQ(platform.desktop.messages[0].text, Text(20902));
        EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Information);
        EXPECT_GE(platform.desktop.messages[0].atMs - pressed, 3000u);
        // The wait cursor is shown once and taken down once around the operation.
        EXPECT_EQ(platform.desktop.waitCursor, (std::vector<bool>{true, false}));
    });
}

TEST_F(CleaningPageTest, CleaningStatusTests) {
    // Ink at 26 still lets the cleaning go out while 25 warns with 20903; type 13 at 12 warns with
    // 20904 while 13 does not; with both low, 20903 is the one shown; a status without either
    // record lets the cleaning go out.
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
        // The status lambda captures c by reference, so each case's records are what the page
        // reads; the spooler is emptied first so Spooled sees only this case's document.
        printer.status = [&] { return StatusReply(c.status); };
        platform.spooler.documents.clear();
        OnCleaningPage([&] {
            Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
            ASSERT_EQ(platform.desktop.messages.size(), 1u);
            EXPECT_EQ(platform.desktop.messages[0].text, Text(c.text));
            EXPECT_EQ(platform.desktop.messages[0].icon,
                      c.text == 20900 ? MessageIcon::Information : MessageIcon::Warning);
            EXPECT_EQ(Spooled(), c.text == 20900 ? std::vector<Bytes>{kCleaning} : std::vector<Bytes>{});
        });
    }
}

TEST_F(CleaningPageTest, PrinterNotReadyOrNotAnswering) {
    // State 2 on every read, so the ready wait never sees ready; both buttons end with message 901
    // and no document.
    printer.status = [] { return StatusReply({StateRecord(2)}); };  // busy all the time
    OnCleaningPage([&] {
        Cleaning().OnCommand(IDC_CLEANING_NOZZLE_CHECK, kButtonClicked);
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{Text(901), Text(901)}));
        EXPECT_TRUE(Spooled().empty());
    });
}

// One maintenance operation per printer across programs: while a console run or a
// scheduled task holds the printer, both buttons say it is not ready at once, without
// asking the printer or sending anything; otherwise the page holds the printer from its
// ready wait to the end of the operation.
TEST_F(CleaningPageTest, APrinterAnotherProgramWorksOnIsNotReady) {
    // A log file in C:\Logs gives the program its log folder, and the maintenance history read at
    // the end is kept in that same folder.
    platform.log.folder = "C:\\Logs";
    platform.files.Write("C:\\Logs\\Trelwick2.log", "");
    const std::string lock = PrinterLockName("Calder LX9 Local");
    OnCleaningPage([&] {
        // Another program holds this printer's lock for the first half of the check.
        platform.locks.heldElsewhere.insert(lock);
        printer.statusReads = 0;
        const std::uint64_t pressed = platform.clock.now;
        Cleaning().OnCommand(IDC_CLEANING_NOZZLE_CHECK, kButtonClicked);
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{Text(901), Text(901)}));
        EXPECT_EQ(platform.desktop.messages[1].icon, MessageIcon::Warning);
        // Both messages come in under a second with no status read, so the lock is checked before
        // the ready wait starts.
        EXPECT_LT(platform.desktop.messages[1].atMs - pressed, 1000u);
        EXPECT_EQ(printer.statusReads, 0);
        EXPECT_TRUE(Spooled().empty());
        // Each refused press writes one log line naming the other program's maintenance.
        EXPECT_EQ(platform.log.With("is busy with another program's maintenance").size(), 2u);

        platform.locks.heldElsewhere.clear();
        bool heldWhileAsked = false;
        // Once the lock is free, each status read records whether the lock is held at that moment;
        // it must be, and no lock may remain held after the cleaning ends.
        printer.status = [&] {
            heldWhileAsked = platform.locks.IsHeld(lock);
            return StatusReply({StateRecord(4)});
        };
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        EXPECT_TRUE(heldWhileAsked);
        EXPECT_TRUE(platform.locks.held.empty());
        EXPECT_EQ(Spooled(), std::vector<Bytes>{kCleaning});
    });
    // Three records in press order: the two refused presses as busy, then the cleaning that went
    // out as done.
    const std::vector<MaintenanceRecord> records = MaintenanceHistory(platform.files, platform.locks, "C:\\Logs").Read();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].result, "busy");
    EXPECT_EQ(records[1].operation, "clean");
    EXPECT_EQ(records[1].result, "busy");
    EXPECT_EQ(records[2].result, "done");
}

// Ready at the ready wait, but the status read for the ink levels comes without CR LF:
// the read is done and carries no level fields, so the cleaning goes on.
TEST_F(CleaningPageTest, AStatusWithoutItsBlockLetsTheCleaningGoOn) {
    OnCleaningPage([&] {
        int reads = 0;
        printer.status = [&reads] {
            // The first read, in the ready wait, is ready with a block; the second, for the ink
            // levels, is the header alone without CR LF.
            const Bytes ready = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 0x04, 0x00, 0x01, 0x02, 0x04, 0x00};
            return ++reads == 1 ? ready : Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2'};
        };
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        // Two reads in all; the second brought no level fields, so no ink warning stands in the
        // way and message 20900 follows.
        EXPECT_EQ(reads, 2);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{Text(20900)}));
        EXPECT_EQ(Spooled(), std::vector<Bytes>{kCleaning});
    });
}

TEST_F(CleaningPageTest, ReviewModeSpoolsWithoutAskingThePrinter) {
    // A status in error with every ink at 1 is set, yet in review mode no status is read and both
    // documents spool in press order.
    printer.status = [] { return StatusReply({StateRecord(0), InkRecord({1, 1, 1, 1})}); };
    OnCleaningPage(
        [&] {
            printer.statusReads = 0;
            Cleaning().OnCommand(IDC_CLEANING_NOZZLE_CHECK, kButtonClicked);
            Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
            EXPECT_EQ(printer.statusReads, 0);
            EXPECT_EQ(Spooled(), (std::vector<Bytes>{kNozzleCheck, kCleaning}));
        },
        true);
}

TEST_F(CleaningPageTest, SpoolFailureIsReported) {
    // The spooler refuses to start any document.
    platform.spooler.failStartDocument = true;
    OnCleaningPage([&] {
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
        ASSERT_EQ(platform.desktop.messages.size(), 1u);
        EXPECT_EQ(platform.desktop.messages[0].text, Text(901));
        EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Warning);
        // The log tells what went out and how it ended.
        const std::vector<std::string>& log = platform.log.lines;
        ASSERT_GE(log.size(), 2u);
        // The 25 bytes are the size of kCleaning: 15 for kEnter, 6 for the cleaning command and 4
        // for kExit. The last line records the warning message on page 2.
        EXPECT_EQ(log[log.size() - 2],
                  "raw document to \"Calder LX9 Local\": 25 bytes, refused by the spooler (document not started)");
        EXPECT_EQ(log.back(), "page 2: message 901 (warning)");
    });
}

TEST_F(CleaningPageTest, EveryOperationIsRecordedInTheMaintenanceHistory) {
    platform.log.folder = "C:\\Logs";
    platform.files.Write("C:\\Logs\\Trelwick2.log", "");
    // Ink at 25 and type 13 at 40: the nozzle check is recorded as done and the cleaning as
    // ink-low, both with the same four levels and tank value from this status.
    printer.status = [] { return StatusReply({StateRecord(4), InkRecord({80, 25, 70, 60}), {13, {40}}}); };
    OnCleaningPage([&] {
        Cleaning().OnCommand(IDC_CLEANING_NOZZLE_CHECK, kButtonClicked);
        Cleaning().OnCommand(IDC_CLEANING, kButtonClicked);
    });
    const std::vector<MaintenanceRecord> records = MaintenanceHistory(platform.files, platform.locks, "C:\\Logs").Read();
    ASSERT_EQ(records.size(), 2u);
    // Each level as three numbers, the last being the level the status gave for that column.
    const std::vector<InkLevel> inks = {{0, 1, 80}, {1, 2, 25}, {2, 3, 70}, {3, 4, 60}};
    for (const auto& [record, operation, result] :
         {std::tuple(records[0], "nozzle-check", "done"), std::tuple(records[1], "clean", "ink-low")}) {
        EXPECT_EQ(record.printer, "Calder LX9 Local");
        EXPECT_EQ(record.operation, operation);
        EXPECT_EQ(record.result, result);
        EXPECT_EQ(record.inks, inks);
        EXPECT_EQ(record.tank, 40);
        // Presses made in the window are recorded with source window.
        EXPECT_EQ(record.source, "window");
    }
}

}  // namespace
}  // namespace trelwick
