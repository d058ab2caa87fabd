/*
 * Runs the automatic adjustment page: each bi-directional or uni-directional sensor alignment, and
 * the nozzle check, is built as one remote command stream, spooled as a raw job to the selected
 * printer, and followed with the completion wait behind a progress dialog. The PaperChoice member
 * owns the media, thickness and platen gap controls. The init, activation, print-settings and
 * pattern-box paths end in ApplyStartRules, which enables each alignment's start button only when
 * the paper is complete and one of its patterns is checked. Each operation first takes the printer
 * lock and returns at once if it cannot, then shows one message for its result and records it in
 * the maintenance history.
 */
#include "maintenance/AutoAdjustmentPage.h"

#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/CompletionWait.h"
#include "link/RemoteCommands.h"
#include "resources/AutoAdjustmentPageIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextPaperHeading = 10008;
constexpr int kTextMediaLabel = 10017;
constexpr int kTextThicknessLabel = 10018;
constexpr int kTextThicknessUnit = 10019;
constexpr int kTextPlatenGapLabel = 10020;
constexpr int kTextBiAutoGroup = 10004;
constexpr int kTextBiAutoStart = 10102;
constexpr int kTextBiAutoText = 10005;
constexpr int kTextBiAutoPattern1 = 10009;
constexpr int kTextBiAutoPattern2 = 10010;
constexpr int kTextBiAutoPattern3 = 10011;
constexpr int kTextBiAutoPattern4 = 10012;
constexpr int kTextUniAutoGroup = 10002;
constexpr int kTextUniAutoStart = 10101;
constexpr int kTextUniAutoText = 10003;
constexpr int kTextUniAutoPattern1 = 10013;
constexpr int kTextUniAutoPattern2 = 10014;
constexpr int kTextUniAutoPattern3 = 10015;
constexpr int kTextUniAutoPattern4 = 10016;
constexpr int kTextNozzleGroup = 10006;
constexpr int kTextNozzleStart = 10103;
constexpr int kTextNozzleText = 10007;
constexpr int kTextHelp = 10100;

// Each entry is a control id, its rectangle and its text id; kNoText marks the media, thickness
// and gap controls, which the paper choice fills. The three operation groups stand side by side at
// x 16, 208 and 400, each 184 wide (200 - 16, 392 - 208, 584 - 400), below the paper row.
constexpr PageControl kControls[] = {
    {IDC_AUTO_ADJUSTMENT_PAPER_HEADING, {20, 26, 580, 44}, kTextPaperHeading},
    {IDC_MEDIA_LABEL, {20, 54, 140, 70}, kTextMediaLabel},
    {IDC_MEDIA_TYPE, {140, 50, 400, 250}, kNoText},
    {IDC_THICKNESS_LABEL, {20, 86, 140, 102}, kTextThicknessLabel},
    {IDC_THICKNESS, {140, 82, 190, 104}, kNoText},
    {IDC_THICKNESS_UNIT, {196, 86, 290, 102}, kTextThicknessUnit},
    {IDC_PLATEN_GAP_LABEL, {300, 86, 390, 102}, kTextPlatenGapLabel},
    {IDC_PLATEN_GAP, {390, 82, 570, 200}, kNoText},
    {IDC_AUTO_ADJUSTMENT_BI_AUTO_GROUP, {16, 114, 200, 266}, kTextBiAutoGroup},
    {IDC_AUTO_ADJUSTMENT_BI_AUTO_START, {56, 234, 160, 258}, kTextBiAutoStart},
    {IDC_AUTO_ADJUSTMENT_BI_AUTO_TEXT, {26, 132, 192, 182}, kTextBiAutoText},
    {IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1, {30, 186, 104, 204}, kTextBiAutoPattern1},
    {IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN2, {112, 186, 186, 204}, kTextBiAutoPattern2},
    {IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN3, {30, 208, 104, 226}, kTextBiAutoPattern3},
    {IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN4, {112, 208, 186, 226}, kTextBiAutoPattern4},
    {IDC_AUTO_ADJUSTMENT_UNI_AUTO_GROUP, {208, 114, 392, 266}, kTextUniAutoGroup},
    {IDC_AUTO_ADJUSTMENT_UNI_AUTO_START, {248, 234, 352, 258}, kTextUniAutoStart},
    {IDC_AUTO_ADJUSTMENT_UNI_AUTO_TEXT, {218, 132, 384, 182}, kTextUniAutoText},
    {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1, {222, 186, 296, 204}, kTextUniAutoPattern1},
    {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN2, {304, 186, 378, 204}, kTextUniAutoPattern2},
    {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN3, {222, 208, 296, 226}, kTextUniAutoPattern3},
    {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN4, {304, 208, 378, 226}, kTextUniAutoPattern4},
    {IDC_AUTO_ADJUSTMENT_NOZZLE_GROUP, {400, 114, 584, 266}, kTextNozzleGroup},
    {IDC_AUTO_ADJUSTMENT_NOZZLE_START, {440, 234, 544, 258}, kTextNozzleStart},
    {IDC_AUTO_ADJUSTMENT_NOZZLE_TEXT, {410, 132, 576, 226}, kTextNozzleText},
    HelpButton(kPageHeight, kTextHelp),
};

// Boxes in pattern order: index i is the index into checked[] and TimeLimits::pattern, and i + 1
// is the pattern number sent to the printer.
constexpr int kBiPatterns[4] = {IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN2, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN3, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN4};
constexpr int kUniPatterns[4] = {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN2, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN3,
                                 IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN4};

constexpr int kGapTexts[] = {10150, 10151, 10152, 10153, 10154};
constexpr PaperChoiceSetup kPaperSetup{
    .ids = kHeadAdjustmentPaperIds, .firstMediaText = 10140, .gapTexts = kGapTexts, .markExcluded = true};

// The frame drawn around the paper and the three operations.
constexpr Rect kFrame{8, 17, 592, 275};
constexpr Color kFrameColor = Rgb(128, 128, 128);

constexpr int kTextListWait = 80000;
constexpr int kTextUniWait = 10110;
constexpr int kTextBiWait = 10120;
constexpr int kTextNozzleWait = 10130;
constexpr int kTextDone = 10900;
constexpr int kTextFailed = 10901;
constexpr int kTextStopped = 10902;
constexpr int kTextSnSetting = 80900;
constexpr int kTextNoThickness = 80901;

// Any direction other than Uni gets the bi-directional boxes.
const int (&PatternBoxes(AlignDirection direction))[4] {
    return direction == AlignDirection::Uni ? kUniPatterns : kBiPatterns;
}

}  // namespace

AutoAdjustmentPage::AutoAdjustmentPage(PageContext& context, const PageInfo& info)
    : FunctionPage(context, info), paper_(*this, context, kPaperSetup) {}

std::span<const PageControl> AutoAdjustmentPage::Controls() const { return kControls; }

// The paper choice is attached before ClearClass2 and the start rules, which read or change its
// controls.
bool AutoAdjustmentPage::OnInit() {
    FunctionPage::OnInit();
    paper_.Attach();
    paper_.ClearClass2();
    ApplyStartRules();
    return true;
}

// Teardown runs in reverse of init: the paper choice detaches before the base page is destroyed.
void AutoAdjustmentPage::OnDestroy() {
    paper_.Detach();
    FunctionPage::OnDestroy();
}

// After a printer change the media list is rebuilt behind a wait dialog with a 60000 ms limit,
// pumped once so it shows before the slow build. The media rule and the start rules are then
// reapplied. Without a change only the marks and rules are refreshed. In review mode the three
// result messages are offered with the same icons ShowResult uses.
int AutoAdjustmentPage::OnActivate() {
    if (paper_.PrinterChanged()) {
        const WaitCursor busy(context_.platform.desktop);
        ProgressDialog wait(context_);
        wait.Start(context_.catalog.GetText(kTextListWait), kListWaitLimitMs, false, 0);
        wait.Pump();
        paper_.BuildMediaList(wait);
        paper_.ApplyMediaRule();
        ApplyStartRules();
        wait.Finish();
    } else {
        OnPrintSettingsChanged();
    }
    if (context_.IsReview()) {
        Review({{kTextDone, MessageIcon::Information},
                {kTextStopped, MessageIcon::Warning},
                {kTextFailed, MessageIcon::Error}});
    }
    return 1;
}

void AutoAdjustmentPage::OnPrintSettingsChanged() {
    paper_.Remark();
    paper_.ApplyMediaRule();
    ApplyStartRules();
}

// The paper choice sees each command first; anything it reports other than Other is consumed here,
// and only Changed re-runs the start rules. Clicks on any of the eight pattern boxes re-run the
// rules so the start buttons follow the checks.
bool AutoAdjustmentPage::OnCommand(int id, int code) {
    if (const PaperCommand paper = paper_.OnCommand(id, code); paper != PaperCommand::Other) {
        if (paper == PaperCommand::Changed) ApplyStartRules();
        return true;
    }
    switch (id) {
        case IDC_AUTO_ADJUSTMENT_BI_AUTO_START: StartAlignment(AlignDirection::Bi); return true;
        case IDC_AUTO_ADJUSTMENT_UNI_AUTO_START: StartAlignment(AlignDirection::Uni); return true;
        case IDC_AUTO_ADJUSTMENT_NOZZLE_START: StartNozzleCheck(); return true;
        case IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1: case IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN2: case IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN3: case IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN4:
        case IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1: case IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN2: case IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN3: case IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN4:
            ApplyStartRules();
            return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

void AutoAdjustmentPage::CheckedPatterns(AlignDirection direction, bool (&checked)[4]) const {
    const int(&boxes)[4] = PatternBoxes(direction);
    for (int i = 0; i < 4; ++i) checked[i] = GetDialog().IsChecked(boxes[i]);
}

// Example: with a thickness entered, a media that allows start, and only bi-directional pattern #3
// checked, the bi start is enabled and the uni start disabled. The nozzle start is always enabled
// because the nozzle check uses no paper settings.
void AutoAdjustmentPage::ApplyStartRules() {
    const bool paperReady = paper_.HasThickness() && paper_.MediaAllowsStart();
    for (AlignDirection direction : {AlignDirection::Bi, AlignDirection::Uni}) {
        bool checked[4];
        CheckedPatterns(direction, checked);
        const bool any = checked[0] || checked[1] || checked[2] || checked[3];
        GetDialog().EnableControl(direction == AlignDirection::Bi ? IDC_AUTO_ADJUSTMENT_BI_AUTO_START : IDC_AUTO_ADJUSTMENT_UNI_AUTO_START,
                               paperReady && any);
    }
    GetDialog().EnableControl(IDC_AUTO_ADJUSTMENT_NOZZLE_START, true);
}

// All four patterns take the combined limit, which is shorter than the sum: uni 840000 ms against
// 270000 + 250000 + 250000 + 240000 = 1010000. Otherwise the checked limits add up, e.g. uni #1
// and #4 give 270000 + 240000 = 510000 ms; none checked gives 0.
std::uint32_t AutoAdjustmentPage::AlignmentLimit(AlignDirection direction, const bool (&checked)[4]) {
    const TimeLimits& limits = direction == AlignDirection::Uni ? kUniLimits : kBiLimits;
    if (checked[0] && checked[1] && checked[2] && checked[3]) return limits.all;
    std::uint32_t sum = 0;
    for (int i = 0; i < 4; ++i)
        if (checked[i]) sum += limits.pattern[i];
    return sum;
}

// The checks run in order (lock, printer ready, thickness entered, SN setting, platen gap); the
// first failure shows its warning and returns before anything is spooled.
void AutoAdjustmentPage::StartAlignment(AlignDirection direction) {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    HeldLock printerLock;
    if (!LockPrinter(printerLock)) return;
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    // Not ready stops here; without a link library the operation goes on.
    if (!PrinterReady(channel)) return;
    if (!paper_.HasThickness()) {
        Message(kTextNoThickness, MessageIcon::Warning);
        return;
    }
    const int thickness = paper_.Thickness();
    // The SN setting read from the printer must be exactly 2; any other value, including an
    // unreadable one, stops with the kTextSnSetting warning.
    if (ReadSnSetting(channel, printer) != 2) {
        Message(kTextSnSetting, MessageIcon::Warning);
        return;
    }
    // A negative gap means the value could not be obtained through the channel and is reported as
    // printer not ready.
    const int gap = paper_.PlatenGapValue(channel);
    if (gap < 0) {
        Message(kTextPrinterNotReady, MessageIcon::Warning);
        return;
    }

    bool checked[4];
    CheckedPatterns(direction, checked);
    // The job is enter remote, PH with the thickness, SN with the gap, the pattern commands, exit
    // remote and end of job.
    CommandStream<512> stream;
    stream.Add(BuildEnterRemote).Add(BuildPH, thickness).Add(BuildSN, gap);
    // All four checked becomes a single command with pattern 0, matching the combined time limit;
    // otherwise one command per checked pattern, e.g. #2 and #3 send patterns 2 and 3.
    if (checked[0] && checked[1] && checked[2] && checked[3]) {
        stream.Add(BuildPatternCommand, direction, 0, PatternForm::Plain);
    } else {
        for (int i = 0; i < 4; ++i)
            if (checked[i]) stream.Add(BuildPatternCommand, direction, i + 1, PatternForm::Plain);
    }
    stream.Add(BuildExitRemote).Add(BuildEndOfJob);

    const int waitText = direction == AlignDirection::Uni ? kTextUniWait : kTextBiWait;
    wait.Start(context_.catalog.GetText(waitText), AlignmentLimit(direction, checked), true, 0);
    // The result starts as kSpoolFailed, so a nonzero spool return skips the completion wait and
    // is shown as failed and recorded as "not-spooled".
    int result = kSpoolFailed;
    if (SpoolRawJob(platform, printer, stream.Data(), stream.Size()) == 0)
        result = CompletionWait::Run(platform, channel, printer, wait);
    // The wait dialog is finished before the result message is shown.
    wait.Finish();
    ShowResult(result);
    RecordMaintenance(direction == AlignDirection::Uni ? "auto-align-uni" : "auto-align-bi", ResultName(result));
}

// Same sequence as an alignment but with no paper, SN or gap checks; the job carries only NC with
// 1, and the wait allows kNozzleCheckLimitMs (900000 ms).
void AutoAdjustmentPage::StartNozzleCheck() {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    HeldLock printerLock;
    if (!LockPrinter(printerLock)) return;
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    if (!PrinterReady(channel)) return;
    wait.Start(context_.catalog.GetText(kTextNozzleWait), kNozzleCheckLimitMs, true, 0);
    CommandStream<512> stream;
    stream.Add(BuildEnterRemote).Add(BuildNC, 1).Add(BuildExitRemote).Add(BuildEndOfJob);
    int result = kSpoolFailed;
    if (SpoolRawJob(platform, printer, stream.Data(), stream.Size()) == 0)
        result = CompletionWait::Run(platform, channel, printer, wait);
    wait.Finish();
    ShowResult(result);
    RecordMaintenance("auto-nozzle-check", ResultName(result));
}

// Any code not listed, including other CompletionWait results, is recorded as "failed".
const char* AutoAdjustmentPage::ResultName(int result) {
    switch (result) {
        case CompletionWait::kDone: return "done";
        case CompletionWait::kCancelled: return "cancelled";
        case CompletionWait::kTimedOut: return "timed-out";
        case kSpoolFailed: return "not-spooled";
        default: return "failed";
    }
}

// Cancel and timeout both give the "stopped" warning; a spool failure and every other code give
// the failure error.
void AutoAdjustmentPage::ShowResult(int result) {
    switch (result) {
        case CompletionWait::kDone: Message(kTextDone, MessageIcon::Information); break;
        case CompletionWait::kCancelled:
        case CompletionWait::kTimedOut: Message(kTextStopped, MessageIcon::Warning); break;
        default: Message(kTextFailed, MessageIcon::Error); break;
    }
}

// The frame is four one-pixel strips inside kFrame: the top runs y 17 to 18, the bottom 274 to
// 275, the sides x 8 to 9 and 591 to 592.
void AutoAdjustmentPage::OnPaint(Canvas& canvas) {
    canvas.FillRect({kFrame.left, kFrame.top, kFrame.right, kFrame.top + 1}, kFrameColor);
    canvas.FillRect({kFrame.left, kFrame.bottom - 1, kFrame.right, kFrame.bottom}, kFrameColor);
    canvas.FillRect({kFrame.left, kFrame.top, kFrame.left + 1, kFrame.bottom}, kFrameColor);
    canvas.FillRect({kFrame.right - 1, kFrame.top, kFrame.right, kFrame.bottom}, kFrameColor);
}

}  // namespace trelwick
