#include "win32/Win32Desktop.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <vector>

#include "platform/Dialog.h"
#include "win32/DialogHost.h"
#include "win32/PageMessages.h"
#include "win32/ScopedGdi.h"
#include "win32/Win32Font.h"
#include "win32/Win32PageImage.h"

namespace trelwick::win32 {

namespace {

HWND ToHwnd(Handle handle) { return reinterpret_cast<HWND>(handle); }

}  // namespace

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, MessageIcon icon,
                   MessageButtons buttons) {
    UINT flags = 0;
    switch (icon) {
        case MessageIcon::Error: flags |= MB_ICONERROR; break;
        case MessageIcon::Warning: flags |= MB_ICONWARNING; break;
        case MessageIcon::Information: flags |= MB_ICONINFORMATION; break;
        case MessageIcon::Question: flags |= MB_ICONQUESTION; break;
        case MessageIcon::None: break;
    }
    switch (buttons) {
        case MessageButtons::Ok: flags |= MB_OK; break;
        case MessageButtons::OkCancel: flags |= MB_OKCANCEL; break;
        case MessageButtons::YesNo: flags |= MB_YESNO; break;
        case MessageButtons::YesNoCancel: flags |= MB_YESNOCANCEL; break;
    }
    // Without an owner the box must still come to the front (start-up messages).
    if (!owner) flags |= MB_SETFOREGROUND;
    return MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

int Win32Desktop::ShowMessage(Handle owner, const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) {
    return ShowMessageBox(ToHwnd(owner), text, caption, icon, buttons);
}

int Win32Desktop::RunModal(DialogPage& page, Handle owner) {
    return RunModalDialog(instance_, page, ToHwnd(owner));
}

Handle Win32Desktop::CreateModeless(DialogPage& page, Handle parent) {
    return reinterpret_cast<Handle>(CreateModelessDialog(instance_, page, ToHwnd(parent)));
}

void Win32Desktop::DestroyWindow(Handle window) {
    if (window) ::DestroyWindow(ToHwnd(window));
}

// The common-controls library is loaded here, on first use, not when the program starts:
// its load is a large part of a start-up that should show the start picture at once.
void Win32Desktop::PrepareControls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void Win32Desktop::EnableWindow(Handle window, bool enable) { ::EnableWindow(ToHwnd(window), enable); }

bool Win32Desktop::IsWindowEnabled(Handle window) { return ::IsWindowEnabled(ToHwnd(window)) != FALSE; }

int Win32Desktop::SendPageEvent(Handle window, PageEvent event) {
    return static_cast<int>(SendMessageA(ToHwnd(window), PageEventMessage(event), 0, 0));
}

Handle Win32Desktop::LoadBitmap(int bitmapId) {
    return reinterpret_cast<Handle>(
        LoadImageA(instance_, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

void Win32Desktop::FreeBitmap(Handle bitmap) {
    if (bitmap) DeleteObject(reinterpret_cast<HBITMAP>(bitmap));
}

Rect Win32Desktop::BitmapArea(Handle bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof info, &info)) return {};
    return {0, 0, info.bmWidth, info.bmHeight};
}

void Win32Desktop::WindowsVersion(int& major, int& minor) {
    // The version the system reports to this program (its manifest names no newer one).
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&info);
#pragma GCC diagnostic pop
    major = static_cast<int>(info.dwMajorVersion);
    minor = static_cast<int>(info.dwMinorVersion);
}

bool Win32Desktop::ProgramFileVersion(std::uint32_t& ms, std::uint32_t& ls) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return false;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoA(path, 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return false;
    ms = fixed->dwFileVersionMS;
    ls = fixed->dwFileVersionLS;
    return true;
}

Rect Win32Desktop::ScreenArea() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

void Win32Desktop::SetWaitCursor(bool on) { SetCursor(LoadCursorA(nullptr, on ? IDC_WAIT : IDC_ARROW)); }

bool Win32Desktop::MutexExists(const std::string& name) {
    HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str());
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

Handle Win32Desktop::CreateOwnedMutex(const std::string& name) {
    return reinterpret_cast<Handle>(CreateMutexA(nullptr, TRUE, name.c_str()));
}

void Win32Desktop::CloseMutex(Handle mutex) { CloseHandle(reinterpret_cast<HANDLE>(mutex)); }

namespace {

// The window's last active pop-up. Where the system keeps no record of it (Wine answers
// the window itself while a dialog it owns shows), the visible, enabled top-level window
// it owns that lies highest.
HWND LastActivePopup(HWND window) {
    const HWND popup = GetLastActivePopup(window);
    if (popup && popup != window) return popup;
    for (HWND other = GetWindow(GetDesktopWindow(), GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT))
        if (GetWindow(other, GW_OWNER) == window && IsWindowVisible(other) && IsWindowEnabled(other)) return other;
    return window;
}

}  // namespace

void Win32Desktop::ActivateWindowsWithProperty(const std::string& property) {
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!GetPropA(window, property.c_str())) continue;
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
        // Another process's window is activated by its own thread, when that thread next
        // takes its messages: the window's activation must be done before its pop-up's, or
        // the window (disabled behind its dialog) may end up in front. A round trip to the
        // thread waits for it (at most 2 s, in case that copy hangs).
        DWORD_PTR answer = 0;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 2000, &answer);
        SetForegroundWindow(LastActivePopup(window));
    }
}

Handle Win32Desktop::LoadImageList(int bitmapId, int imageWidth, int count, bool maskMagenta) {
    const ScopedGdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
        LoadImageA(instance_, MAKEINTRESOURCEA(bitmapId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
    if (!bitmap) return 0;
    BITMAP info{};
    GetObjectA(bitmap.Get(), sizeof info, &info);
    const UINT flags = ILC_COLORDDB | (maskMagenta ? ILC_MASK : 0);
    HIMAGELIST list = ImageList_Create(imageWidth, info.bmHeight, flags, count, 0);
    if (list) {
        const int added = maskMagenta ? ImageList_AddMasked(list, bitmap.Get(), RGB(255, 0, 255))
                                      : ImageList_Add(list, bitmap.Get(), nullptr);
        if (added < 0) {
            ImageList_Destroy(list);
            list = nullptr;
        }
    }
    return reinterpret_cast<Handle>(list);
}

void Win32Desktop::DestroyImageList(Handle imageList) {
    ImageList_Destroy(reinterpret_cast<HIMAGELIST>(imageList));
}

std::unique_ptr<PageImage> Win32Desktop::CreatePageImage(const PageGeometry& page, Size pixels) {
    return CreateWin32PageImage(page, pixels);
}

Handle Win32Desktop::MakeFont(const FontDescription& description) {
    const LOGFONTA font = ToLogFont(description);
    return reinterpret_cast<Handle>(CreateFontIndirectA(&font));
}

void Win32Desktop::FreeFont(Handle font) { DeleteObject(reinterpret_cast<HFONT>(font)); }

int Win32Desktop::PixelsPerInchY() {
    const ScopedWindowDC screen(nullptr);
    return screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
}

void Win32Desktop::OpenDocument(Handle owner, const std::string& path) {
    ShellExecuteA(ToHwnd(owner), "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {

// The common file dialog, for opening or saving.
bool ChooseFile(HINSTANCE instance, HWND owner, const OpenFileRequest& request, std::string& path, bool save) {
    // The filter's "|" separators become the zeros the dialog reads.
    std::string filter = request.filter;
    for (char& c : filter)
        if (c == '|') c = '\0';
    filter.push_back('\0');
    std::vector<char> file(1024, '\0');
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hInstance = instance;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = request.initialFolder.empty() ? nullptr : request.initialFolder.c_str();
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    // The program's own folder stays its current folder whatever the user browses.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (request.hideReadOnly ? OFN_HIDEREADONLY : 0);
    if (save) {
        // Saving adds a setting to a file or rewrites one of its settings: no question
        // about replacing the whole file. The folder must exist.
        dialog.Flags |= OFN_PATHMUSTEXIST;
        if (!GetSaveFileNameA(&dialog)) return false;
    } else if (!GetOpenFileNameA(&dialog)) {
        return false;
    }
    path.assign(file.data());
    return !path.empty();
}

}  // namespace

bool Win32Desktop::ChooseFileToOpen(Handle owner, const OpenFileRequest& request, std::string& path) {
    return ChooseFile(instance_, ToHwnd(owner), request, path, false);
}

bool Win32Desktop::ChooseFileToSave(Handle owner, const OpenFileRequest& request, std::string& path) {
    return ChooseFile(instance_, ToHwnd(owner), request, path, true);
}

}  // namespace trelwick::win32
