// A device context as painting and owner-drawn items need it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace trelwick {

// 0x00BBGGRR, as the system writes colours.
using Color = std::uint32_t;
constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

enum class SystemColor {
    Window,
    WindowText,
    Highlight,
    HighlightText,
    ButtonFace,
    // The 3-D edges of raised controls.
    DarkShadow,
    Shadow,
    Light,
    ButtonHighlight,
};

// Text placement: always one line, no prefix processing.
enum class TextAlign { Left, Right, Center };

class Canvas {
public:
    virtual ~Canvas() = default;
    // Draws one image of an image list with its mask.
    virtual void DrawImage(Handle imageList, int index, int x, int y) = 0;
    // Copies a whole bitmap with its top-left corner at (x, y).
    virtual void DrawBitmap(Handle bitmap, int x, int y) = 0;
    virtual void DrawIcon(int iconId, int x, int y) = 0;
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // On a transparent background, vertically centred in the rectangle.
    virtual void DrawText(const std::string& text, const Rect& rect, Handle font, Color color, TextAlign align) = 0;
    // A dotted horizontal one-pixel line.
    virtual void DrawDottedLine(int left, int right, int y, Color color) = 0;
    // A solid one-pixel line from the first point towards the second, without its last pixel.
    virtual void DrawLine(int x1, int y1, int x2, int y2, Color color) = 0;
    virtual Color GetSystemColor(SystemColor which) = 0;
    // The colours the surface currently draws text and backgrounds with.
    virtual Color CurrentTextColor() = 0;
    virtual Color CurrentBackgroundColor() = 0;
    virtual Handle CurrentFont() = 0;
};

// One item of an owner-drawn control to draw.
struct DrawItem {
    int index = -1;      // -1: no item (an empty list)
    Rect rect{};
    bool selected = false;
    bool inEditField = false;  // the closed combo box's own field, not its list
    Handle font = 0;           // the control's font
};

}  // namespace trelwick
