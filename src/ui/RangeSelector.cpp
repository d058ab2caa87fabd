/*
 * Draws and drags a horizontal two-thumb range control on an owner's area. The upper thumb sits
 * below the groove and the lower thumb above it, each a pentagon pointing at the groove.
 * SetGeometry must come first, since it sets the owner, the track and the default range of -100 to
 * 100; SetRange then puts the thumbs at the ends. Values and x positions convert both ways by
 * integer scaling over the track width less one thumb. Each thumb change invalidates the thumb's
 * old and new places and may report through onChange.
 */
#include "ui/RangeSelector.h"

#include "platform/Dialog.h"

namespace trelwick {

namespace {

// Half-open: a point on the right or bottom edge is outside.
bool Contains(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The smallest rectangle holding both, so a moved thumb is repainted in one invalidation.
Rect Union(const Rect& a, const Rect& b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
            a.bottom > b.bottom ? a.bottom : b.bottom};
}

}  // namespace

void RangeSelector::SetGeometry(DrawnArea* owner, const Rect& track) {
    owner_ = owner;
    track_ = track;
    maximum_ = 100;
    minimum_ = -100;
    // Both thumbs start at the track's left end, keeping 4 pixels clear on either side of Mid()
    // and 2 at the track's top and bottom.
    const int mid = Mid();
    upperThumb_ = {track_.left, mid + 4, track_.left + kThumbWidth, track_.bottom - 2};
    lowerThumb_ = {track_.left, track_.top + 2, track_.left + kThumbWidth, mid - 4};
}

void RangeSelector::SetRange(int maximum, int minimum) {
    maximum_ = maximum;
    minimum_ = minimum;
    // Upper first, then lower; a thumb whose value already equals the new end is neither moved nor
    // reported.
    SetValue(Thumb::Upper, maximum, false);
    SetValue(Thumb::Lower, minimum, false);
}

int RangeSelector::XOf(int value) const {
    const int span = maximum_ - minimum_;
    if (span == 0) return track_.left;
    // With a free width of 100 (track width less kThumbWidth) and the range -100 to 100, value 0
    // gives left + 100*100/200 = left + 50. An empty range puts the thumb at the left end.
    return track_.left + (track_.right - track_.left - kThumbWidth) * (value - minimum_) / span;
}

int RangeSelector::ValueAt(int x) const {
    const int width = track_.right - track_.left - kThumbWidth;
    if (width <= 0) return minimum_;
    // The inverse of XOf: with the same numbers, x = left + 25 gives -100 + 200*25/100 = -50. A
    // track no wider than a thumb always gives the minimum.
    return minimum_ + (maximum_ - minimum_) * (x - track_.left) / width;
}

void RangeSelector::PutThumb(Rect& thumb, int left) const {
    // Only the x span moves; each thumb keeps the top and bottom SetGeometry gave it.
    thumb.left = left;
    thumb.right = left + kThumbWidth;
}

void RangeSelector::Report(Thumb thumb, int value) const {
    if (onChange) onChange(thumb == Thumb::Lower ? kLowerChanged : kUpperChanged, value);
}

// The old and the new place of a thumb, one pixel wider and higher, are painted again
// (Paint fills the area with the face colour first).
void RangeSelector::Redraw(const Rect& old, const Rect& now) const {
    // Without an owner nothing is invalidated.
    if (!owner_) return;
    Rect area = Union(old, now);
    area.right += 1;
    area.bottom += 1;
    owner_->InvalidateArea(area);
}

void RangeSelector::SetValue(Thumb thumb, int value, bool draw) {
    // Clamped first, then ignored when unchanged.
    if (value > maximum_) value = maximum_;
    if (value < minimum_) value = minimum_;
    if (thumb == Thumb::Upper) {
        if (value == upper_) return;
        const Rect old = upperThumb_;
        upper_ = value;
        // The upper value must stay above the lower one, or it takes the lower value and x, and
        // only that forced value is reported: with lower 20, setting upper to 10 reports upper 20.
        if (lower_ < value) {
            PutThumb(upperThumb_, XOf(value));
        } else {
            upper_ = lower_;
            Report(Thumb::Upper, upper_);
            PutThumb(upperThumb_, lowerThumb_.left);
        }
        if (draw) Redraw(old, upperThumb_);
    } else if (thumb == Thumb::Lower) {
        if (value == lower_) return;
        const Rect old = lowerThumb_;
        lower_ = value;
        // The mirror rule: the lower value must stay below the upper one, or it takes the upper
        // value and x.
        if (value < upper_) {
            PutThumb(lowerThumb_, XOf(value));
        } else {
            lower_ = upper_;
            Report(Thumb::Lower, lower_);
            PutThumb(lowerThumb_, upperThumb_.left);
        }
        if (draw) Redraw(old, lowerThumb_);
    }
}

void RangeSelector::MouseDown(int x, int y) {
    // A press off the track or off both thumbs starts no drag; where the thumbs overlap, the lower
    // one is taken.
    if (!Contains(track_, x, y)) return;
    if (Contains(lowerThumb_, x, y))
        dragging_ = Thumb::Lower;
    else if (Contains(upperThumb_, x, y))
        dragging_ = Thumb::Upper;
    else
        return;
    lastX_ = x;
    // Captured so moves and the release outside the owner still arrive.
    if (owner_) owner_->CaptureMouse(true);
}

void RangeSelector::MouseMove(int x, int /*y*/) {
    if (dragging_ == Thumb::None) return;
    Rect& thumb = dragging_ == Thumb::Lower ? lowerThumb_ : upperThumb_;
    Rect& other = dragging_ == Thumb::Lower ? upperThumb_ : lowerThumb_;
    // The thumb moves by the mouse's travel since lastX_, which is held at either end. With the
    // thumb at track left 0 and lastX_ 50, the mouse at 40 or 45 leaves it there, and at 55 moves
    // it 5 pixels.
    int left = x + thumb.left - lastX_;
    if (left < track_.left) {
        left = track_.left;
    } else if (left > track_.right - kThumbWidth) {
        left = track_.right - kThumbWidth;
    } else {
        lastX_ = x;
    }
    const Rect old = thumb;
    PutThumb(thumb, left);
    const int value = ValueAt(left);
    (dragging_ == Thumb::Lower ? lower_ : upper_) = value;
    Redraw(old, thumb);
    Report(dragging_, value);
    // Crossing is judged on x: the other thumb is pushed to the same x and value, so after a drag
    // the two values can be equal.
    if (upperThumb_.left < lowerThumb_.left) {
        const Thumb pushed = dragging_ == Thumb::Lower ? Thumb::Upper : Thumb::Lower;
        const Rect otherOld = other;
        PutThumb(other, thumb.left);
        (pushed == Thumb::Lower ? lower_ : upper_) = value;
        Redraw(otherOld, other);
        Report(pushed, value);
    }
}

void RangeSelector::MouseUp() {
    // A release without a drag does nothing, so capture is released only when this control took
    // it.
    if (dragging_ == Thumb::None) return;
    dragging_ = Thumb::None;
    if (owner_) owner_->CaptureMouse(false);
}

void RangeSelector::Paint(Canvas& canvas) const {
    const Color dark = canvas.GetSystemColor(SystemColor::DarkShadow);
    const Color shadow = canvas.GetSystemColor(SystemColor::Shadow);
    const Color light = canvas.GetSystemColor(SystemColor::Light);
    const Color highlight = canvas.GetSystemColor(SystemColor::ButtonHighlight);
    const Color face = canvas.GetSystemColor(SystemColor::ButtonFace);
    const int mid = Mid();
    const int l = track_.left, r = track_.right;
    // Filled one pixel past the track on the right and bottom, matching the extra pixel Redraw
    // invalidates.
    canvas.FillRect({l, track_.top, r + 1, track_.bottom + 1}, face);
    // The groove is four one-pixel lines, 5 pixels in from each end.
    canvas.DrawLine(l + 5, mid - 2, r - 5, mid - 2, shadow);
    canvas.DrawLine(l + 5, mid - 1, r - 5, mid - 1, dark);
    canvas.DrawLine(l + 5, mid, r - 5, mid, light);
    canvas.DrawLine(l + 5, mid + 1, r - 5, mid + 1, highlight);
    for (int i = 0; i <= 9; ++i) {
        // Ten ticks spread evenly from left+5 to right-5: for a track from 0 to 100, x = 5 +
        // i*90/9, which gives 5, 15 and so on up to 95.
        const int x = l + 5 + (i * (r - l - 10)) / 9;
        // Ticks strictly inside a thumb's x span are drawn in the face colour; the lower thumb
        // hides the row above the groove, the upper thumb the row below.
        const bool underLower = x > lowerThumb_.left && x < lowerThumb_.right;
        const bool overUpper = x > upperThumb_.left && x < upperThumb_.right;
        canvas.DrawLine(x, mid - 6, x, mid - 3, underLower ? face : dark);
        canvas.DrawLine(x, mid + 6, x, mid + 2, overUpper ? face : dark);
    }
    {
        const Rect& u = upperThumb_;
        // The point is at the top centre and slopes out over 10 pixels, light on the left and top
        // and dark on the right and bottom, with an inner bevel one pixel in.
        const int c = (u.left + u.right) / 2, t = u.top, b = u.bottom, s = t + 10;
        canvas.DrawLine(c, t, u.left, s, highlight);
        canvas.DrawLine(c, t, u.right, s, dark);
        canvas.DrawLine(u.left, s, u.left, b, highlight);
        canvas.DrawLine(u.right, s, u.right, b, dark);
        canvas.DrawLine(u.left, b, u.right, b, dark);
        canvas.DrawLine(c, t + 1, u.left + 1, s, light);
        canvas.DrawLine(c, t + 1, u.right - 1, s, shadow);
        canvas.DrawLine(u.left + 1, s, u.left + 1, b - 1, light);
        canvas.DrawLine(u.right - 1, s, u.right - 1, b - 1, shadow);
        canvas.DrawLine(u.left + 1, b - 1, u.right, b - 1, shadow);
    }
    {
        const Rect& w = lowerThumb_;
        // The same shape turned over, with its point at the bottom and a light flat top.
        const int c = (w.left + w.right) / 2, t = w.top, b = w.bottom, s = b - 10;
        canvas.DrawLine(c, b, w.left, s, highlight);
        canvas.DrawLine(c, b, w.right, s, dark);
        canvas.DrawLine(w.left, s, w.left, t, highlight);
        canvas.DrawLine(w.right, s, w.right, t, dark);
        canvas.DrawLine(w.left, t, w.right, t, highlight);
        canvas.DrawLine(c, b - 1, w.left + 1, s, highlight);
        canvas.DrawLine(c, b - 1, w.right - 1, s, dark);
        canvas.DrawLine(w.left + 1, s, w.left + 1, t + 1, highlight);
        canvas.DrawLine(w.right - 1, s, w.right - 1, t + 1, dark);
        canvas.DrawLine(w.left + 1, t + 1, w.right - 1, t + 1, highlight);
    }
}

}  // namespace trelwick
