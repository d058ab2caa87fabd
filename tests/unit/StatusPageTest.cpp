// The printer status page and its job information window, on the fakes with a scripted
// printer and the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>

#include "fakes/FakeLinkModule.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "paper/MaintenanceHistory.h"
#include "resources/JobInfoWindowIds.h"
#include "resources/MainWindowIds.h"
#include "resources/ProgressDialogIds.h"
#include "resources/StatusPageIds.h"
#include "status/HistoryText.h"
#include "status/JobInfo.h"
#include "status/LevelBars.h"
#include "status/StatusPage.h"
#include "ui/ProgressDialog.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;

// A job record as hexadecimal text: job number n, a document name, the rest fixed.
std::string Record(int n) {
    // 68 bytes make 136 hexadecimal characters; the not-hexadecimal reply case uses 136 'Z' to
    // match this length.
    std::vector<std::uint8_t> bytes(68, 0);
    // One byte holds the job number, so numbers above 255 would wrap.
    bytes[1] = static_cast<std::uint8_t>(n);
    bytes[3] = 1;
    bytes[4] = 2;
    const std::string document = "Document " + std::to_string(n);
    // The name starts at byte 23; "Document 9" is 10 characters and ends at byte 32, well clear of
    // the later fixed bytes.
    for (std::size_t i = 0; i < document.size(); ++i) bytes[23 + i] = static_cast<std::uint8_t>(document[i]);
    bytes[55] = 0x04, bytes[56] = 0xD2;  // 1.234
    bytes[61] = 26, bytes[62] = 5, bytes[63] = 17;
    std::string text;
    char pair[3];
    for (std::uint8_t byte : bytes) {
        // A buffer of 3 holds two uppercase hex digits and the terminator.
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

Bytes Reply(const std::string& text) {
    // Every reply starts with the same marker bytes and CR LF, so Reply("") is the marker alone.
    Bytes bytes = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n'};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

class StatusPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.InstallSettings();
        platform.spooler.printers = {{"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}};
        // The fake desktop creates only the controls listed for a template, so every control the
        // page, the job window and the wait dialog touch must be named here.
        platform.desktop.templateControls[IDD_STATUS_PAGE] = {
            IDC_STATUS_JOB_GROUP,           IDC_STATUS_DISPLAY_JOB,         IDC_STATUS_DISPLAY_JOB_TEXT,         IDC_STATUS_PRINT_JOB,
            IDC_STATUS_PRINT_JOB_TEXT,      IDC_STATUS_CUSTOM_CONFIG_GROUP, IDC_STATUS_PRINT_CUSTOM_CONFIG,      IDC_STATUS_PRINT_CUSTOM_CONFIG_TEXT,
            IDC_STATUS_SHEET_GROUP,  IDC_STATUS_PRINT_STATUS,        IDC_STATUS_PRINT_STATUS_TEXT,        IDC_STATUS_LEVELS_GROUP,
            IDC_STATUS_INK_LEVELS,          IDC_STATUS_REFRESH_LEVELS,      IDC_STATUS_LEVELS_TIME,              IDC_STATUS_LEVELS_NOTE,
            IDC_STATUS_HISTORY_GROUP,       IDC_STATUS_HISTORY_TEXT,        IDC_PAGE_HELP};
        platform.desktop.templateControls[IDD_JOB_INFO] = {IDC_JOB_INFO_LABEL, kIdCancel, IDC_JOB_INFO_TEXT};
        platform.desktop.templateControls[IDD_PROGRESS] = {IDC_PROGRESS_PICTURE, IDC_PROGRESS_MESSAGE, kIdCancel};
        // The fake link module talks to the scripted printer, which holds the queued replies and
        // records what was sent, opened and closed.
        fakes::InstallFakeLink(platform.modules, printer);
        // An ASSERT in SetUp stops the test before any page is made on a link that failed to load.
        ASSERT_TRUE(link.Load());
        test.context.link = &link;
        test.context.mainWindow = kMainWindow;
        test.printer.printer = "Calder LX9 Local";
    }
    void Open(LaunchMode mode = LaunchMode::Normal) {
        // The launch mode is set before construction, because the page reads it from the context.
        test.context.launchMode = mode;
        page = std::make_unique<StatusPage>(test.context, kInfo);
        pageWindow = platform.desktop.CreateModeless(*page, kMainWindow);
        // An ASSERT here returns only from Open; the test goes on, so later calls may touch a
        // missing page.
        ASSERT_NE(pageWindow, 0u);
        ASSERT_NE(page->JobWindow().Window(), 0u);
    }
    fakes::FakeDialog& Dialog(Handle window) { return *platform.desktop.modeless.at(window).second; }
    fakes::FakeDialog& JobDialog() { return Dialog(page->JobWindow().Window()); }
    std::string JobText() { return JobDialog().controls[IDC_JOB_INFO_TEXT].text; }
    std::string T(int id) { return test.catalog.GetText(id); }
    std::vector<std::pair<std::string, MessageIcon>> Messages() {
        std::vector<std::pair<std::string, MessageIcon>> shown;
        for (const auto& message : platform.desktop.messages) shown.push_back({message.text, message.icon});
        return shown;
    }
    // The wait dialog of the read, while it shows.
    DialogPage* ReadWait() {
        // The wait dialog is found by its template among the modeless windows, so this reports
        // null once it has been destroyed.
        for (auto& [window, entry] : platform.desktop.modeless)
            if (entry.first->TemplateId() == IDD_PROGRESS) return entry.first;
        return nullptr;
    }
    void AnswerAll(int count) {
        // Reply n carries Record(n), so the order of blocks in the window matches the order of
        // requests.
        for (int n = 0; n < count; ++n) printer.receives.push_back({1, Reply("JI:" + Record(n) + ";")});
    }
    std::string Blocks(int count) {
        std::string text;
        // The expected window text is each formatted record followed by CR LF, with nothing
        // between blocks.
        for (int n = 0; n < count; ++n) text += FormatJobInfo(Record(n), test.catalog) + "\r\n";
        return text;
    }

    static constexpr Handle kMainWindow = 77;
    const PageInfo kInfo{PageId::Status, IDD_STATUS_PAGE, 60000, 60001, false, 0};
    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    std::unique_ptr<StatusPage> page;
    Handle pageWindow = 0;
};

TEST_F(StatusPageTest, HiddenWindowsAtStartAndTheirLifetime) {
    Open();
    // The owner window is hidden and parentless; it exists to own the job window.
    const Handle owner = page->OwnerWindow();
    const Handle job = page->JobWindow().Window();
    // The owner has no parent; the job window is the owner's, not the page's or the main window's.
    EXPECT_EQ(platform.desktop.modelessParents, (std::vector<Handle>{kMainWindow, 0, owner}));
    EXPECT_FALSE(Dialog(owner).visible);
    EXPECT_FALSE(JobDialog().visible);
    EXPECT_EQ(JobDialog().caption, T(60200));
    EXPECT_EQ(JobDialog().icon, IDI_MAIN_ICON);
    EXPECT_EQ(JobDialog().controls[IDC_JOB_INFO_LABEL].text, T(60201));
    EXPECT_EQ(JobDialog().controls[kIdCancel].text, T(60250));
    EXPECT_TRUE(JobDialog().inputControls.count(IDC_JOB_INFO_TEXT));

    // Leaving the page hides the window; the page's end takes both windows with it.
    JobDialog().visible = true;
    // Leave returns 0 and hides a visible job window.
    EXPECT_EQ(page->OnPageEvent(PageEvent::Leave), 0);
    EXPECT_FALSE(JobDialog().visible);
    // Destroying the page window takes the owner and the job window with it, so neither stays in
    // the modeless table.
    platform.desktop.DestroyWindow(pageWindow);
    EXPECT_FALSE(platform.desktop.modeless.count(job));
    EXPECT_FALSE(platform.desktop.modeless.count(owner));
}

TEST_F(StatusPageTest, TenRecordsGiveTenBlocksOfFiveLinesEach) {
    Open();
    AnswerAll(10);
    const std::uint64_t before = platform.clock.now;
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);

    // Ten requests "JI" 02 00 01 n on one channel, each waiting 10 s at most.
    ASSERT_EQ(printer.sent.size(), 10u);
    // Only the last byte changes: request n asks for record n, n from 0 to 9.
    for (unsigned char n = 0; n < 10; ++n) EXPECT_EQ(printer.sent[n], (Bytes{'J', 'I', 2, 0, 1, n}));
    EXPECT_EQ(printer.receiveWaits, std::vector<std::uint32_t>(10, 10000));
    EXPECT_EQ(printer.opens, 2);  // the ready check's channel and the read's
    EXPECT_EQ(printer.closes, 2);

    // Each job's five lines end with CR LF, the fifth too; no empty line between jobs.
    const std::string text = JobText();
    EXPECT_EQ(text, Blocks(10));
    std::size_t lines = 0;
    // Ten blocks of five CR LF-ended lines each make 50.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 50u);
    EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // The heading for job 9 follows the CR LF that ends job 8's last line, with no blank line
    // between.
    EXPECT_NE(text.find("\r\n" + T(60202) + " 9 :\r\n"), std::string::npos);

    // The wait dialog came and went; the window shows, centred on the page, with the focus.
    EXPECT_EQ(ReadWait(), nullptr);
    EXPECT_NE(std::count(platform.desktop.modelessTemplates.begin(), platform.desktop.modelessTemplates.end(),
                         IDD_PROGRESS),
              0);
    EXPECT_TRUE(JobDialog().visible);
    EXPECT_EQ(JobDialog().centredOver, (std::vector<Handle>{pageWindow}));
    EXPECT_EQ(JobDialog().focus, 0);
    EXPECT_TRUE(platform.desktop.messages.empty());
    // On the virtual clock all ten answered requests took under 5 s, so no reply waited out its 10
    // s.
    EXPECT_LT(platform.clock.now - before, 5000u);

    // Shown again while visible: the text is replaced, the window stays where it is.
    page->JobWindow().SetText("earlier");
    AnswerAll(10);
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);
    EXPECT_EQ(JobText(), Blocks(10));
    // A single centring means the second show left a window that was already visible where it was.
    EXPECT_EQ(JobDialog().centredOver.size(), 1u);
}

TEST_F(StatusPageTest, RepliesThatAreShortNotHexadecimalOrMissing) {
    Open();
    const std::string good = Record(3);
    // Only replies that contain "JI:" give a block, each cut at its first ";". The VI reply and
    // the marker alone add nothing. An empty record after "JI:" still gives a block.
    printer.receives = {
        {1, Reply("JI:" + good + ";JI:FFFF")},             // cut at the first ";"
        {1, Reply("JI:0102")},                             // short
        {1, Reply("JI:" + std::string(136, 'Z') + ";")},   // not hexadecimal
        {1, Reply("VI:00I01000;")},                        // no "JI:": nothing for this one
        {1, Reply("")},                                    // only the marker
        {1, Reply("JI:;")},                                // empty record
    };
    // Requests 6 to 9 are answered without a record and add nothing.
    for (int n = 6; n < 10; ++n) printer.receives.push_back({1, Reply("NA;")});
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);

    const std::string expected = FormatJobInfo(good, test.catalog) + "\r\n" + FormatJobInfo("0102", test.catalog) +
                                 "\r\n" + FormatJobInfo(std::string(136, 'Z'), test.catalog) + "\r\n" +
                                 FormatJobInfo("", test.catalog) + "\r\n";
    EXPECT_EQ(JobText(), expected);
    // A field that cannot be read from a short or non-hex record is written as "?".
    EXPECT_NE(JobText().find(" : ?"), std::string::npos);
    EXPECT_TRUE(JobDialog().visible);
    EXPECT_TRUE(platform.desktop.messages.empty());
}

TEST_F(StatusPageTest, CancelDuringTheThirdRequestLeavesTheWindowAsItWas) {
    Open();
    page->JobWindow().SetText("earlier");
    AnswerAll(10);
    // beforeReceive runs before each receive; call 3 cancels the wait dialog while the third
    // request is pending.
    printer.beforeReceive = [&](int call) {
        if (call != 3) return;
        ASSERT_NE(ReadWait(), nullptr);
        ReadWait()->OnCommand(kIdCancel, kButtonClicked);
    };
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);
    EXPECT_EQ(printer.sent.size(), 3u);
    // The channel is closed even though the read was cancelled.
    EXPECT_EQ(printer.closes, printer.opens);
    EXPECT_EQ(JobText(), "earlier");
    EXPECT_FALSE(JobDialog().visible);
    EXPECT_TRUE(platform.desktop.messages.empty());
    // The main window is enabled again after the cancelled read.
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(kMainWindow));
}

TEST_F(StatusPageTest, TimeLimitDuringTheThirdRequestShowsWhatCameBefore) {
    Open();
    // Routing timers through the desktop lets the wait dialog's limit fire on the virtual clock.
    platform.pump.timers = &platform.desktop;  // the wait dialog's time limit runs on the virtual clock
    AnswerAll(10);
    printer.beforeReceive = [&](int call) {
        // Moving the clock by the full limit during the third receive makes that reply arrive too
        // late.
        if (call == 3) platform.clock.now += StatusPage::kReadTimeLimitMs;  // the answer comes too late
    };
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);
    EXPECT_EQ(printer.sent.size(), 3u);
    // The two records read before the limit are kept and shown, with no message.
    EXPECT_EQ(JobText(), Blocks(2));
    EXPECT_TRUE(JobDialog().visible);
    EXPECT_TRUE(platform.desktop.messages.empty());
    EXPECT_EQ(ReadWait(), nullptr);
}

// A printer that stops answering part way: the warning alone, the two jobs read are
// dropped (the window is not shown), and the log says where the read stopped.
TEST_F(StatusPageTest, PrinterSilentFromTheThirdRequest) {
    Open();
    page->JobWindow().SetText("earlier");
    // With the clock attached, every receive that has no queued reply advances the virtual clock
    // by its wait.
    printer.clock = &platform.clock;  // each unanswered receive waits its 10 s
    AnswerAll(2);
    const std::uint64_t before = platform.clock.now;
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);
    EXPECT_EQ(printer.sent.size(), 3u);
    // At least 20 s passed on the virtual clock before the read stopped.
    EXPECT_GE(platform.clock.now - before, 20000u);
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, MessageIcon>>{{T(60900), MessageIcon::Warning}}));
    EXPECT_FALSE(JobDialog().visible);
    EXPECT_EQ(JobText(), "earlier");
    // The log line gives the exchange result and how many records had been read.
    EXPECT_EQ(platform.log.With("job information not read"),
              std::vector<std::string>{"status page: job information not read (exchange -1 after 2 job record(s))"});
    EXPECT_EQ(printer.closes, printer.opens);
}

TEST_F(StatusPageTest, WithoutItsWaitDialogTheReadStillRuns) {
    Open();
    // The wait dialog cannot be created, but the read goes on and its result is shown.
    platform.desktop.failModeless = true;
    AnswerAll(10);
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);
    EXPECT_EQ(JobText(), Blocks(10));
    EXPECT_TRUE(JobDialog().visible);
}

TEST_F(StatusPageTest, DisplayJobFailures) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int text;
    } cases[] = {
        {"not ready", [&] { printer.status = [] { return fakes::StatusReply({fakes::StateRecord(2)}); }; }, 901},
        {"channel not opened", [&] { printer.openResult = -3; }, 901},
        {"channel not opened after the ready check",
         [&] {
             // The open result is changed only while the ready check runs, so the check's own
             // channel opens and the read's channel fails.
             printer.status = [&] {
                 printer.openResult = -3;
                 return fakes::StatusReply({fakes::StateRecord(4)});
             };
         },
         60900},
        {"first exchange fails", [&] { printer.sendResult = -2; }, 60900},
        {"no link library", [&] { test.context.link = nullptr; }, 60900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The printer is reset and the link restored, so each case starts from the same state
        // before its own arrangement.
        printer = {};
        test.context.link = &link;
        platform.desktop.messages.clear();
        c.arrange();
        Open();
        page->JobWindow().SetText("earlier");
        page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);
        EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, MessageIcon>>{{T(c.text), MessageIcon::Warning}}));
        EXPECT_FALSE(JobDialog().visible);
        EXPECT_EQ(JobText(), "earlier");
        // The page window is destroyed so the next Open creates a fresh one.
        platform.desktop.DestroyWindow(pageWindow);
    }
}

TEST_F(StatusPageTest, ReviewModeShowsItsMessagesAndAnEmptyWindowWithoutAPrinter) {
    // Review mode needs no link library.
    test.context.link = nullptr;
    Open(LaunchMode::UiReview);
    // Activating in review mode returns 1 and shows the two messages in turn.
    EXPECT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, MessageIcon>>{{T(60900), MessageIcon::Warning},
                                                                           {T(60901), MessageIcon::Information}}));
    platform.desktop.messages.clear();
    page->JobWindow().SetText("earlier");
    page->OnCommand(IDC_STATUS_DISPLAY_JOB, kButtonClicked);
    EXPECT_TRUE(platform.desktop.messages.empty());
    EXPECT_TRUE(JobDialog().visible);
    // In review mode the window opens empty and the earlier text is cleared.
    EXPECT_EQ(JobText(), "");
}

TEST_F(StatusPageTest, PrintRequestsCarryTheirSelectors) {
    // The command bytes fed to each request are fixed here; only the selector inside the middle
    // part differs.
    const Bytes enter = {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
    const Bytes tail = {0x1B, 0, 0, 0, 0x0D, 0x0A, 0x0C, 0x1B, 0x40};
    struct Case {
        int button;
        unsigned char selector;
    } cases[] = {{IDC_STATUS_PRINT_JOB, 0x02}, {IDC_STATUS_PRINT_CUSTOM_CONFIG, 0x04}, {IDC_STATUS_PRINT_STATUS, 0x01}};
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        platform.desktop.waitCursor.clear();
        platform.log.lines.clear();
        const std::uint64_t pressed = platform.clock.now;
        page->OnCommand(c.button, kButtonClicked);
        Bytes expected = enter;
        // Six middle bytes end in the selector, so 15 + 6 + 9 = 30 bytes, which matches the log
        // line.
        expected.insert(expected.end(), {'S', 'S', 0x02, 0x00, 0x00, c.selector});
        expected.insert(expected.end(), tail.begin(), tail.end());
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        EXPECT_EQ(platform.spooler.documents[0].bytes, expected);
        EXPECT_EQ(expected.size(), 30u);
        EXPECT_EQ(platform.spooler.documents[0].name, "TRLW Command");
        EXPECT_EQ(platform.spooler.documents[0].printer, "Calder LX9 Local");
        EXPECT_EQ(platform.log.With("raw document"),
                  std::vector<std::string>{"raw document to \"Calder LX9 Local\": 30 bytes, spooled"});
        ASSERT_EQ(platform.desktop.messages.size(), 1u);
        EXPECT_EQ(platform.desktop.messages[0].text, T(60901));
        EXPECT_EQ(platform.desktop.messages[0].icon, MessageIcon::Information);
        // The information message comes at least 3 s after the press.
        EXPECT_GE(platform.desktop.messages[0].atMs - pressed, 3000u);
        // The wait cursor is shown once and cleared once.
        EXPECT_EQ(platform.desktop.waitCursor, (std::vector<bool>{true, false}));
    }
}

// A request the spooler refuses shows nothing after the pause; the log says why. A
// printer in its error state gets nothing and says 901.
TEST_F(StatusPageTest, PrintRequestRefusals) {
    Open();
    platform.spooler.failStartDocument = true;
    const std::uint64_t pressed = platform.clock.now;
    page->OnCommand(IDC_STATUS_PRINT_STATUS, kButtonClicked);
    // The pause still happens when the spooler refuses the document.
    EXPECT_GE(platform.clock.now - pressed, 3000u);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(platform.log.With("raw document"),
              std::vector<std::string>{
                  "raw document to \"Calder LX9 Local\": 30 bytes, refused by the spooler (document not started)"});
    EXPECT_EQ(platform.log.With("print request"),
              std::vector<std::string>{"status page: print request 1 not spooled, no message"});
    // The printer's state is changed so that the next request stops before spooling and shows 901.
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(0)}); };
    platform.spooler.failStartDocument = false;
    page->OnCommand(IDC_STATUS_PRINT_JOB, kButtonClicked);
    EXPECT_EQ(Messages(), (std::vector<std::pair<std::string, MessageIcon>>{{T(901), MessageIcon::Warning}}));
    EXPECT_TRUE(platform.spooler.documents.empty());
}

// ---- The levels and the maintenance history.

class StatusLevelsTest : public StatusPageTest {
protected:
    void SetUp() override {
        StatusPageTest::SetUp();
        // Timers are dispatched through the desktop, so the page's levels timer runs when the pump
        // dispatches.
        platform.pump.timers = &platform.desktop;
    }
    // Shown, and the window system's next round: the page's timer reads the levels.
    void Show() {
        // OnShown only schedules the read; one pump round paints the page and reads the levels.
        page->OnShown();
        platform.pump.DispatchPending();
    }
    std::string PageText(int id) { return Dialog(pageWindow).controls[id].text; }
    // The page's drawing of its bars, as the window system asks for it.
    fakes::RecordingCanvas Drawn() {
        fakes::RecordingCanvas canvas;
        DrawItem item;
        // The canvas area is 417 by 94 with font 3, the same for every drawing check.
        item.rect = {0, 0, 417, 94};
        item.font = 3;
        page->OnDrawItem(IDC_STATUS_INK_LEVELS, item, canvas);
        return canvas;
    }
    static std::vector<Rect> FillsOf(const fakes::RecordingCanvas& canvas, Color colour) {
        std::vector<Rect> rects;
        for (const auto& [rect, c] : canvas.fills)
            if (c == colour) rects.push_back(rect);
        return rects;
    }
    static std::vector<std::string> Names(const std::vector<LevelBar>& bars) {
        std::vector<std::string> names;
        // Each bar becomes "name=level", with "!" added when the bar is low.
        for (const LevelBar& bar : bars) names.push_back(bar.name + "=" + LevelText(bar) + (bar.low ? "!" : ""));
        return names;
    }
};

TEST_F(StatusLevelsTest, ReadAfterTheShownPageAnswersAndMarkedWhereTheCleaningRefuses) {
    // A busy printer still tells its levels: one question, no ready wait.
    std::string shownWhileAsked;
    int paintsBeforeAsked = -1;
    printer.status = [&] {
        shownWhileAsked = PageText(IDC_STATUS_LEVELS_TIME);
        paintsBeforeAsked = platform.pump.paintDispatches;
        // The third record (13, 40) appears as the fifth bar, named by text 60011.
        return fakes::StatusReply({fakes::StateRecord(2), fakes::InkRecord({80, 12, 70, 60}), {13, {40}}});
    };
    Open();
    EXPECT_EQ(page->LevelsShown(), StatusPage::Levels::NotRead);
    // Building the page reads nothing; the read waits for the page to be shown.
    EXPECT_EQ(printer.opens, 0);  // made, not shown: nothing asked
    const std::uint64_t before = platform.clock.now;
    const int paints = platform.pump.paintDispatches;
    page->OnShown();
    // The page change goes on at once: the page says it is reading, and nothing is asked.
    EXPECT_EQ(page->LevelsShown(), StatusPage::Levels::Reading);
    EXPECT_EQ(PageText(IDC_STATUS_LEVELS_TIME), T(60013));
    EXPECT_EQ(printer.opens, 0);
    EXPECT_EQ(platform.pump.paintDispatches, paints);
    EXPECT_TRUE(platform.desktop.waitCursor.empty());

    // The window system's next round: the page on the screen, saying so, then the question.
    platform.pump.DispatchPending();
    EXPECT_EQ(shownWhileAsked, T(60013));
    EXPECT_EQ(paintsBeforeAsked, paints + 1);
    EXPECT_FALSE(Dialog(pageWindow).timers.count(StatusPage::kLevelsTimer));
    platform.pump.DispatchPending();  // asked once
    EXPECT_EQ(printer.statusReads, 1);
    EXPECT_EQ(printer.opens, 1);
    EXPECT_EQ(printer.closes, 1);
    EXPECT_LT(platform.clock.now - before, 1000u);
    // The wait cursor is shown only for the read itself.
    EXPECT_EQ(platform.desktop.waitCursor, (std::vector<bool>{true, false}));

    EXPECT_EQ(page->LevelsShown(), StatusPage::Levels::Read);
    // Cyan at 12 is the one bar marked low.
    EXPECT_EQ(Names(page->Bars()), (std::vector<std::string>{"K=80%", "C=12%!", "M=70%", "LC=60%", T(60011) + "=40%"}));
    EXPECT_EQ(PageText(IDC_STATUS_LEVELS_TIME), T(60012) + " 09:05:07");
    EXPECT_EQ(PageText(IDC_STATUS_LEVELS_NOTE), T(60016));
    EXPECT_TRUE(platform.desktop.messages.empty());

    // Drawn through the page's canvas: each ink in its colour, the low one framed red.
    const fakes::RecordingCanvas canvas = Drawn();
    const Rect area{0, 0, 417, 94};
    // PlaceBar gives bar 1 of 4; the low frame is a fill in kLowLevelColour 3 pixels larger on
    // every side.
    const Rect cyan = PlaceBar(area, 1, 4, false).bar;
    EXPECT_EQ(FillsOf(canvas, kLowLevelColour),
              (std::vector<Rect>{{cyan.left - 3, cyan.top - 3, cyan.right + 3, cyan.bottom + 3}}));
    // Each of ink codes 1 to 4 is filled exactly once in its own colour.
    for (int code = 1; code <= 4; ++code) EXPECT_EQ(FillsOf(canvas, InkColour(code)).size(), 1u) << code;
}

// Left before its timer came, the page asks nothing; printer work the operator starts
// first has the levels read before it.
TEST_F(StatusLevelsTest, ALevelsReadStillDueIsDroppedOnLeavingAndComesFirstBeforePrinterWork) {
    std::vector<std::size_t> documentsAtRead;
    printer.status = [&] {
        documentsAtRead.push_back(platform.spooler.documents.size());
        return fakes::StatusReply({fakes::StateRecord(4), fakes::InkRecord({80, 50, 70, 60})});
    };
    Open();
    page->OnShown();
    // Leaving before the timer fires cancels it, so the next pump round asks nothing.
    page->OnPageEvent(PageEvent::Leave);
    platform.pump.DispatchPending();
    EXPECT_EQ(printer.opens, 0);
    EXPECT_FALSE(Dialog(pageWindow).timers.count(StatusPage::kLevelsTimer));

    page->OnShown();
    // The print command comes before the timer: the levels are read first, then the ready check,
    // and the timer is dropped.
    page->OnCommand(IDC_STATUS_PRINT_STATUS, kButtonClicked);
    EXPECT_EQ(page->LevelsShown(), StatusPage::Levels::Read);
    EXPECT_FALSE(Dialog(pageWindow).timers.count(StatusPage::kLevelsTimer));
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    // The levels, then the ready wait, both before the request went.
    EXPECT_EQ(documentsAtRead, (std::vector<std::size_t>{0, 0}));
    platform.pump.DispatchPending();
    // The later pump round adds no third read.
    EXPECT_EQ(printer.statusReads, 2);
}

TEST_F(StatusLevelsTest, NotesFollowTheCleaningsOrder) {
    struct Case {
        const char* name;
        std::vector<fakes::StatusRecord> records;
        int note;
    } cases[] = {
        {"all above their marks", {fakes::InkRecord({80, 26, 70, 60}), {13, {13}}}, 60015},
        {"ink and tank both low: the ink first", {fakes::InkRecord({80, 25, 70, 60}), {13, {12}}}, 60016},
        {"tank nearly full", {fakes::InkRecord({80, 30, 70, 60}), {13, {12}}}, 60017},
        {"no ink levels", {fakes::StateRecord(4), {13, {50}}}, 60019},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> reply = fakes::StatusReply(c.records);
        printer.status = [reply] { return reply; };
        // Refresh reads the levels again at once, without the timer.
        page->OnCommand(IDC_STATUS_REFRESH_LEVELS, kButtonClicked);
        EXPECT_EQ(page->LevelsShown(), StatusPage::Levels::Read);
        EXPECT_EQ(PageText(IDC_STATUS_LEVELS_NOTE), T(c.note));
    }
}

TEST_F(StatusLevelsTest, LevelsThatCannotBeReadAreNeverShownAsBefore) {
    Open();
    printer.status = [] { return fakes::StatusReply({fakes::InkRecord({80, 50, 70, 60}), {13, {40}}}); };
    Show();
    ASSERT_EQ(page->Bars().size(), 5u);

    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"silent printer", [&] { printer.statusResult = -5; }},
        {"channel not opened", [&] { printer.openResult = -3; }},
        {"a reply without its block", [&] { printer.status = [] { return std::vector<unsigned char>{'@', 'B'}; }; }},
        {"a block of length 0", [&] { printer.status = [] { return std::vector<unsigned char>{'S', '\r', '\n', 0, 0}; }; }},
        {"no link library", [&] { test.context.link = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer.status = [] { return fakes::StatusReply({fakes::InkRecord({80, 50, 70, 60}), {13, {40}}}); };
        // Each case first refreshes successfully, so the failure has bars to discard.
        page->OnCommand(IDC_STATUS_REFRESH_LEVELS, kButtonClicked);
        ASSERT_EQ(page->LevelsShown(), StatusPage::Levels::Read);
        c.arrange();
        page->OnCommand(IDC_STATUS_REFRESH_LEVELS, kButtonClicked);
        // A failed read empties the bars and shows the unreadable texts, never the earlier levels.
        EXPECT_EQ(page->LevelsShown(), StatusPage::Levels::Unreadable);
        EXPECT_TRUE(page->Bars().empty());
        EXPECT_EQ(PageText(IDC_STATUS_LEVELS_TIME), T(60020));
        EXPECT_EQ(PageText(IDC_STATUS_LEVELS_NOTE), T(60018));
        // The area is drawn empty; no message interrupts the operator.
        const fakes::RecordingCanvas canvas = Drawn();
        // The empty area is a single background fill with no text.
        EXPECT_EQ(canvas.fills.size(), 1u);
        EXPECT_TRUE(canvas.texts.empty());
        EXPECT_TRUE(platform.desktop.messages.empty());
        EXPECT_EQ(printer.closes, printer.opens);
        // The printer, the open result and the link are restored for the next case.
        printer.statusResult = 0;
        printer.openResult = 7;
        test.context.link = &link;
    }
}

TEST_F(StatusLevelsTest, HistoryNewestFirstInWordsAndCopyable) {
    platform.log.folder = "C:\\Logs";
    platform.files.Write("C:\\Logs\\Trelwick2.log", "");
    MaintenanceHistory history(platform.files, platform.locks, "C:\\Logs");
    const std::string ours = "Calder LX9 Local";
    const MaintenanceRecord first{{2026, 12, 15, 8, 0, 1}, ours, "nozzle-check", "done", {}, 90, "console"};
    // The record for the other printer is left out of this page's history.
    const MaintenanceRecord other{{2026, 12, 15, 9, 0, 0}, "Calder LX9 Network", "clean", "done", {}, 90, "window"};
    // Levels are written as the ink's short name and value; code 9 has no name and shows as "#9".
    const MaintenanceRecord second{{2026, 12, 16, 8, 30, 0}, ours, "clean", "ink-low",
                                   {{0, 1, 80}, {1, 2, 12}, {2, 9, 70}}, 40, "window"};
    // A level of -1 gives no percentage, and names without a text are shown as written.
    const MaintenanceRecord odd{{2026, 12, 16, 8, 45, 0}, ours, "purge", "half-done", {}, -1, "console"};
    for (const MaintenanceRecord& record : {first, other, second}) ASSERT_TRUE(history.Append(record));
    test.context.history = &history;
    Open();
    Show();
    const std::string newest = "2026-12-16 08:30:00  " + T(60401) + ": " + T(60422) + "\r\n    " + T(60440) +
                               " K 80 C 12 #9 70  " + T(60441) + " 40%";
    const std::string oldest = "2026-12-15 08:00:01  " + T(60400) + ": " + T(60420) + "\r\n    " + T(60441) + " 90%";
    EXPECT_EQ(PageText(IDC_STATUS_HISTORY_TEXT), newest + "\r\n" + oldest);

    // Refresh reads it again; a name without a text is shown as the file has it.
    ASSERT_TRUE(history.Append(odd));
    page->OnCommand(IDC_STATUS_REFRESH_LEVELS, kButtonClicked);
    EXPECT_EQ(PageText(IDC_STATUS_HISTORY_TEXT), "2026-12-16 08:45:00  purge: half-done\r\n" + newest + "\r\n" + oldest);

    // Copied as the job information is: the same context menu, the selection.
    EXPECT_TRUE(Dialog(pageWindow).inputControls.count(IDC_STATUS_HISTORY_TEXT));
    page->OnControlRightClick(IDC_STATUS_HISTORY_TEXT, {50, 60});
    ASSERT_EQ(Dialog(pageWindow).popupMenus.size(), 1u);
    EXPECT_EQ(Dialog(pageWindow).popupMenus[0].menuId, IDR_JOB_INFO_MENU);
    EXPECT_EQ(Dialog(pageWindow).popupMenus[0].command, ID_JOB_INFO_COPY);
    EXPECT_EQ(Dialog(pageWindow).popupMenus[0].text, T(60251));
    // Characters 0 to 19 are the timestamp "2026-12-16 08:45:00", 19 characters long.
    Dialog(pageWindow).editSelection[IDC_STATUS_HISTORY_TEXT] = {0, 19};
    EXPECT_TRUE(page->OnCommand(ID_JOB_INFO_COPY, 0));
    EXPECT_EQ(platform.desktop.clipboard, "2026-12-16 08:45:00");
    // Nothing selected: the clipboard is left alone.
    Dialog(pageWindow).editSelection[IDC_STATUS_HISTORY_TEXT] = {3, 3};
    page->OnCommand(ID_JOB_INFO_COPY, 0);
    // The empty selection does not write, so the count stays at the one earlier copy.
    EXPECT_EQ(platform.desktop.clipboardWrites, 1);
}

TEST_F(StatusLevelsTest, HistoryEmptyOrNotKeptSaysSo) {
    MaintenanceHistory history(platform.files, platform.locks, "C:\\Logs");
    struct Case {
        MaintenanceHistory* history;
        int text;
    } cases[] = {{nullptr, 60443}, {&history, 60442}};
    for (const Case& c : cases) {
        test.context.history = c.history;
        Open();
        Show();
        EXPECT_EQ(PageText(IDC_STATUS_HISTORY_TEXT), T(c.text));
        // The window is destroyed between cases so each Open starts fresh.
        platform.desktop.DestroyWindow(pageWindow);
    }
}

TEST_F(StatusLevelsTest, ReviewModeShowsExamplesWithoutAPrinter) {
    test.context.link = nullptr;
    Open(LaunchMode::UiReview);
    page->OnPageEvent(PageEvent::Activate);
    // With no link in review mode the page shows example levels and never opens a channel.
    page->OnShown();
    EXPECT_EQ(page->LevelsShown(), StatusPage::Levels::Example);
    EXPECT_EQ(Names(page->Bars()), (std::vector<std::string>{"K=82%", "C=67%", "M=74%", "Y=91%", "LK=58%", "LC=20%!",
                                                             "LM=70%", "LLK=88%", T(60011) + "=45%"}));
    EXPECT_EQ(PageText(IDC_STATUS_LEVELS_TIME), T(60014));
    EXPECT_EQ(PageText(IDC_STATUS_LEVELS_NOTE), T(60016));
    const std::string history = PageText(IDC_STATUS_HISTORY_TEXT);
    const std::string newest = "2026-12-16 07:31:40  " + T(60401) + ": " + T(60422) + "\r\n    " + T(60440) +
                               " K 82 C 67 M 74 Y 91 LK 58 LC 20 LM 70 LLK 88  " + T(60441) + " 45%\r\n";
    EXPECT_EQ(history.substr(0, newest.size()), newest);
    // Four line breaks: two between the three records and one inside each of the two records with
    // levels.
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 4);  // three records, two with levels
    EXPECT_FALSE(Drawn().texts.empty());
    EXPECT_EQ(printer.opens, 0);
}

class JobInfoWindowTest : public StatusPageTest {
protected:
    void SetUp() override {
        StatusPageTest::SetUp();
        Open();
    }
    JobInfoWindow& Window() { return page->JobWindow(); }
};

TEST_F(JobInfoWindowTest, LaysOutAtEverySizeAndKeepsItsMinimum) {
    struct Case {
        int width, height;
    } cases[] = {{400, 300}, {300, 200}, {1000, 700}};
    for (const Case& c : cases) {
        Window().OnSize(c.width, c.height);
        // The text area runs from y = 28 to the bottom edge at every size.
        EXPECT_EQ(JobDialog().controls[IDC_JOB_INFO_TEXT].rect, (Rect{0, 28, c.width, c.height}));
        EXPECT_EQ(JobDialog().controls[IDC_JOB_INFO_LABEL].rect, (Rect{10, 2, c.width - 75, 25}));
        // The Cancel button keeps a fixed 65-pixel width, 5 pixels from the right edge.
        EXPECT_EQ(JobDialog().controls[kIdCancel].rect, (Rect{c.width - 70, 2, c.width - 5, 25}));
    }
    int width = 0, height = 0;
    // The minimum size is 300 by 200.
    ASSERT_TRUE(Window().OnMinimumSize(width, height));
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 200);
}

TEST_F(JobInfoWindowTest, CloseAndCloseBoxHideWithoutDestroying) {
    // Both closing paths, Cancel and the close box, only hide the window; its handle stays valid
    // for the next Present.
    for (int how = 0; how < 2; ++how) {
        Window().Present(pageWindow);
        ASSERT_TRUE(JobDialog().visible);
        if (how == 0)
            Window().OnCommand(kIdCancel, kButtonClicked);
        else
            Window().OnClose();
        EXPECT_FALSE(JobDialog().visible);
        EXPECT_NE(Window().Window(), 0u);
    }
}

TEST_F(JobInfoWindowTest, KeysAimedAtTheTextAreDiscarded) {
    // Every key aimed at the text area is consumed, editing keys included, so the text cannot be
    // changed.
    for (int key : {int{'A'}, kKeyReturn, kKeyTab, kKeyEscape, 0x2E /* Delete */, 0x08 /* Backspace */})
        EXPECT_TRUE(Window().OnControlKeyDown(IDC_JOB_INFO_TEXT, key)) << key;
    EXPECT_FALSE(Window().OnControlKeyDown(kIdCancel, kKeyReturn));  // no other control is held back
}

TEST_F(JobInfoWindowTest, ContextMenuCopiesTheSelection) {
    Window().SetText("Job 41 :\r\n Document : Poster");
    Window().OnControlRightClick(IDC_JOB_INFO_TEXT, {320, 240});
    ASSERT_EQ(JobDialog().popupMenus.size(), 1u);
    const auto& menu = JobDialog().popupMenus[0];
    EXPECT_EQ(menu.menuId, IDR_JOB_INFO_MENU);
    EXPECT_EQ(menu.command, ID_JOB_INFO_COPY);
    EXPECT_EQ(menu.text, T(60251));
    EXPECT_EQ(menu.at, (Point{320, 240}));

    // Nothing selected: the clipboard is left alone.
    platform.desktop.clipboard = "before";
    JobDialog().editSelection[IDC_JOB_INFO_TEXT] = {5, 5};
    EXPECT_TRUE(Window().OnCommand(ID_JOB_INFO_COPY, 0));
    EXPECT_EQ(platform.desktop.clipboard, "before");
    EXPECT_EQ(platform.desktop.clipboardWrites, 0);
    // Characters 4 to 6 of "Job 41 :" are "41".
    JobDialog().editSelection[IDC_JOB_INFO_TEXT] = {4, 6};
    Window().OnCommand(ID_JOB_INFO_COPY, 0);
    EXPECT_EQ(platform.desktop.clipboard, "41");
}

}  // namespace
}  // namespace trelwick
