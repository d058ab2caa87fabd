// A two-thumb horizontal range control drawn in a rectangle of its owner dialog: the lower
// thumb above the track line, the upper thumb below it. The thumbs push each other, so
// the lower value never passes the upper one. It is not a window: the owner forwards its
// paint and left-button messages and hears of changed values through onChange.
#pragma once

#include <functional>

#include "platform/Canvas.h"
#include "platform/Types.h"

namespace trelwick {

class DrawnArea;

class RangeSelector {
public:
    enum class Thumb { None, Upper, Lower };
    static constexpr int kThumbWidth = 10;
    // The owner's window messages for a changed lower or upper value.
    static constexpr int kLowerChanged = 1281;
    static constexpr int kUpperChanged = 1282;

    // The owner (may be null: nothing is drawn) and the track rectangle in its client
    // pixels; the range becomes -100..100.
    void SetGeometry(DrawnArea* owner, const Rect& track);
    void SetRange(int maximum, int minimum);
    void SetValue(Thumb thumb, int value, bool draw);
    void Paint(Canvas& canvas) const;
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp();
    bool IsDragging() const { return dragging_ != Thumb::None; }

    int Upper() const { return upper_; }
    int Lower() const { return lower_; }
    const Rect& UpperThumb() const { return upperThumb_; }
    const Rect& LowerThumb() const { return lowerThumb_; }
    // Linear maps between values and thumb lefts, truncating toward zero.
    int XOf(int value) const;
    int ValueAt(int x) const;

    // Called with kLowerChanged or kUpperChanged and the new value.
    std::function<void(int message, int value)> onChange;

private:
    int Mid() const { return track_.top + (track_.bottom - track_.top) / 2; }
    void Report(Thumb thumb, int value) const;
    void Redraw(const Rect& old, const Rect& now) const;
    void PutThumb(Rect& thumb, int left) const;

    DrawnArea* owner_ = nullptr;
    Rect track_{};
    int maximum_ = 100, minimum_ = -100;
    int upper_ = 0, lower_ = 0;
    Rect upperThumb_{}, lowerThumb_{};
    Thumb dragging_ = Thumb::None;
    int lastX_ = 0;
};

}  // namespace trelwick
