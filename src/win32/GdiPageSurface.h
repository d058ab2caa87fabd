// The drawing of a sample page on a device context, one implementation for the printer's
// device context and for the screen picture of the preview: fonts made from font records,
// single lines of text, bands of a picture stretched onto the page. The class over it says
// what the surface is (its size and resolution, a document or a picture).
#pragma once

#include <windows.h>

#include <string>

#include "platform/PageSurface.h"
#include "win32/Win32Platform.h"

namespace trelwick::win32 {

template <class Surface>
class GdiPageSurface : public Surface {
public:
    bool UseFont(const FontDescription& description) override {
        const LOGFONTA font = ToLogFont(description);
        HFONT made = CreateFontIndirectA(&font);
        if (!made) return false;
        HGDIOBJ previous = SelectObject(dc_, made);
        if (font_) {
            DeleteObject(font_);
        } else {
            oldFont_ = previous;
        }
        font_ = made;
        return true;
    }
    int TextWidth(const std::string& text) override {
        SIZE size{};
        GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    int DrawTextLine(const std::string& text, const Rect& rect) override {
        RECT area{rect.left, rect.top, rect.right, rect.bottom};
        SetBkMode(dc_, TRANSPARENT);
        return ::DrawTextA(dc_, text.c_str(), static_cast<int>(text.size()), &area,
                           DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP | DT_NOPREFIX);
    }
    int StretchPicture(const unsigned char* infoBlock, std::size_t, const unsigned char* rows, int width, int height,
                       const Rect& destination) override {
        return StretchDIBits(dc_, destination.left, destination.top, destination.Width(), destination.Height(), 0, 0,
                             width, height, rows, reinterpret_cast<const BITMAPINFO*>(infoBlock), DIB_RGB_COLORS,
                             SRCCOPY);
    }

protected:
    explicit GdiPageSurface(HDC dc) : dc_(dc) {}
    GdiPageSurface(const GdiPageSurface&) = delete;
    GdiPageSurface& operator=(const GdiPageSurface&) = delete;
    // Puts the device context's own font back and deletes the one made; the class over this
    // calls it before it deletes the device context.
    void ReleaseFont() {
        if (!font_) return;
        SelectObject(dc_, oldFont_);
        DeleteObject(font_);
        font_ = nullptr;
    }
    HDC Dc() const { return dc_; }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

}  // namespace trelwick::win32
