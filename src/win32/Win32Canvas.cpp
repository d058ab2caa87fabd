/*
 * Draws the pages' images, bitmaps, icons, fills, text and lines onto one device context that the
 * canvas does not own. Each method puts back whatever it selects or changes in the context (font,
 * pen, bitmap, text colour, background mode), so one call leaves no state behind for the next or
 * for the caller. Every GDI object a method makes (brush, pen, memory context) is deleted before
 * the method returns.
 */
#include "win32/Win32Canvas.h"

#include <commctrl.h>

#include "win32/ScopedGdi.h"
#include "win32/Win32Desktop.h"

namespace trelwick::win32 {

void Win32Canvas::DrawImage(Handle imageList, int index, int x, int y) {
    ImageList_Draw(reinterpret_cast<HIMAGELIST>(imageList), index, dc_, x, y, ILD_TRANSPARENT);
}

void Win32Canvas::DrawBitmap(Handle bitmap, int x, int y) {
    BITMAP info{};
    // When the handle names no bitmap, GetObjectA fails and nothing is drawn; otherwise its size
    // copies the whole bitmap at its own size, with no stretching.
    if (!GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof info, &info)) return;
    ScopedMemoryDC memory(dc_);
    if (!memory.Get()) return;
    // BitBlt can only copy from a bitmap selected into a compatible memory context; this is
    // declared after memory, so the old bitmap goes back before the memory context is deleted.
    ScopedSelect selected(memory.Get(), reinterpret_cast<HBITMAP>(bitmap));
    BitBlt(dc_, x, y, info.bmWidth, info.bmHeight, memory.Get(), 0, 0, SRCCOPY);
}

void Win32Canvas::DrawIcon(int iconId, int x, int y) {
    // The icon comes from the program's own resources; an id that names no icon draws nothing.
    if (HICON icon = LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(iconId))) ::DrawIcon(dc_, x, y, icon);
}

void Win32Canvas::FillRect(const Rect& rect, Color color) {
    RECT area{rect.left, rect.top, rect.right, rect.bottom};
    ScopedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    if (brush) ::FillRect(dc_, &area, brush.Get());
}

void Win32Canvas::DrawText(const std::string& text, const Rect& rect, Handle font, Color color, TextAlign align) {
    RECT area{rect.left, rect.top, rect.right, rect.bottom};
    // With a null font nothing is selected and the context's current font is used.
    ScopedSelect selected(dc_, reinterpret_cast<HFONT>(font));
    const COLORREF oldColor = SetTextColor(dc_, color);
    const int oldMode = SetBkMode(dc_, TRANSPARENT);
    // Any value other than Right or Center aligns left.
    const UINT alignment = align == TextAlign::Right ? DT_RIGHT : align == TextAlign::Center ? DT_CENTER : DT_LEFT;
    ::DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &area,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | alignment);
    SetBkMode(dc_, oldMode);
    SetTextColor(dc_, oldColor);
}

void Win32Canvas::DrawDottedLine(int left, int right, int y, Color color) {
    // Sets every second pixel from left up to, but not including, right: left 10 and right 15 set
    // 10, 12 and 14.
    for (int x = left; x < right; x += 2) SetPixel(dc_, x, y, color);
}

void Win32Canvas::DrawLine(int x1, int y1, int x2, int y2, Color color) {
    ScopedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    if (!pen) return;
    // The old pen goes back before pen's scope ends, because a pen that is still selected into a
    // context must not be deleted.
    const HGDIOBJ old = SelectObject(dc_, pen.Get());
    MoveToEx(dc_, x1, y1, nullptr);
    LineTo(dc_, x2, y2);
    SelectObject(dc_, old);
}

Color Win32Canvas::GetSystemColor(SystemColor which) {
    switch (which) {
        case SystemColor::Window: return GetSysColor(COLOR_WINDOW);
        case SystemColor::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
        case SystemColor::Highlight: return GetSysColor(COLOR_HIGHLIGHT);
        case SystemColor::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
        case SystemColor::ButtonFace: return GetSysColor(COLOR_BTNFACE);
        case SystemColor::DarkShadow: return GetSysColor(COLOR_3DDKSHADOW);
        case SystemColor::Shadow: return GetSysColor(COLOR_BTNSHADOW);
        case SystemColor::Light: return GetSysColor(COLOR_3DLIGHT);
        case SystemColor::ButtonHighlight: return GetSysColor(COLOR_BTNHIGHLIGHT);
    }
    // A value outside the listed colours gives 0.
    return 0;
}

Color Win32Canvas::CurrentTextColor() { return GetTextColor(dc_); }

Color Win32Canvas::CurrentBackgroundColor() { return GetBkColor(dc_); }

Handle Win32Canvas::CurrentFont() { return reinterpret_cast<Handle>(GetCurrentObject(dc_, OBJ_FONT)); }

}  // namespace trelwick::win32
