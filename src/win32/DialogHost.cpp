#include "win32/DialogHost.h"

#include <commctrl.h>

#include <set>
#include <vector>

#include "win32/Win32Platform.h"

namespace trelwick::win32 {

namespace {

struct HostState {
    DialogPage* page;
    Win32Dialog dialog;
};

std::set<HWND>& ModelessDialogs() {
    static std::set<HWND> dialogs;
    return dialogs;
}

HostState* StateOf(HWND window) {
    return reinterpret_cast<HostState*>(GetWindowLongPtrA(window, DWLP_USER));
}

// Every message of every hosted dialog passes here; nothing may escape into Windows.
INT_PTR CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool modal) noexcept {
    try {
        if (message == WM_INITDIALOG) {
            auto* page = reinterpret_cast<DialogPage*>(lParam);
            auto* state = new HostState{page, Win32Dialog(window, modal)};
            SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
            if (!modal) ModelessDialogs().insert(window);
            if (!page->OnInit(state->dialog)) state->dialog.End(-1);
            return TRUE;
        }
        HostState* state = StateOf(window);
        if (!state) return FALSE;
        switch (message) {
            case WM_COMMAND:
                return state->page->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
            case WM_CLOSE:
                state->page->OnClose();
                return TRUE;
            case WM_TIMER:
                state->page->OnTimer(static_cast<int>(wParam));
                return TRUE;
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC dc = BeginPaint(window, &paint);
                Win32Canvas canvas(dc);
                state->page->OnPaint(canvas);
                EndPaint(window, &paint);
                return TRUE;
            }
            case WM_NCDESTROY:
                state->page->OnDestroy();
                ModelessDialogs().erase(window);
                SetWindowLongPtrA(window, DWLP_USER, 0);
                delete state;
                return FALSE;
            default:
                return FALSE;
        }
    } catch (...) {
        return FALSE;
    }
}

INT_PTR CALLBACK ModalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HostProc(window, message, wParam, lParam, true);
}

INT_PTR CALLBACK ModelessProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HostProc(window, message, wParam, lParam, false);
}

}  // namespace

int RunModalDialog(HINSTANCE instance, DialogPage& page, HWND owner) {
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(page.TemplateId()), owner, ModalProc,
                                           reinterpret_cast<LPARAM>(&page));
    return static_cast<int>(result);
}

HWND CreateModelessDialog(HINSTANCE instance, DialogPage& page, HWND parent) {
    return CreateDialogParamA(instance, MAKEINTRESOURCEA(page.TemplateId()), parent, ModelessProc,
                              reinterpret_cast<LPARAM>(&page));
}

bool IsModelessDialogMessage(MSG& message) {
    for (HWND dialog : ModelessDialogs()) {
        if (IsDialogMessageA(dialog, &message)) return true;
    }
    return false;
}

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

bool Win32Dialog::HasControl(int id) { return GetDlgItem(window_, id) != nullptr; }

void Win32Dialog::SetText(int id, const std::string& text) { SetDlgItemTextA(window_, id, text.c_str()); }

std::string Win32Dialog::GetText(int id) {
    HWND control = GetDlgItem(window_, id);
    if (!control) return {};
    const int length = GetWindowTextLengthA(control);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextA(control, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

void Win32Dialog::SetCaption(const std::string& text) { SetWindowTextA(window_, text.c_str()); }

FontDescription Win32Dialog::GetFontDescription() {
    LOGFONTA font{};
    HFONT handle = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    if (!handle) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    GetObjectA(handle, sizeof font, &font);
    return FromLogFont(font);
}

void Win32Dialog::SetFont(int id, Handle font) {
    SendDlgItemMessageA(window_, id, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
}

void Win32Dialog::MoveControl(int id, const Rect& rect) {
    if (HWND control = GetDlgItem(window_, id)) MoveWindow(control, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void Win32Dialog::EnableControl(int id, bool enable) {
    if (HWND control = GetDlgItem(window_, id)) EnableWindow(control, enable);
}

void Win32Dialog::ShowControl(int id, bool show) {
    if (HWND control = GetDlgItem(window_, id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

int Win32Dialog::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) {
    return ShowMessageBox(window_, text, caption, icon, buttons);
}

void Win32Dialog::SetProperty(const std::string& name, Handle value) {
    SetPropA(window_, name.c_str(), reinterpret_cast<HANDLE>(value));
}

void Win32Dialog::RemoveProperty(const std::string& name) { RemovePropA(window_, name.c_str()); }

void Win32Dialog::SetTimer(int id, std::uint32_t ms) { ::SetTimer(window_, static_cast<UINT_PTR>(id), ms, nullptr); }

void Win32Dialog::KillTimer(int id) { ::KillTimer(window_, static_cast<UINT_PTR>(id)); }

void Win32Dialog::Invalidate(int id) {
    if (id == 0) {
        InvalidateRect(window_, nullptr, TRUE);
        return;
    }
    const Rect area = ControlRect(id);
    RECT rect{area.left, area.top, area.right, area.bottom};
    InvalidateRect(window_, &rect, TRUE);
}

Rect Win32Dialog::ControlRect(int id) {
    HWND control = GetDlgItem(window_, id);
    if (!control) return {};
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void Win32Dialog::SetClientSize(int width, int height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE)), GetMenu(window_) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::CenterOverParent() {
    HWND parent = GetParent(window_);
    if (!parent) parent = GetWindow(window_, GW_OWNER);
    RECT area{};
    if (parent && IsWindowVisible(parent))
        GetWindowRect(parent, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT own{};
    GetWindowRect(window_, &own);
    const int width = own.right - own.left, height = own.bottom - own.top;
    SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::Show(bool show) { ShowWindow(window_, show ? SW_SHOW : SW_HIDE); }

void Win32Canvas::DrawImage(Handle imageList, int index, int x, int y) {
    ImageList_Draw(reinterpret_cast<HIMAGELIST>(imageList), index, dc_, x, y, ILD_TRANSPARENT);
}

void Win32Dialog::End(int result) {
    if (modal_)
        EndDialog(window_, result);
    else
        DestroyWindow(window_);
}

}  // namespace trelwick::win32
