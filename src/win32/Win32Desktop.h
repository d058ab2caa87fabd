// The desktop on the real API: windows, message boxes, resources, fonts, the shell.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Desktop.h"

namespace trelwick::win32 {

// The program's module, where resources come from.
HINSTANCE ProgramInstance();

// Shared with Win32Dialog::ShowMessage, which passes its own window as the owner. The int it
// returns is what both ShowMessage methods give back to their callers.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons);

// One object serves as the Desktop and also as its instance guard, system facts and file dialogs,
// so every part shares instance_ and the object's lifetime.
class Win32Desktop final : public Desktop, public InstanceGuard, public SystemFacts, public FileDialogs {
public:
    // Each accessor returns this same object seen through one of its bases, so there are no
    // separate helper objects to create or keep alive.
    InstanceGuard& Instances() override { return *this; }
    SystemFacts& System() override { return *this; }
    FileDialogs& FileChoice() override { return *this; }
    // Handle is an integer-like type here: Win32Dialog converts HWND and bitmap handles to and
    // from it with plain casts.
    explicit Win32Desktop(HINSTANCE instance) : instance_(instance) {}
    int ShowMessage(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) override;
    int RunModal(DialogPage& page, Handle owner) override;
    Handle CreateModeless(DialogPage& page, Handle parent) override;
    void DestroyWindow(Handle window) override;
    void PrepareControls() override;
    void EnableWindow(Handle window, bool enable) override;
    bool IsWindowEnabled(Handle window) override;
    int SendPageEvent(Handle window, PageEvent event) override;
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
    // The caller owns the returned image through the unique_ptr.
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

}  // namespace trelwick::win32
