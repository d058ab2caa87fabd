/*
 * Wraps printer device contexts for the sample pages and reads a printer's page size and
 * resolution. CreatePrinterSurface makes a device context and hands it to Win32PrintSurface, which
 * owns it, deletes it in its destructor and forwards document and page calls to GDI.
 * ReadPrinterPageGeometry opens a lighter information context, reads four device capabilities from
 * it and deletes it before returning.
 */
#include "win32/Win32PrintSurface.h"

#include <cstddef>

#include "win32/GdiPageSurface.h"
#include "win32/Win32Font.h"

namespace trelwick::win32 {

namespace {

// A printer device context made for one sample page; deleted with the object.
class Win32PrintSurface final : public GdiPageSurface<PrintSurface> {
public:
    explicit Win32PrintSurface(HDC dc) : GdiPageSurface(dc) {}
    // The font goes first, while Dc() is still a live context; the context is deleted last.
    ~Win32PrintSurface() override {
        ReleaseFont();
        DeleteDC(Dc());
    }

    int PrintableWidth() override { return GetDeviceCaps(Dc(), HORZRES); }
    int PixelsPerInchX() override { return GetDeviceCaps(Dc(), LOGPIXELSX); }
    int PixelsPerInchY() override { return GetDeviceCaps(Dc(), LOGPIXELSY); }
    // Returns StartDocA's job number unchanged, positive on success and zero or less on failure,
    // for the caller to judge.
    int StartDocument(const std::string& name) override {
        DOCINFOA info{};
        info.cbSize = sizeof info;
        info.lpszDocName = name.c_str();
        return StartDocA(Dc(), &info);
    }
    bool StartPage() override { return ::StartPage(Dc()) > 0; }
    bool EndPage() override { return ::EndPage(Dc()) > 0; }
    int EndDocument() override { return EndDoc(Dc()); }
    void AbortDocument() override { AbortDoc(Dc()); }
};

// A record the spooler's device functions may read: as long as it says it is.
const DEVMODEA* DevModeOf(const std::vector<unsigned char>& devMode) {
    // A buffer shorter than the head up to dmFields cannot hold dmSize and dmDriverExtra, so they
    // are not read from it.
    if (devMode.size() < offsetof(DEVMODEA, dmFields)) return nullptr;
    const auto* mode = reinterpret_cast<const DEVMODEA*>(devMode.data());
    // The sum is taken in size_t so it cannot wrap. Example: dmSize 156 plus dmDriverExtra 1000
    // needs 1156 bytes, so a 1100-byte buffer yields nullptr.
    return std::size_t{mode->dmSize} + mode->dmDriverExtra <= devMode.size() ? mode : nullptr;
}

}  // namespace

std::unique_ptr<PrintSurface> CreatePrinterSurface(const std::string& driver, const std::string& device,
                                                   const std::vector<unsigned char>& devMode) {
    const auto* mode = devMode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(devMode.data());
    HDC dc = CreateDCA(driver.c_str(), device.c_str(), nullptr, mode);
    if (!dc) return nullptr;
    return std::make_unique<Win32PrintSurface>(dc);
}

bool ReadPrinterPageGeometry(const std::string& driver, const std::string& device,
                             const std::vector<unsigned char>& devMode, PageGeometry& page) {
    // A non-empty record that fails the length check stops here; an empty one passes on as
    // nullptr, so the driver's default settings are read.
    if (!devMode.empty() && !DevModeOf(devMode)) return false;
    HDC info = CreateICA(driver.c_str(), device.c_str(), nullptr, DevModeOf(devMode));
    if (!info) return false;
    page = {GetDeviceCaps(info, HORZRES), GetDeviceCaps(info, VERTRES), GetDeviceCaps(info, LOGPIXELSX),
            GetDeviceCaps(info, LOGPIXELSY)};
    DeleteDC(info);
    // A context that cannot be made and a page whose values fail IsValid both count as unreadable.
    return page.IsValid();
}

}  // namespace trelwick::win32
