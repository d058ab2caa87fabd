/*
 * Loads the twelve label pictures, learns the ink-set size from a printer's status, and maps a row
 * position to the picture drawn there. DetectInkSet or SetInkSetSize must set the size before Draw
 * shows anything, since a size below 4 makes LabelFor return -1.
 */
#include "ui/InkLabelList.h"

#include "link/CommandChannel.h"
#include "platform/Canvas.h"
#include "resources/PageDialogIds.h"

namespace trelwick {

bool InkLabelList::Create() {
    images_ = LoadOwnedImageList(desktop_, IDB_INK_LABELS, kInkLabelWidth, kInkLabelCount, false);
    return static_cast<bool>(images_);
}

int InkLabelList::LabelFor(int inkSetSize, int index, bool fromFirst) {
    if (inkSetSize < 4) return -1;
    int label = fromFirst ? index : index + 1;
    // With four inks, labels 4 to 7 are skipped. For example, index 3 of a row not drawn from the
    // first label gives 4, which becomes 8.
    if (inkSetSize == 4 && label > 3) label += 4;
    return label;
}

int InkLabelList::DetectInkSet(CommandChannel& channel, const std::string& printer) {
    const std::int32_t handle = channel.Open(printer);
    if (handle <= 0) {
        inkSetSize_ = 8;
        return inkSetSize_;
    }
    PrinterStatus status;
    channel.ReadStatus(handle, status);
    channel.Close(handle);
    inkSetSize_ = status.ColumnCount();
    return inkSetSize_;
}

void InkLabelList::Draw(Canvas& canvas, int x, int y, int index, bool fromFirst) const {
    const int label = LabelFor(inkSetSize_, index, fromFirst);
    if (label < 0 || label >= kInkLabelCount || !images_) return;
    canvas.DrawImage(images_.Get(), label, x, y);
}

}  // namespace trelwick
