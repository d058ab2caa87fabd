#include "win32/Win32PageImage.h"

#include "win32/GdiPageSurface.h"
#include "win32/ScopedGdi.h"

namespace trelwick::win32 {

namespace {

// A 24-bit bitmap selected into a memory device context whose logical units are the
// page's pixels, until the picture is asked for.
class Win32PageImage final : public GdiPageSurface<PageImage> {
public:
    Win32PageImage(HDC dc, HBITMAP bitmap, const PageGeometry& page)
        : GdiPageSurface(dc), bitmap_(bitmap), page_(page), oldBitmap_(SelectObject(dc, bitmap)) {}
    ~Win32PageImage() override {
        ReleaseFont();
        Deselect();
        DeleteDC(Dc());
        DeleteObject(bitmap_);
    }

    int PrintableWidth() override { return page_.width; }
    int PixelsPerInchX() override { return page_.dpiX; }
    int PixelsPerInchY() override { return page_.dpiY; }
    Handle Picture() override {
        Deselect();
        return reinterpret_cast<Handle>(bitmap_);
    }

private:
    // A bitmap selected into a device context cannot be selected into the one that shows it.
    void Deselect() {
        if (!oldBitmap_) return;
        GdiFlush();
        SelectObject(Dc(), oldBitmap_);
        oldBitmap_ = nullptr;
    }

    HBITMAP bitmap_;
    PageGeometry page_;
    HGDIOBJ oldBitmap_;
};

}  // namespace

std::unique_ptr<PageImage> CreateWin32PageImage(const PageGeometry& page, Size pixels) {
    if (!page.IsValid() || pixels.width <= 0 || pixels.height <= 0) return nullptr;
    HDC dc = nullptr;
    {
        const ScopedWindowDC screen(nullptr);
        dc = CreateCompatibleDC(screen.Get());
    }
    if (!dc) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        DeleteDC(dc);
        return nullptr;
    }
    auto image = std::make_unique<Win32PageImage>(dc, bitmap, page);
    PatBlt(dc, 0, 0, pixels.width, pixels.height, WHITENESS);
    // The page's pixels onto the picture's: the drawing stays the printer's.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, page.width, page.height, nullptr);
    SetViewportExtEx(dc, pixels.width, pixels.height, nullptr);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    return image;
}

}  // namespace trelwick::win32
