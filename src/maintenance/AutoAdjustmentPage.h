// The automatic adjustment page (dialog 133): the printer aligns its head with its own
// sensor, bi-directionally or uni-directionally over any of four patterns, or checks its
// nozzles. The operator states the loaded paper; the page spools the job and waits,
// with the wait dialog, until the printer has been ready in three polls in a row.
#pragma once

#include <cstdint>

#include "link/AdjustmentCommands.h"
#include "ui/FunctionPage.h"
#include "ui/PaperChoice.h"

namespace trelwick {

class AutoAdjustmentPage : public FunctionPage {
public:
    // Time limits of the sensor alignments, all four patterns and each one alone.
    struct TimeLimits {
        std::uint32_t all;
        std::uint32_t pattern[4];
    };
    static constexpr TimeLimits kUniLimits{840000, {270000, 250000, 250000, 240000}};
    static constexpr TimeLimits kBiLimits{1080000, {360000, 330000, 330000, 300000}};
    static constexpr std::uint32_t kNozzleCheckLimitMs = 900000;
    static constexpr std::uint32_t kListWaitLimitMs = 60000;
    // A spool failure as a result of its own, beside those of the completion wait.
    static constexpr int kSpoolFailed = -1;

    AutoAdjustmentPage(PageContext& context, const PageInfo& info);

    bool OnCommand(int id, int code) override;
    int OnMeasureItem(int id) override { return paper_.MeasureItem(id); }
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override { paper_.Draw(id, item, canvas); }
    void OnPaint(Canvas& canvas) override;
    void OnDestroy() override;

    void StartAlignment(AlignDirection direction);
    void StartNozzleCheck();
    // The time limit of a sensor alignment over the checked patterns (#1 to #4).
    static std::uint32_t AlignmentLimit(AlignDirection direction, const bool (&checked)[4]);

protected:
    std::span<const PageControl> Controls() const override;
    bool OnInit() override;
    int OnActivate() override;
    void OnPrintSettingsChanged() override;

private:
    void ApplyStartRules();
    void ShowResult(int result);
    // The result's name in the maintenance history.
    static const char* ResultName(int result);
    // Reads the checked patterns of one direction.
    void CheckedPatterns(AlignDirection direction, bool (&checked)[4]) const;

    PaperChoice paper_;
};

}  // namespace trelwick
