// The window messages that carry the main window's page events to a page's window. Their
// numbers are fixed: the end-to-end driver may send them to a running program too.
#pragma once

#include <windows.h>

#include "platform/Desktop.h"

#define WM_PAGE_ACTIVATE 0x500
#define WM_PAGE_LEAVE 0x501
#define WM_PRINT_SETTINGS_CHANGED 0x502

namespace trelwick::win32 {

inline UINT PageEventMessage(PageEvent event) {
    switch (event) {
        case PageEvent::Activate: return WM_PAGE_ACTIVATE;
        case PageEvent::Leave: return WM_PAGE_LEAVE;
        case PageEvent::PrintSettingsChanged: return WM_PRINT_SETTINGS_CHANGED;
    }
    return WM_NULL;
}

// The page event a message carries; false for every other message.
inline bool PageEventOf(UINT message, PageEvent& event) {
    switch (message) {
        case WM_PAGE_ACTIVATE: event = PageEvent::Activate; return true;
        case WM_PAGE_LEAVE: event = PageEvent::Leave; return true;
        case WM_PRINT_SETTINGS_CHANGED: event = PageEvent::PrintSettingsChanged; return true;
        default: return false;
    }
}

}  // namespace trelwick::win32
