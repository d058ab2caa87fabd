// Dialog 163: one sample page for each media type checked in its list, every other value
// from the setting being edited. The registration page opens it with its printer slot,
// the custom file page with its file entry.
#pragma once

#include <vector>

#include "sample/SampleDialog.h"

namespace trelwick {

class MediaTypeSampleDialog final : public SampleDialog {
public:
    MediaTypeSampleDialog(PageContext& context, const CustomPaperEntry& entry);
    MediaTypeSampleDialog(PageContext& context, const CustomFileEntry& entry);

    bool OnInit() override;
    std::vector<int> TriedValues() const override;
    bool OnControlKeyDown(int id, int key) override;
    void OnControlClick(int id, Point at) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;

    static constexpr int kItemHeight = 16;

private:
    struct MediaItem {
        int id;
        bool enabled;
        bool checked;
    };
    bool CanPrint() const override;
    void ChooseMedia(int value, int& mediaKey, int& mode) const override;
    std::string TriedLine(int value) const override;
    void ToggleItem(int index);

    std::vector<MediaItem> media_;
};

}  // namespace trelwick
