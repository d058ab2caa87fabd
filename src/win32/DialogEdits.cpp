// Edit-control and check-box operations of the dialog host's Dialog.
#include "win32/DialogHost.h"

namespace trelwick::win32 {

// Sends EM_SETREADONLY with TRUE or FALSE as its wParam.
void Win32Dialog::SetReadOnly(int id, bool readOnly) {
    SendMessageA(Control(id), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

// Makes an empty selection at the text's length, which puts the caret after the last character;
// for the text "abc" that is EM_SETSEL 3,3. A missing control is skipped.
void Win32Dialog::MoveCaretToEnd(int id) {
    HWND control = Control(id);
    if (!control) return;
    const int length = GetWindowTextLengthA(control);
    SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
}

// Only BST_CHECKED counts, so the indeterminate state of a three-state box reads as unchecked.
bool Win32Dialog::IsChecked(int id) { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Win32Dialog::SetChecked(int id, bool checked) {
    SendMessageA(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace trelwick::win32
