/*
 * Owns an image list of ink labels and chooses which image to draw for an ink position. Draw maps
 * the position through the ink-set size that DetectInkSet last stored, and draws only after Create
 * has loaded the images.
 */
#include "app/InkLabelList.h"

#include "link/CommandChannel.h"
#include "platform/Canvas.h"
#include "platform/Desktop.h"

namespace trelwick {

InkLabelList::~InkLabelList() {
    if (images_) desktop_.DestroyImageList(images_);
}

bool InkLabelList::Create() {
    images_ = desktop_.LoadImageList(kInkLabelBitmap, kInkLabelWidth, kInkLabelCount, false);
    return images_ != 0;
}

int InkLabelList::LabelFor(int inkSetSize, int index, bool fromFirst) {
    // Sets of fewer than four inks get no label.
    if (inkSetSize < 4) return -1;
    int label = fromFirst ? index : index + 1;
    // With four inks, positions past the third skip four images, e.g. index 3 not counted from
    // first gives 4, then 8.
    if (inkSetSize == 4 && label > 3) label += 4;
    return label;
}

int InkLabelList::DetectInkSet(CommandChannel& channel, const std::string& printer) {
    const std::int32_t handle = channel.Open(printer);
    if (handle <= 0) {
        // A printer that cannot be opened is taken to have eight inks.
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
    canvas.DrawImage(images_, label, x, y);
}

}  // namespace trelwick
