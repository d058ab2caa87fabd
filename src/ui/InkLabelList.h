// The twelve ink label pictures (bitmap 171, 38 x 22 each) and the printer's ink-set
// size, which decides which labels a row of alignment values shows.
#pragma once

#include <string>

#include "platform/OwnedHandle.h"

namespace trelwick {

class Canvas;
class CommandChannel;
inline constexpr int kInkLabelWidth = 38;
inline constexpr int kInkLabelCount = 12;

class InkLabelList {
public:
    explicit InkLabelList(Desktop& desktop) : desktop_(desktop) {}
    InkLabelList(const InkLabelList&) = delete;
    InkLabelList& operator=(const InkLabelList&) = delete;

    // Loads the pictures; false when the bitmap cannot be loaded.
    bool Create();

    int InkSetSize() const { return inkSetSize_; }
    void SetInkSetSize(int size) { inkSetSize_ = size; }

    // The label drawn for a position of a row, or -1 when nothing is drawn (no ink set
    // known yet). A row not drawn from the first label starts at C; a four-ink printer
    // shows Mk2, C2, M2, Y2 after its first four labels.
    static int LabelFor(int inkSetSize, int index, bool fromFirst);
    // Learns the ink set from the printer's status; 8 when no channel opens.
    int DetectInkSet(CommandChannel& channel, const std::string& printer);
    void Draw(Canvas& canvas, int x, int y, int index, bool fromFirst) const;

private:
    Desktop& desktop_;
    OwnedImageList images_;
    int inkSetSize_ = 0;
};

}  // namespace trelwick
