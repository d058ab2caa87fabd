// Edit-control and check-box operations of the dialog host's Dialog.
#include "win32/DialogHost.h"

namespace trelwick::win32 {

void Win32Dialog::SetReadOnly(int id, bool readOnly) {
    SendDlgItemMessageA(window_, id, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void Win32Dialog::MoveCaretToEnd(int id) {
    HWND control = GetDlgItem(window_, id);
    if (!control) return;
    const int length = GetWindowTextLengthA(control);
    SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
}

bool Win32Dialog::IsChecked(int id) { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }

void Win32Dialog::SetChecked(int id, bool checked) { CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace trelwick::win32
