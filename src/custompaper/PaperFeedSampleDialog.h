// Dialog 164: sample pages for a range of paper feed values (both ends and the points
// between, as SamplePoints picks them), chosen with a range selector or typed into its
// two edits. The registration page opens it with its printer slot, the custom file page
// with its file entry.
#pragma once

#include <vector>

#include "sample/SampleDialog.h"
#include "ui/RangeSelector.h"

namespace trelwick {

class PaperFeedSampleDialog final : public SampleDialog {
public:
    PaperFeedSampleDialog(PageContext& context, const CustomPaperEntry& entry);
    PaperFeedSampleDialog(PageContext& context, const CustomFileEntry& entry);

    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    std::vector<int> TriedValues() const override;
    void OnPaint(Canvas& canvas) override;
    void OnMouse(Mouse action, int x, int y) override;
    bool OnControlKeyDown(int id, int key) override;

    const RangeSelector& Range() const { return range_; }

private:
    void PutTriedValue(int value, PaperSettingsRecord& record) const override;
    std::string TriedLine(int value) const override;
    void RefreshPoints();
    void ApplyEdit(int id);
    void SetEditText(int id, const std::string& text);

    RangeSelector range_;
    bool updating_ = false;
};

}  // namespace trelwick
