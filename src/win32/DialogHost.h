// The one dialog host: runs a dialog template and turns its window messages into
// calls on a portable DialogPage. No page has a window procedure of its own.
#pragma once

#include <windows.h>

#include "platform/Dialog.h"

namespace trelwick::win32 {

int RunModalDialog(HINSTANCE instance, DialogPage& page, HWND owner);
// A modeless dialog as a child or owned window; nullptr when it could not be created.
HWND CreateModelessDialog(HINSTANCE instance, DialogPage& page, HWND parent);
// Lets a modeless dialog that is up take its keyboard message (Tab, Esc).
bool IsModelessDialogMessage(MSG& message);

// The subclass procedure of a control given to Dialog::RouteControlInput; its data is
// the dialog's window.
LRESULT CALLBACK ControlInputProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR dialog) noexcept;

}  // namespace trelwick::win32
