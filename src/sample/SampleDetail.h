// The sample-print detail dialogs: one printed page per tried value of one setting of a
// custom paper setting being edited, with every other value taken from that setting.
// The registration page opens the media type and paper feed dialogs with its printer
// slot; the custom file page opens all four with its file entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/SamplePrint.h"
#include "platform/Dialog.h"
#include "ui/RangeSelector.h"

namespace trelwick {

struct CustomFileEntry;
struct CustomPaperEntry;
struct PageContext;

enum class SampleDetail { MediaType, PaperFeed, ColourDensity, PrintQuality };

// Runs the dialog modally over owner with the entry (only read). Colour density and print
// quality exist only for file entries: for a printer slot they open nothing (-1).
// The dialog's result, or -1 when it was not shown.
int OpenSampleDetail(PageContext& context, Handle owner, SampleDetail detail, const CustomPaperEntry& entry);
int OpenSampleDetail(PageContext& context, Handle owner, SampleDetail detail, const CustomFileEntry& entry);

// How long a sample print waits for its pages to reach the queue: the settings store's
// "SampleQueueEmptyWaitMs" and "SampleQueueTotalWaitMs", else the defaults.
QueueWaitLimits ReadQueueWaitLimits(PageContext& context);

class SampleDetailDialog final : public DialogPage {
public:
    SampleDetailDialog(PageContext& context, SampleDetail detail, const CustomPaperEntry* paper,
                       const CustomFileEntry* file);

    int TemplateId() const override;
    bool OnInit(Dialog& dialog) override;
    bool OnCommand(int id, int code) override;
    void OnPaint(Canvas& canvas) override;
    void OnMouse(Mouse action, int x, int y) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    bool OnControlKeyDown(int id, int key) override;
    void OnControlClick(int id, Point at) override;
    void OnDestroy() override { dialog_ = nullptr; }

    // The values one press of "Sample Print" tries, in order.
    std::vector<int> TriedValues() const;
    const RangeSelector& Range() const { return range_; }

    static constexpr int kItemHeight = 16;

private:
    struct MediaItem {
        int id;
        bool enabled;
        bool checked;
    };
    bool FromFile() const { return file_ != nullptr; }
    void PictureRule();
    void PrintRule();
    void RefreshPoints();
    void ApplyEdit(int id);
    void DensityTyped();
    void ToggleItem(int index);
    void Browse();
    void Print();
    // One page: false when it failed (the caller tells the user).
    bool PrintPage(class DriverContext& driver, int value, bool bit3, int qualityClass, const std::string& picture,
                   std::string& documentName);
    void SpoolEscBar(int value);
    int Message(int textId);
    std::string ChoiceKey() const;
    std::string PathKey() const;

    PageContext& context_;
    SampleDetail detail_;
    const CustomPaperEntry* paper_;
    const CustomFileEntry* file_;
    Dialog* dialog_ = nullptr;
    std::string userPath_;
    RangeSelector range_;
    std::vector<MediaItem> media_;
    bool updating_ = false;
};

}  // namespace trelwick
