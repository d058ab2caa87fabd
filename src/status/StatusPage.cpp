/*
 * Runs the printer status page: it lays out the controls from kControls, shows the ink and tank
 * levels read in one status exchange as bars with a time line and a note, and lists the
 * maintenance history under them. Showing the page only schedules the read on a zero-delay timer,
 * so the "reading" text paints first. levelsDue_ ties the steps together: OnShown sets it, and
 * Refresh and OnLeave clear it. ReadDueLevels lets each button run a read that is still pending
 * before the button's own printer work. The buttons either read the job records into the job
 * information window or spool a raw request that has the printer print a sheet. Review mode uses
 * the example status and history and never opens a channel.
 */
#include "status/StatusPage.h"

#include <cstdio>

#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"
#include "paper/MaintenanceHistory.h"
#include "resources/JobInfoWindowIds.h"
#include "resources/StatusPageIds.h"
#include "status/HistoryText.h"
#include "status/JobInfo.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextJobGroup = 60002;
constexpr int kTextDisplayJob = 60101;
constexpr int kTextDisplayJobText = 60003;
constexpr int kTextPrintJob = 60102;
constexpr int kTextPrintJobText = 60004;
constexpr int kTextCustomConfigGroup = 60005;
constexpr int kTextPrintCustomConfig = 60103;
constexpr int kTextPrintCustomConfigText = 60006;
constexpr int kTextSheetGroup = 60007;
constexpr int kTextPrintStatus = 60104;
constexpr int kTextPrintStatusText = 60008;
constexpr int kTextLevelsGroup = 60009;
constexpr int kTextRefreshLevels = 60105;
constexpr int kTextHistoryGroup = 60010;
constexpr int kTextHelp = 60100;

// Each entry pairs a control id with its rectangle and a catalog text. kNoText leaves the text to
// the page: the bars are owner-drawn, and the time, note and history are set at run time. With a
// height of 582, the help button lands at y 549 to 571.
constexpr PageControl kControls[] = {
    {IDC_STATUS_JOB_GROUP, {12, 11, 563, 119}, kTextJobGroup},
    {IDC_STATUS_DISPLAY_JOB, {23, 32, 146, 53}, kTextDisplayJob},
    {IDC_STATUS_DISPLAY_JOB_TEXT, {165, 32, 552, 62}, kTextDisplayJobText},
    {IDC_STATUS_PRINT_JOB, {23, 77, 146, 98}, kTextPrintJob},
    {IDC_STATUS_PRINT_JOB_TEXT, {165, 77, 552, 107}, kTextPrintJobText},
    {IDC_STATUS_CUSTOM_CONFIG_GROUP, {12, 134, 563, 190}, kTextCustomConfigGroup},
    {IDC_STATUS_PRINT_CUSTOM_CONFIG, {23, 156, 146, 177}, kTextPrintCustomConfig},
    {IDC_STATUS_PRINT_CUSTOM_CONFIG_TEXT, {165, 155, 552, 185}, kTextPrintCustomConfigText},
    {IDC_STATUS_SHEET_GROUP, {12, 206, 563, 262}, kTextSheetGroup},
    {IDC_STATUS_PRINT_STATUS, {23, 228, 147, 249}, kTextPrintStatus},
    {IDC_STATUS_PRINT_STATUS_TEXT, {165, 230, 552, 260}, kTextPrintStatusText},
    {IDC_STATUS_LEVELS_GROUP, {12, 270, 563, 420}, kTextLevelsGroup},
    {IDC_STATUS_INK_LEVELS, {23, 288, 440, 382}, kNoText},
    {IDC_STATUS_REFRESH_LEVELS, {452, 290, 552, 312}, kTextRefreshLevels},
    {IDC_STATUS_LEVELS_TIME, {452, 320, 552, 378}, kNoText},
    {IDC_STATUS_LEVELS_NOTE, {23, 384, 552, 414}, kNoText},
    {IDC_STATUS_HISTORY_GROUP, {12, 428, 563, 536}, kTextHistoryGroup},
    {IDC_STATUS_HISTORY_TEXT, {23, 446, 552, 528}, kNoText},
    HelpButton(StatusPage::kStatusPageHeight, kTextHelp),
};

constexpr int kTextReading = 60300;
constexpr int kTextCannotRead = 60900;
constexpr int kTextRequestSent = 60901;

constexpr int kTextTank = 60011;
constexpr int kTextReadAt = 60012;
constexpr int kTextReadingLevels = 60013;
constexpr int kTextExampleLevels = 60014;
constexpr int kTextLevelsNote = 60015;
constexpr int kTextInkLow = 60016;
constexpr int kTextTankFull = 60017;
constexpr int kTextLevelsUnreadable = 60018;
constexpr int kTextNoInkLevels = 60019;
constexpr int kTextLevelsNotRead = 60020;
constexpr int kTextNoHistory = 60442;
constexpr int kTextHistoryNotKept = 60443;

// The note under the bars: why a head cleaning would be refused (tested in the order the
// cleaning tests), else how to read the bars.
int LevelsNote(StatusPage::Levels levels, const PrinterStatus& status) {
    // NotRead and Reading give 0, which ShowLevels turns into an empty note. Only Read and Example
    // go on to the status tests.
    switch (levels) {
        case StatusPage::Levels::NotRead:
        case StatusPage::Levels::Reading: return 0;
        case StatusPage::Levels::Unreadable: return kTextLevelsUnreadable;
        case StatusPage::Levels::Read:
        case StatusPage::Levels::Example: break;
    }
    // The first test that matches wins, so a low entry hides both the tank-full and the no-levels
    // texts.
    if (status.HasLowLevelEntry()) return kTextInkLow;
    if (status.IsType13Low()) return kTextTankFull;
    if (status.InkLevels().empty()) return kTextNoInkLevels;
    return kTextLevelsNote;
}

// Review mode: eight inks, light cyan below its mark, and the tank at 45 % free.
PrinterStatus ExampleStatus() {
    // Each row is appended behind its position i, so the block grows by three bytes per ink.
    const unsigned char inks[8][2] = {{1, 82}, {2, 67}, {3, 74}, {6, 91}, {7, 58}, {4, 20}, {5, 70}, {8, 88}};
    std::vector<unsigned char> block = {0, 0, 1, 1, 4, 13, 1, 45, 15, 25, 3};
    for (unsigned char i = 0; i < 8; ++i) block.insert(block.end(), {i, inks[i][0], inks[i][1]});
    // This runs after the loop so the count includes the appended inks: 11 + 8 × 3 = 35 bytes, so
    // block[0] becomes 33.
    block[0] = static_cast<unsigned char>(block.size() - 2);
    PrinterStatus status;
    status.Parse(block.data(), block.size());
    return status;
}

// Review mode: three records of this morning, the newest last (as the history reads them).
std::vector<MaintenanceRecord> ExampleHistory(const LocalDateTime& now, const std::string& printer) {
    // Built once and shared by the two records that carry levels.
    const PrinterStatus status = ExampleStatus();
    // Keeps the date of now and sets a fixed time of day, so the example always falls on the
    // current day.
    auto at = [&](int hour, int minute, int second) {
        LocalDateTime time = now;
        time.hour = hour, time.minute = minute, time.second = second;
        return time;
    };
    // The first record passes an empty PrinterStatus, so it carries no levels.
    return {MakeMaintenanceRecord(at(7, 2, 15), printer, "firmware-update", "done", PrinterStatus(), "window"),
            MakeMaintenanceRecord(at(7, 30, 4), printer, "nozzle-check", "done", status, "console"),
            MakeMaintenanceRecord(at(7, 31, 40), printer, "clean", "ink-low", status, "window")};
}

}  // namespace

int JobInfoOwner::TemplateId() const { return IDD_JOB_INFO_OWNER; }

// The history edit is bound to the history control and the catalog. It is attached only in OnInit,
// once the window exists.
StatusPage::StatusPage(PageContext& context, const PageInfo& info)
    : FunctionPage(context, info), jobWindow_(context), historyEdit_(*this, context.catalog, IDC_STATUS_HISTORY_TEXT) {}

// OnDestroy also calls DestroyWindows, and the owner handle check there skips an owner that was
// never created or is already gone.
StatusPage::~StatusPage() { DestroyWindows(); }

std::span<const PageControl> StatusPage::Controls() const { return kControls; }

bool StatusPage::OnInit() {
    // The base sizes the page and applies the control table before the windows below are created.
    FunctionPage::OnInit();
    // Both start hidden; the job window is owned by the hidden window, not by the page.
    Desktop& desktop = context_.platform.desktop;
    // The job window is created only when the hidden owner was, so it never sits under the main
    // window.
    if (desktop.CreateModeless(owner_, 0) != 0) jobWindow_.Create(owner_.Window());
    // The history copies as the job information does.
    historyEdit_.Attach();
    // The page starts with no bars, no time text and no note until it is first shown.
    ShowLevels(Levels::NotRead, {});
    return true;
}

// Shown: the page answers at once and says it is reading; the printer is asked on a
// timer, which comes after the page's painting. Review mode asks no printer.
void StatusPage::OnShown() {
    // Refresh returns at once without a window, and review mode needs no deferral, so both go
    // straight through.
    if (!HasWindow() || context_.IsReview()) {
        Refresh();
        return;
    }
    // The Reading state clears the bars now; the timer with delay 0 fires after the page has
    // painted, and Refresh kills it, so it fires once.
    ShowLevels(Levels::Reading, {});
    levelsDue_ = true;
    GetDialog().Timers().SetTimer(kLevelsTimer, 0);
}

void StatusPage::OnTimer(int id) {
    // Other timer ids are ignored.
    if (id == kLevelsTimer) Refresh();
}

void StatusPage::ReadDueLevels() {
    // Reads only when a showing scheduled a read that has not run yet.
    if (levelsDue_) Refresh();
}

int StatusPage::OnActivate() {
    // In review mode both possible endings are shown in order; the page always allows activation.
    if (context_.IsReview()) Review({{kTextCannotRead, MessageIcon::Warning}, {kTextRequestSent, MessageIcon::Information}});
    return 1;
}

void StatusPage::OnLeave() {
    // Not shown, nothing to read for: the next showing asks again.
    levelsDue_ = false;
    // GetDialog needs a window, so the timer is killed only when one exists.
    if (HasWindow()) GetDialog().Timers().KillTimer(kLevelsTimer);
    jobWindow_.Hide();
}

bool StatusPage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_STATUS_DISPLAY_JOB: DisplayJob(); return true;
        case IDC_STATUS_PRINT_JOB: PrintRequest(kSelectorJobInformation); return true;
        case IDC_STATUS_PRINT_CUSTOM_CONFIG: PrintRequest(kSelectorCustomSettings); return true;
        case IDC_STATUS_PRINT_STATUS: PrintRequest(kSelectorStatusSheet); return true;
        case IDC_STATUS_REFRESH_LEVELS: Refresh(); return true;
        case ID_JOB_INFO_COPY:
            // Copy does nothing without a selection.
            if (historyEdit_.HasSelection()) historyEdit_.CopySelection();
            return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

void StatusPage::OnControlRightClick(int id, Point at) {
    if (id == historyEdit_.Id()) historyEdit_.OnRightButtonUp(at);
}

void StatusPage::Refresh() {
    // Without a window nothing changes, and levelsDue_ stays as it was.
    if (!HasWindow()) return;
    // Clearing these first keeps a pending timer or a later ReadDueLevels from reading a second
    // time.
    levelsDue_ = false;
    GetDialog().Timers().KillTimer(kLevelsTimer);
    if (context_.IsReview()) {
        ShowLevels(Levels::Example, ExampleStatus());
        ShowHistory();
        return;
    }
    Platform& platform = context_.platform;
    // Nothing read before stays on show while the printer is asked again.
    ShowLevels(Levels::Reading, {});
    platform.pump.DispatchPaint();
    // The wait cursor lasts until the function returns, which covers the read and the history.
    const WaitCursor busy(platform.desktop);
    PrinterStatus status;
    // A channel that fails to open leaves result at -1, so the log reads, for example, "open 0,
    // status -1".
    std::int32_t result = -1;
    CommandChannel channel(context_.Link());
    const std::int32_t handle = channel.Open(context_.printer.printer);
    // Only a positive handle counts as open, and only an open channel is closed.
    if (handle > 0) {
        result = channel.ReadStatus(handle, status);
        channel.Close(handle);
    }
    // A read that returned no block tells nothing of the printer now.
    const bool read = handle > 0 && result > 0 && status.HasBlock();
    platform.log.Write(read ? "status page: levels read"
                            : "status page: levels not read (open " + std::to_string(handle) + ", status " +
                                  std::to_string(result) + ")");
    ShowLevels(read ? Levels::Read : Levels::Unreadable, status);
    // The history is read again together with the levels.
    ShowHistory();
}

void StatusPage::ShowLevels(Levels levels, const PrinterStatus& status) {
    TextCatalog& catalog = context_.catalog;
    levels_ = levels;
    // Only Read and Example have bars; every other state empties bars_, and the bars are labelled
    // with the tank text.
    bars_ = levels == Levels::Read || levels == Levels::Example ? LevelBars(status, catalog.GetText(kTextTank))
                                                                : std::vector<LevelBar>();
    std::string time;
    switch (levels) {
        case Levels::NotRead: break;
        case Levels::Reading: time = catalog.GetText(kTextReadingLevels); break;
        case Levels::Unreadable: time = catalog.GetText(kTextLevelsNotRead); break;
        case Levels::Example: time = catalog.GetText(kTextExampleLevels); break;
        case Levels::Read: {
            // The time is the moment of display on the local clock, zero-padded, so 7:05:09 shows
            // as "07:05:09".
            const LocalDateTime now = context_.platform.clock.LocalNow();
            char clock[16];
            std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.hour, now.minute, now.second);
            time = catalog.GetText(kTextReadAt) + " " + clock;
            break;
        }
    }
    const int note = LevelsNote(levels, status);
    Dialog& dialog = GetDialog();
    dialog.SetText(IDC_STATUS_LEVELS_TIME, time);
    dialog.SetText(IDC_STATUS_LEVELS_NOTE, note ? catalog.GetText(note) : std::string());
    // Invalidating the control makes OnDrawItem repaint it from the new bars_.
    dialog.Invalidate(IDC_STATUS_INK_LEVELS);
}

void StatusPage::ShowHistory() {
    TextCatalog& catalog = context_.catalog;
    const std::string& printer = context_.printer.printer;
    std::string text;
    if (context_.IsReview()) {
        text = HistoryText(ExampleHistory(context_.platform.clock.LocalNow(), printer), catalog);
    } else if (!context_.history || !context_.history->IsKept()) {
        text = catalog.GetText(kTextHistoryNotKept);
    } else {
        // Reads at most kHistoryLinesShown records; when the history gives no text, the no-history
        // text replaces it.
        text = HistoryText(context_.history->Read(printer, kHistoryLinesShown), catalog);
        if (text.empty()) text = catalog.GetText(kTextNoHistory);
    }
    historyEdit_.SetText(text);
}

void StatusPage::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    // The level bars are the only owner-drawn control this page paints.
    if (id == IDC_STATUS_INK_LEVELS) DrawLevelBars(canvas, item.rect, bars_, item.font);
}

void StatusPage::DisplayJob() {
    // A read that is still pending runs first, so the levels come before the job records.
    ReadDueLevels();
    const std::string& printer = context_.printer.printer;
    // This dialog goes to the link for the ready wait only; the read below uses its own progress
    // dialog.
    ProgressDialog readyWait(context_);
    CommandChannel channel(context_.Link(&readyWait));
    // PrinterReady shows its own message when it refuses.
    if (!PrinterReady(channel)) return;

    ProgressDialog progress(context_);
    // Without its window the read still runs; it just cannot be cancelled.
    const bool shown = progress.Start(context_.catalog.GetText(kTextReading), kReadTimeLimitMs, true, 0) != 0;
    int state = ProgressDialog::kRunning;
    JobRecordRead read;
    const std::int32_t handle = channel.Open(printer);
    if (handle > 0) {
        read = ReadJobRecords(channel, handle, [&] {
            // The pump runs once per step of the read; without a shown dialog the read always
            // continues.
            state = shown ? progress.Pump() : ProgressDialog::kRunning;
            return state == ProgressDialog::kRunning;
        });
        channel.Close(handle);
    }
    progress.Finish();

    // A cancel ends silently and drops the records.
    if (state == ProgressDialog::kCancelled) return;
    // In review mode a failed read still fills the window with whatever records came back.
    if (read.result < 0 && !context_.IsReview()) {
        // What was read before the failure is dropped with it; the log keeps why.
        context_.platform.log.Write("status page: job information not read (" +
                                    (handle > 0 ? "exchange " + std::to_string(read.result) + " after " +
                                                      std::to_string(read.records.size()) + " job record(s)"
                                                : "channel not opened: " + std::to_string(handle)) +
                                    ")");
        Message(kTextCannotRead, MessageIcon::Warning);
        return;
    }
    jobWindow_.SetText(JobInformationText(read.records, context_.catalog));
    // The window is presented over the page, though its owner is the hidden window.
    jobWindow_.Present(Window());
}

void StatusPage::PrintRequest(int selector) {
    ReadDueLevels();
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    if (!PrinterReady(channel)) return;
    const int spooled = [&] {
        const WaitCursor busy(platform.desktop);
        // Six bytes, the last one the selector passed in.
        const unsigned char request[6] = {'S', 'S', 0x02, 0x00, 0x00, static_cast<unsigned char>(selector)};
        CommandStream<128> stream;
        // The request is wrapped between entering and leaving remote mode and closed as a job,
        // within the stream's 128 bytes.
        stream.Add(BuildEnterRemote).AddBytes(request, sizeof request).Add(BuildExitRemote).Add(BuildEndOfJob);
        const int result = SpoolRawJob(platform, printer, stream.Data(), stream.Size());
        // The pause falls inside the wait cursor's scope and before the message, so the message
        // appears only after kPrintRequestPauseMs.
        platform.clock.Sleep(kPrintRequestPauseMs);
        return result;
    }();
    // SpoolRawJob's 0 counts as spooled.
    if (spooled == 0)
        Message(kTextRequestSent, MessageIcon::Information);
    else  // no message: the log holds the spooler's refusal and this line
        platform.log.Write("status page: print request " + std::to_string(selector) + " not spooled, no message");
}

void StatusPage::DestroyWindows() {
    // The job window goes first because the owner window owns it.
    jobWindow_.Destroy();
    if (const Handle owner = owner_.Window()) context_.platform.desktop.DestroyWindow(owner);
}

void StatusPage::OnDestroy() {
    // The page's own windows go before the base page's teardown.
    DestroyWindows();
    FunctionPage::OnDestroy();
}

}  // namespace trelwick
