/*
 * Drives the head-alignment page in two forms, bidirectional and unidirectional, each described by
 * one of two setups. The constructor lays out controls from the setup, and OnInit fills the grid
 * of value cells and makes one AlignmentValueEdit per cell. ApplyEnablingRule ties the cells and
 * the Print and Save buttons to the pattern check boxes and to the paper choices held by paper_.
 * Send locks the printer, checks readiness and the SN setting, and reads the platen gap. It then
 * spools one remote-mode stream of thickness, gap and the checked rows' values, with either
 * printed patterns or a stored setting. Leaving the page spools a short stream carrying LD.
 */
#include "maintenance/AlignmentPage.h"

#include <cstdlib>

#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"
#include "resources/AlignmentPageIds.h"
#include "ui/InkLabelList.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The eight cell columns; a page's grid starts at its setup's first column.
constexpr int kCellColumns[8] = {IDC_ALIGNMENT_COLUMN1, IDC_ALIGNMENT_COLUMN2, IDC_ALIGNMENT_COLUMN3, IDC_ALIGNMENT_COLUMN4,
                                 IDC_ALIGNMENT_COLUMN5, IDC_ALIGNMENT_COLUMN6, IDC_ALIGNMENT_COLUMN7, IDC_ALIGNMENT_COLUMN8};
// One check box per pattern row; a checked box enables that row's cells and puts the row into the
// stream.
constexpr int kPatternBoxes[4] = {IDC_ALIGNMENT_PATTERN1, IDC_ALIGNMENT_PATTERN2, IDC_ALIGNMENT_PATTERN3, IDC_ALIGNMENT_PATTERN4};

// Grid geometry: each cell under its ink label, one row per pattern.
constexpr int kGridTop = 115;
constexpr int kRowHeight = 30;
// Cells are kCellWidth wide, but their left edges are kLabelSpacing apart so that they follow the
// ink labels drawn in OnPaint.
constexpr int kCellWidth = 38;
constexpr int kCellHeight = 22;

// Message texts shown by Send and listed in review mode by OnActivate.
constexpr int kTextSnSetting = 80900;
constexpr int kTextNoThickness = 80901;
constexpr int kTextPrinted = 80902;
constexpr int kTextSaved = 80903;

// Five platen-gap texts per direction, given to the paper control through each setup.
constexpr int kBiGapTexts[] = {80130, 80131, 80132, 80133, 80134};
constexpr int kUniGapTexts[] = {90130, 90131, 90132, 90133, 90134};

}  // namespace

// Bi uses all eight cell columns from the first and draws labels from the first ink. Uni uses
// seven starting at the second cell column, shifted right to labelLeft 135.
const AlignmentPageSetup AlignmentPage::kBiSetup{
    .direction = AlignDirection::Bi,
    .columns = 8,
    .firstColumn = 0,
    .labelLeft = 106,
    .labelsFromFirst = true,
    .labelTexts = {80002, 80003, 80004, 80005, 80010},
    .patternTexts = {80006, 80007, 80008, 80009},
    .saveText = 80102,
    .printText = 80101,
    .helpText = 80100,
    .waitText = 80000,
    .paper = {.ids = kHeadAdjustmentPaperIds, .firstMediaText = 80110, .gapTexts = kBiGapTexts, .markExcluded = false},
};

const AlignmentPageSetup AlignmentPage::kUniSetup{
    .direction = AlignDirection::Uni,
    .columns = 7,
    .firstColumn = 1,
    .labelLeft = 135,
    .labelsFromFirst = false,
    .labelTexts = {90002, 90003, 90004, 90005, 90010},
    .patternTexts = {90006, 90007, 90008, 90009},
    .saveText = 90102,
    .printText = 90101,
    .helpText = 90100,
    .waitText = 90000,
    .paper = {.ids = kHeadAdjustmentPaperIds, .firstMediaText = 90110, .gapTexts = kUniGapTexts, .markExcluded = false},
};

// The text ids of the setup pick the captions, so one class serves both directions.
AlignmentPage::AlignmentPage(PageContext& context, const PageInfo& info, const AlignmentPageSetup& setup)
    : FunctionPage(context, info), setup_(setup), paper_(*this, context, setup.paper) {
    const int* labels = setup.labelTexts;
    controls_ = {
        {IDC_MEDIA_LABEL, {20, 14, 130, 30}, labels[0]},
        {IDC_MEDIA_TYPE, {130, 10, 390, 210}, kNoText},
        {IDC_THICKNESS_LABEL, {20, 46, 130, 62}, labels[1]},
        {IDC_THICKNESS, {130, 42, 180, 64}, kNoText},
        {IDC_THICKNESS_UNIT, {186, 46, 280, 62}, labels[2]},
        {IDC_PLATEN_GAP_LABEL, {290, 46, 380, 62}, labels[3]},
        {IDC_PLATEN_GAP, {380, 42, 570, 160}, kNoText},
        {IDC_ALIGNMENT_GRID_LABEL, {20, 88, setup.labelLeft - 4, 104}, labels[4]},
    };
    // Each row has its pattern box at the left, then one cell per column at labelLeft +
    // kLabelSpacing * k. For example, Bi row 1 has its top at 115 + 30 = 145.
    for (int row = 0; row < kRows; ++row) {
        const int top = kGridTop + kRowHeight * row;
        controls_.push_back({kPatternBoxes[row], {20, top + 2, 96, top + 20}, setup.patternTexts[row]});
        for (int k = 0; k < setup.columns; ++k) {
            const int left = setup.labelLeft + kLabelSpacing * k;
            controls_.push_back({CellId(row, k), {left, top, left + kCellWidth, top + kCellHeight}, -1});
        }
    }
    controls_.push_back({IDC_ALIGNMENT_PRINT, {372, 252, 472, 278}, setup.printText});
    controls_.push_back({IDC_ALIGNMENT_SAVE, {484, 252, 584, 278}, setup.saveText});
    controls_.push_back(HelpButton(kPageHeight, setup.helpText));
}

// Within one column, cell ids run consecutively by row: the column's base id plus row. For Uni,
// column 0 maps to IDC_ALIGNMENT_COLUMN2 because firstColumn is 1.
int AlignmentPage::CellId(int row, int column) const {
    return kCellColumns[setup_.firstColumn + column] + row;
}

bool AlignmentPage::OnInit() {
    FunctionPage::OnInit();
    paper_.Attach();
    cells_.clear();
    for (int row = 0; row < kRows; ++row) {
        // Every cell starts at kStartValue.
        for (int k = 0; k < setup_.columns; ++k) GetDialog().SetText(CellId(row, k), std::to_string(kStartValue));
    }
    cells_.reserve(static_cast<std::size_t>(kRows * setup_.columns));
    for (int row = 0; row < kRows; ++row) {
        // The edits are stored row by row, so index row * columns + k in CellValue finds a cell's
        // edit.
        for (int k = 0; k < setup_.columns; ++k) cells_.emplace_back(GetDialog(), CellId(row, k));
    }
    // Cells and buttons take their enabled state from the check boxes and paper state as they
    // stand after the fill.
    ApplyEnablingRule();
    paper_.ClearClass2();
    return true;
}

void AlignmentPage::OnDestroy() {
    // The edits are dropped before the paper control detaches and before the base page is torn
    // down.
    cells_.clear();
    paper_.Detach();
    FunctionPage::OnDestroy();
}

int AlignmentPage::OnActivate() {
    Desktop& desktop = context_.platform.desktop;
    const WaitCursor busy(desktop);
    ProgressDialog wait(context_);
    wait.Start(context_.catalog.GetText(setup_.waitText), kListWaitLimitMs, false, 0);
    wait.Pump();
    // A new printer rebuilds the media list under the wait dialog and refreshes the ink labels.
    // Otherwise only the paper marks and the enabling rules are rechecked.
    if (paper_.PrinterChanged()) {
        paper_.BuildMediaList(wait);
        paper_.ApplyMediaRule();
        ApplyEnablingRule();
        // The labels above the grid follow the printer's ink set.
        if (context_.inkLabels) {
            CommandChannel channel(context_.Link());
            context_.inkLabels->DetectInkSet(channel, context_.printer.printer);
        }
        GetDialog().Invalidate(0);
    } else {
        OnPrintSettingsChanged();
    }
    wait.Finish();
    // Review mode shows each of the page's messages in turn, without sending anything.
    if (context_.IsReview()) {
        Review({{kTextNoThickness, MessageIcon::Warning},
                {kTextSnSetting, MessageIcon::Warning},
                {kTextPrinted, MessageIcon::Information},
                {kTextSaved, MessageIcon::Information}});
    }
    return 1;
}

void AlignmentPage::OnPrintSettingsChanged() {
    paper_.Remark();
    paper_.ApplyMediaRule();
    ApplyEnablingRule();
}

// The printer leaves its alignment mode when the operator moves on.
void AlignmentPage::OnLeave() {
    // Review mode sends nothing. Otherwise enter remote, LD and exit remote are spooled, and the
    // result is not checked.
    if (context_.IsReview()) return;
    CommandStream<128> stream;
    stream.Add(BuildEnterRemote).Add(BuildLD).Add(BuildExitRemote);
    SpoolRawJob(context_.platform, context_.printer.printer, stream.Data(), stream.Size());
}

AlignmentValueEdit* AlignmentPage::CellOf(int id) {
    for (AlignmentValueEdit& cell : cells_)
        if (cell.Id() == id) return &cell;
    return nullptr;
}

bool AlignmentPage::OnCommand(int id, int code) {
    // paper_ sees each command first; whatever it claims is consumed here, and only a change
    // re-runs the enabling rule.
    if (const PaperCommand paper = paper_.OnCommand(id, code); paper != PaperCommand::Other) {
        if (paper == PaperCommand::Changed) ApplyEnablingRule();
        return true;
    }
    switch (id) {
        case IDC_ALIGNMENT_PRINT: Print(); return true;
        case IDC_ALIGNMENT_SAVE: Save(); return true;
        case IDC_ALIGNMENT_PATTERN1: case IDC_ALIGNMENT_PATTERN2: case IDC_ALIGNMENT_PATTERN3: case IDC_ALIGNMENT_PATTERN4:
            ApplyEnablingRule();
            return true;
        default: break;
    }
    // Cell ids are matched only after the fixed controls, and only change and kill-focus notices
    // reach the edit.
    if (AlignmentValueEdit* cell = CellOf(id)) {
        if (code == kEditChange) cell->OnChange();
        else if (code == kEditKillFocus) cell->OnKillFocus();
        return true;
    }
    return FunctionPage::OnCommand(id, code);
}

bool AlignmentPage::RowChecked(int row) const { return GetDialog().IsChecked(kPatternBoxes[row]); }

void AlignmentPage::ApplyEnablingRule() {
    bool any = false;
    for (int row = 0; row < kRows; ++row) {
        const bool checked = RowChecked(row);
        any = any || checked;
        for (int k = 0; k < setup_.columns; ++k) GetDialog().EnableControl(CellId(row, k), checked);
    }
    // Print and Save both need a thickness, at least one checked row, and a media that allows
    // starting.
    const bool enabled = paper_.HasThickness() && any && paper_.MediaAllowsStart();
    GetDialog().EnableControl(IDC_ALIGNMENT_PRINT, enabled);
    GetDialog().EnableControl(IDC_ALIGNMENT_SAVE, enabled);
}

int AlignmentPage::CellValue(int row, int column) const {
    const std::size_t index = static_cast<std::size_t>(row * setup_.columns + column);
    const std::string text = GetDialog().GetText(CellId(row, column));
    const int value = std::atoi(text.c_str());
    // Only 1 to 9 written in plain digits is taken, so "05" counts as 5. For example, "", "5a" or
    // "-3" fall back to the edit's last valid value, or kStartValue when no edit exists.
    if (value >= 1 && value <= 9 && text.find_first_not_of("0123456789") == std::string::npos) return value;
    return index < cells_.size() ? cells_[index].LastValid() : kStartValue;
}

void AlignmentPage::ResetCells() {
    for (int row = 0; row < kRows; ++row) {
        for (int k = 0; k < setup_.columns; ++k) GetDialog().SetText(CellId(row, k), std::to_string(kStartValue));
    }
    // Each edit is told of the change after its text is reset.
    for (AlignmentValueEdit& cell : cells_) cell.OnChange();
}

void AlignmentPage::Send(bool print) {
    if (!paper_.HasThickness()) {
        Message(kTextNoThickness, MessageIcon::Warning);
        return;
    }
    const int thickness = paper_.Thickness();
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    HeldLock printerLock;
    // Without the printer lock, nothing is sent.
    if (!LockPrinter(printerLock)) return;
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    // Not ready stops here; without a link library the operation goes on.
    if (!PrinterReady(channel)) return;
    const WaitCursor busy(platform.desktop);
    // The gap is read only when the SN setting reads 2; any other reading gives -2 and the SN
    // warning, and any other negative gap is reported as not ready.
    const int gap = ReadSnSetting(channel, printer) == 2 ? paper_.PlatenGapValue(channel) : -2;
    if (gap == -2) {
        Message(kTextSnSetting, MessageIcon::Warning);
    } else if (gap < 0) {
        Message(kTextPrinterNotReady, MessageIcon::Warning);
    } else {
        CommandStream<512> stream;
        // The stream order is enter remote, thickness (PH), gap (SN), then the value commands of
        // each checked row; PH and SN carry only the low byte of their value.
        stream.Add(BuildEnterRemote).Add(BuildPH, thickness).Add(BuildSN, gap);
        for (int row = 0; row < kRows; ++row) {
            if (!RowChecked(row)) continue;
            // Columns past setup_.columns stay 0; Uni fills seven of the eight.
            int values[8] = {};
            for (int k = 0; k < setup_.columns; ++k) values[k] = CellValue(row, k);
            stream.Add(BuildAlignmentValueCommands, setup_.direction, row, static_cast<const int*>(values),
                       setup_.columns);
        }
        // Print adds one pattern per checked row, numbered from 1, then exit and end of job. Save
        // ends with SV before leaving remote mode and prints nothing.
        if (print) {
            for (int row = 0; row < kRows; ++row)
                if (RowChecked(row)) stream.Add(BuildPatternCommand, setup_.direction, row + 1, PatternForm::Print);
            stream.Add(BuildExitRemote).Add(BuildEndOfJob);
        } else {
            stream.Add(BuildSV).Add(BuildExitRemote);
        }
        const int spooled = SpoolRawJob(platform, printer, stream.Data(), stream.Size());
        RecordMaintenance(std::string(setup_.direction == AlignDirection::Uni ? "align-uni" : "align-bi") +
                              (print ? "-print" : "-save"),
                          spooled == 0 ? "done" : "not-spooled");
        // The pause runs after either result, before any message.
        platform.clock.Sleep(kSpoolPauseMs);
        if (spooled == 0) {
            // The cells go back to kStartValue only after a spooled stream.
            ResetCells();
            Message(print ? kTextPrinted : kTextSaved, MessageIcon::Information);
        } else {
            // No message; the grid keeps its values. The log holds the spooler's refusal.
            platform.log.Write(LogName() + ": " +
                               (print ? "Print" : "Save") + " not spooled, no message; the values stay");
        }
    }
}

void AlignmentPage::OnPaint(Canvas& canvas) {
    if (!context_.inkLabels) return;
    // Labels are drawn one per used column at the same left edge as its cells, so both follow
    // labelLeft and kLabelSpacing.
    for (int k = 0; k < setup_.columns; ++k)
        context_.inkLabels->Draw(canvas, setup_.labelLeft + kLabelSpacing * k, kLabelTop, k, setup_.labelsFromFirst);
}

}  // namespace trelwick
