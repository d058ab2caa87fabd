#include "win32/Win32PrintSurface.h"

#include "win32/Win32Font.h"

namespace trelwick::win32 {

namespace {

// A printer device context made for one sample page; deleted with the object.
class Win32PrintSurface final : public PrintSurface {
public:
    explicit Win32PrintSurface(HDC dc) : dc_(dc) {}
    ~Win32PrintSurface() override {
        if (font_) {
            SelectObject(dc_, oldFont_);
            DeleteObject(font_);
        }
        DeleteDC(dc_);
    }
    Win32PrintSurface(const Win32PrintSurface&) = delete;
    Win32PrintSurface& operator=(const Win32PrintSurface&) = delete;

    int PrintableWidth() override { return GetDeviceCaps(dc_, HORZRES); }
    int PixelsPerInchX() override { return GetDeviceCaps(dc_, LOGPIXELSX); }
    int PixelsPerInchY() override { return GetDeviceCaps(dc_, LOGPIXELSY); }
    int StartDocument(const std::string& name) override {
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = name.c_str();
        return StartDocA(dc_, &info);
    }
    bool StartPage() override { return ::StartPage(dc_) > 0; }
    bool EndPage() override { return ::EndPage(dc_) > 0; }
    int EndDocument() override { return EndDoc(dc_); }
    void AbortDocument() override { AbortDoc(dc_); }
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
    int StretchPicture(const unsigned char* infoBlock, std::size_t, const unsigned char* rows, int width,
                       int height, const Rect& destination) override {
        return StretchDIBits(dc_, destination.left, destination.top, destination.Width(), destination.Height(), 0, 0,
                             width, height, rows, reinterpret_cast<const BITMAPINFO*>(infoBlock), DIB_RGB_COLORS,
                             SRCCOPY);
    }

private:
    HDC dc_;
    HFONT font_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
};

}  // namespace

std::unique_ptr<PrintSurface> CreatePrinterSurface(const std::string& driver, const std::string& device,
                                                   const std::vector<unsigned char>& devMode) {
    const auto* mode = devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(devMode.data());
    HDC dc = CreateDCA(driver.c_str(), device.c_str(), nullptr, mode);
    if (!dc) return nullptr;
    return std::make_unique<Win32PrintSurface>(dc);
}

}  // namespace trelwick::win32
