// The one dialog host: runs a dialog template and turns its window messages into
// calls on a portable DialogPage. No page has a window procedure of its own.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Dialog.h"

namespace trelwick::win32 {

int RunModalDialog(HINSTANCE instance, DialogPage& page, HWND owner);
// A modeless dialog as a child or owned window; nullptr when it could not be created.
HWND CreateModelessDialog(HINSTANCE instance, DialogPage& page, HWND parent);
// Lets a modeless dialog that is up take its keyboard message (Tab, Esc).
bool IsModelessDialogMessage(MSG& message);

// A device context for painting.
class Win32Canvas final : public Canvas {
public:
    explicit Win32Canvas(HDC dc) : dc_(dc) {}
    void DrawImage(Handle imageList, int index, int x, int y) override;

private:
    HDC dc_;
};

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons);

// Dialog over a real window.
class Win32Dialog final : public Dialog {
public:
    Win32Dialog(HWND window, bool modal) : window_(window), modal_(modal) {}

    Handle Window() override { return reinterpret_cast<Handle>(window_); }
    bool HasControl(int id) override;
    void SetText(int id, const std::string& text) override;
    std::string GetText(int id) override;
    void SetCaption(const std::string& text) override;
    FontDescription GetFontDescription() override;
    void SetFont(int id, Handle font) override;
    void MoveControl(int id, const Rect& rect) override;
    void EnableControl(int id, bool enable) override;
    void ShowControl(int id, bool show) override;
    int ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;
    void SetProperty(const std::string& name, Handle value) override;
    void RemoveProperty(const std::string& name) override;
    void End(int result) override;
    void SetTimer(int id, std::uint32_t ms) override;
    void KillTimer(int id) override;
    void Invalidate(int id) override;
    Rect ControlRect(int id) override;
    void SetClientSize(int width, int height) override;
    void CenterOverParent() override;
    void Show(bool show) override;

private:
    HWND window_;
    bool modal_;
};

}  // namespace trelwick::win32
