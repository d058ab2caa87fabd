// The manual alignment pages, bi-directional (dialog 145) and uni-directional
// (dialog 144): the operator states the loaded paper, picks the pattern rows to work on,
// enters a value from 1 to 9 for each ink, and prints the patterns with those values
// (Print) or stores the values in the printer (Save). Leaving the page tells the printer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "link/AdjustmentCommands.h"
#include "ui/DimmedItemComboBox.h"
#include "ui/FunctionPage.h"
#include "ui/PaperChoice.h"

namespace trelwick {

// What tells the two directions' pages apart.
struct AlignmentPageSetup {
    AlignDirection direction;
    int columns;         // grid columns per row: 8 bi-directionally, 7 uni-directionally
    int firstColumn;     // of the eight cell columns, the first this page has
    int labelLeft;       // x of the first ink label; each next one 56 pixels further
    bool labelsFromFirst;  // the labels start at the first picture
    int labelTexts[5];   // media, thickness, unit, platen gap, the ink label row
    int patternTexts[4];
    int saveText, printText, helpText;
    int waitText;
    PaperChoiceSetup paper;
};

class AlignmentPage : public FunctionPage {
public:
    static constexpr int kRows = 4;
    static constexpr int kStartValue = 5;
    static constexpr int kLabelTop = 85;
    static constexpr int kLabelSpacing = 56;
    // How long the printer gets to take the job before the page reports it.
    static constexpr std::uint32_t kSpoolPauseMs = 3000;
    static constexpr std::uint32_t kListWaitLimitMs = 60000;

    static const AlignmentPageSetup kBiSetup;
    static const AlignmentPageSetup kUniSetup;

    AlignmentPage(PageContext& context, const PageInfo& info, const AlignmentPageSetup& setup);

    bool OnCommand(int id, int code) override;
    int OnMeasureItem(int id) override { return paper_.MeasureItem(id); }
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override { paper_.Draw(id, item, canvas); }
    void OnPaint(Canvas& canvas) override;
    void OnDestroy() override;

    void Print() { Send(true); }
    void Save() { Send(false); }
    // The control id of a grid cell (row 0 to 3, column 0 to columns - 1).
    int CellId(int row, int column) const;

protected:
    std::span<const PageControl> Controls() const override { return controls_; }
    bool OnInit() override;
    int OnActivate() override;
    void OnLeave() override;
    void OnPrintSettingsChanged() override;

private:
    void Send(bool print);
    void ApplyEnablingRule();
    void ResetCells();
    // The value of a cell: its text when that is a value from 1 to 9, else the last
    // valid value the cell had.
    int CellValue(int row, int column) const;
    AlignmentValueEdit* CellOf(int id);
    bool RowChecked(int row) const;

    const AlignmentPageSetup& setup_;
    std::vector<PageControl> controls_;
    std::vector<AlignmentValueEdit> cells_;
    PaperChoice paper_;
};

}  // namespace trelwick
