// The platform interfaces on the real Windows API (ANSI functions: the core's text is
// in the system code page, so this layer is where text meets the system).
#pragma once

#include <windows.h>

#include "platform/Platform.h"
#include "win32/Win32Log.h"

namespace trelwick::win32 {

class Win32Files final : public Files {
public:
    bool Exists(const std::string& path) override;
    std::FILE* OpenRead(const std::string& path) override;
    bool FileSize(const std::string& path, std::uint64_t& size) override;
    std::FILE* OpenReadExclusive(const std::string& path) override;
    std::string ModuleFileName() override;
    bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                            const std::string& value) override;
    bool CopyContents(const std::string& from, const std::string& to) override;
    bool ReplaceInOneStep(const std::string& source, const std::string& target) override;
    bool RemoveFile(const std::string& path) override;
    bool ClearAttributes(const std::string& path) override;
    bool Append(const std::string& path, const std::string& bytes) override;
};

class Win32Registry final : public Registry {
public:
    long Open(RegKey parent, const std::string& path, RegAccess access, RegKey& key) override;
    long Create(RegKey parent, const std::string& path, RegAccess access, RegKey& key) override;
    long Query(RegKey key, const std::string& name, void* buffer, std::uint32_t& size) override;
    long SetString(RegKey key, const std::string& name, const std::string& text) override;
    long SetNumber(RegKey key, const std::string& name, std::uint32_t value) override;
    long EnumSubkey(RegKey key, std::uint32_t index, std::string& name) override;
    void Close(RegKey key) override;
};

class Win32ModuleLoader final : public ModuleLoader {
public:
    Handle Load(const std::string& path) override;
    void* Resolve(Handle module, const char* name) override;
    void Free(Handle module) override;
    std::vector<ModuleFile> Find(const std::string& path) override;
    std::uint32_t LastLoadError() override { return lastLoadError_; }

private:
    std::uint32_t lastLoadError_ = 0;
};

class Win32Desktop final : public Desktop {
public:
    explicit Win32Desktop(HINSTANCE instance) : instance_(instance) {}
    int ShowMessage(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    int RunModal(DialogPage& page, Handle owner) override;
    Handle CreateModeless(DialogPage& page, Handle parent) override;
    void DestroyWindow(Handle window) override;
    void PrepareControls() override;
    void EnableWindow(Handle window, bool enable) override;
    bool IsWindowEnabled(Handle window) override;
    int SendPageMessage(Handle window, int message) override;
    Handle LoadBitmap(int bitmapId) override;
    void FreeBitmap(Handle bitmap) override;
    Rect BitmapArea(Handle bitmap) override;
    void WindowsVersion(int& major, int& minor) override;
    bool ProgramFileVersion(std::uint32_t& ms, std::uint32_t& ls) override;
    Rect ScreenArea() override;
    void SetWaitCursor(bool on) override;
    bool MutexExists(const std::string& name) override;
    Handle CreateOwnedMutex(const std::string& name) override;
    void CloseMutex(Handle mutex) override;
    void ActivateWindowsWithProperty(const std::string& property) override;
    Handle LoadImageList(int bitmapId, int imageWidth, int count, bool maskMagenta) override;
    void DestroyImageList(Handle imageList) override;
    std::unique_ptr<PageImage> CreatePageImage(const PageGeometry& page, Size pixels) override;
    Handle MakeFont(const FontDescription& description) override;
    void FreeFont(Handle font) override;
    int PixelsPerInchY() override;
    void OpenDocument(Handle owner, const std::string& path) override;
    bool ChooseFileToOpen(Handle owner, const OpenFileRequest& request, std::string& path) override;
    bool ChooseFileToSave(Handle owner, const OpenFileRequest& request, std::string& path) override;

private:
    HINSTANCE instance_;
};

class Win32Clock final : public Clock {
public:
    std::uint64_t NowMs() override;
    void Sleep(std::uint32_t ms) override;
    LocalDateTime LocalNow() override;
};

class Win32MessagePump final : public MessagePump {
public:
    void DispatchPending() override;
    void DispatchPaint() override;
    void DiscardInput() override;
    void WaitForMessage(std::uint32_t timeoutMs) override;
};

class Win32Spooler final : public Spooler {
public:
    std::vector<PrinterRecord> EnumeratePrinters() override;
    std::vector<unsigned char> ReadDevMode(Handle owner, const std::string& printer) override;
    bool EditDevMode(Handle owner, const std::string& printer, std::vector<unsigned char>& devMode) override;
    std::string DriverFilePath(const std::string& printer) override;
    Handle OpenPrinter(const std::string& printer) override;
    void ClosePrinter(Handle printer) override;
    bool StartDocument(Handle printer, const std::string& name) override;
    bool StartPage(Handle printer) override;
    bool Write(Handle printer, const unsigned char* bytes, std::size_t count, std::size_t& written) override;
    bool EndPage(Handle printer) override;
    bool EndDocument(Handle printer) override;
    bool AbortDocument(Handle printer) override;
    bool ListJobDocuments(Handle printer, int most, std::vector<std::string>& names) override;
    std::unique_ptr<PrintSurface> CreatePrintSurface(const std::string& driver, const std::string& device,
                                                     const std::vector<unsigned char>& devMode) override;
    bool ReadPageGeometry(const std::string& driver, const std::string& device,
                          const std::vector<unsigned char>& devMode, PageGeometry& page) override;
};

// All of them together, as the program uses them. While it lives, impossible states
// are written to the program's log.
class Win32Platform {
public:
    explicit Win32Platform(HINSTANCE instance);
    ~Win32Platform();
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;
    Platform& Get() { return platform_; }

private:
    Win32Files files_;
    Win32Registry registry_;
    Win32ModuleLoader modules_;
    Win32Desktop desktop_;
    Win32Clock clock_;
    Win32MessagePump pump_;
    Win32Spooler spooler_;
    Platform platform_{files_, registry_, modules_, desktop_, clock_, pump_, spooler_, ProgramLog()};
};

// Converters between the core's font description and the system's logical font.
LOGFONTA ToLogFont(const FontDescription& description);
FontDescription FromLogFont(const LOGFONTA& font);

}  // namespace trelwick::win32
