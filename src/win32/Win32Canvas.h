// The pages' Canvas over a real device context.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Canvas.h"

namespace trelwick::win32 {

// A device context for painting.
class Win32Canvas final : public Canvas {
public:
    // Only stores the context: the canvas never releases or deletes it, so the context must
    // outlive the canvas.
    explicit Win32Canvas(HDC dc) : dc_(dc) {}
    void DrawImage(Handle imageList, int index, int x, int y) override;
    void DrawBitmap(Handle bitmap, int x, int y) override;
    void DrawIcon(int iconId, int x, int y) override;
    void FillRect(const Rect& rect, Color color) override;
    void DrawText(const std::string& text, const Rect& rect, Handle font, Color color, TextAlign align) override;
    void DrawDottedLine(int left, int right, int y, Color color) override;
    void DrawLine(int x1, int y1, int x2, int y2, Color color) override;
    Color GetSystemColor(SystemColor which) override;
    Color CurrentTextColor() override;
    Color CurrentBackgroundColor() override;
    Handle CurrentFont() override;

private:
    // Borrowed from the caller; each method leaves its selections and settings as it found them.
    HDC dc_;
};

}  // namespace trelwick::win32
