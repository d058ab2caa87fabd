/*
 * Hosts every dialog template through one procedure, HostProc, reached by ModalProc and
 * ModelessProc, which differ only in the modal flag they pass. At WM_INITDIALOG it allocates a
 * HostState pairing the page with its Win32Dialog, stores it in DWLP_USER and registers the window
 * in HostedWindows (and in ModelessDialogs when modeless). StateOf reads that state back for
 * registered windows only, and WM_NCDESTROY undoes all of it and deletes the state. Messages sent
 * before WM_INITDIALOG reach the page through PageBeingCreated, which CreatingPage sets around
 * each create call. Key-downs go to the nearest hosted page before the dialog manager sees them:
 * through a message-filter hook in modal loops, through IsModelessDialogMessage in the caller's
 * loop, and through ControlInputProc for subclassed controls.
 */
#include "win32/DialogHost.h"

#include <commctrl.h>

#include <cstdio>
#include <exception>
#include <set>

#include "win32/LayoutCheck.h"
#include "win32/PageMessages.h"
#include "win32/Win32Canvas.h"
#include "win32/Win32Dialog.h"
#include "win32/Win32Log.h"

namespace trelwick::win32 {

namespace {

// Belongs to its window from WM_INITDIALOG until WM_NCDESTROY deletes it; the page it points to is
// not owned.
struct HostState {
    DialogPage* page;
    Win32Dialog dialog;
};

// The modeless dialogs that are up. IsModelessDialogMessage offers them keys in the set's handle
// order, not in the order they were created.
std::set<HWND>& ModelessDialogs() {
    static std::set<HWND> dialogs;
    return dialogs;
}

// Every window this host runs; other dialogs (message boxes) keep their own data.
std::set<HWND>& HostedWindows() {
    static std::set<HWND> windows;
    return windows;
}

// Returns null for a window that is not registered, including a hosted window before WM_INITDIALOG
// registers it and after WM_NCDESTROY removes it.
HostState* StateOf(HWND window) {
    if (!HostedWindows().count(window)) return nullptr;
    return reinterpret_cast<HostState*>(GetWindowLongPtrA(window, DWLP_USER));
}

// The page whose dialog is being created. Windows measures a fixed owner-drawn control
// while it creates it, before WM_INITDIALOG hands us the page.
DialogPage*& PageBeingCreated() {
    static DialogPage* page = nullptr;
    return page;
}

// Sets the page being created for the length of a create call, nesting included.
class CreatingPage {
public:
    // Keeps the outer value and restores it in the destructor, so a dialog created during
    // another's creation leaves the outer page in place once it returns.
    explicit CreatingPage(DialogPage& page) : previous_(PageBeingCreated()) { PageBeingCreated() = &page; }
    ~CreatingPage() { PageBeingCreated() = previous_; }
    CreatingPage(const CreatingPage&) = delete;
    CreatingPage& operator=(const CreatingPage&) = delete;

private:
    DialogPage* previous_;
};

// A height of zero or less returns false and leaves the item height the system already put in the
// structure; only a positive height is written.
bool MeasureItem(DialogPage& page, WPARAM control, LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    const int height = page.OnMeasureItem(static_cast<int>(control));
    if (height <= 0) return false;
    measure->itemHeight = static_cast<UINT>(height);
    return true;
}

// A fault in a page must not vanish: the log names the dialog and the message.
void LogFault(HWND window, UINT message, const char* what) noexcept {
    // The try keeps the noexcept promise, because the log write or the page's TemplateId may
    // throw, and an exception leaving a noexcept function ends the program.
    try {
        const HostState* state = StateOf(window);
        char line[200];
        // A window without state is logged as dialog 0, and snprintf cuts the line to fit the
        // 200-byte buffer.
        std::snprintf(line, sizeof line, "fault in dialog %d handling message 0x%04X: %s",
                      state ? state->page->TemplateId() : 0, message, what);
        ProgramLog().Write(line);
    } catch (...) {
        OutputDebugStringA("Trelwick 2: a fault in a dialog could not be logged\n");
    }
}

// Every message of every hosted dialog passes here; nothing may escape into Windows.
INT_PTR CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool modal) noexcept {
    try {
        // lParam is the page given to DialogBoxParamA or CreateDialogParamA. The state is stored
        // and registered before OnInit, so messages sent during OnInit already reach the page.
        if (message == WM_INITDIALOG) {
            auto* page = reinterpret_cast<DialogPage*>(lParam);
            auto* state = new HostState{page, Win32Dialog(window, modal)};
            SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
            HostedWindows().insert(window);
            if (!modal) ModelessDialogs().insert(window);
            NoteDialogCreated(window, page->TemplateId());
            // Taken before the page is attached and initialized, so these are the template's own
            // places and not places OnInit may set.
            const ControlPlaces template_ = TemplatePlaces(window);
            page->AttachDialog(&state->dialog);
            // A failing OnInit ends the dialog with -1 and skips the layout checks. Returning TRUE
            // from WM_INITDIALOG lets the system give focus to the first control.
            if (!page->OnInit()) {
                state->dialog.End(-1);
                return TRUE;
            }
            CheckPlacedOnce(window, page->TemplateId(), template_);
            CheckTextsFit(window, page->TemplateId());
            return TRUE;
        }
        HostState* state = StateOf(window);
        // Before WM_INITDIALOG, WM_MEASUREITEM is the only message served, and it goes to the page
        // being created; every other message gets default handling.
        if (!state) {
            if (message == WM_MEASUREITEM && PageBeingCreated())
                return MeasureItem(*PageBeingCreated(), wParam, lParam) ? TRUE : FALSE;
            return FALSE;
        }
        switch (message) {
            case WM_COMMAND:
                return state->page->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
            case WM_NOTIFY: {
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                // Only a tab control's selection change is passed on, as a command with the tab
                // control's id and kTabSelectionChange; every other notification gets default
                // handling.
                if (header->code != static_cast<UINT>(TCN_SELCHANGE)) return FALSE;
                state->page->OnCommand(static_cast<int>(header->idFrom), kTabSelectionChange);
                return TRUE;
            }
            case WM_HSCROLL: {
                // lParam is null for the window's own scroll bar, so only scrolls from controls
                // are passed on. TB_ENDTRACK becomes kSliderReleased and every other code becomes
                // kSliderMoved.
                if (!lParam) return FALSE;
                const int code = LOWORD(wParam) == TB_ENDTRACK ? kSliderReleased : kSliderMoved;
                state->page->OnCommand(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), code);
                return TRUE;
            }
            case WM_CLOSE:
                // The page decides what closing does; TRUE stops the dialog's default, which would
                // turn WM_CLOSE into an IDCANCEL command.
                state->page->OnClose();
                return TRUE;
            case WM_TIMER:
                state->page->OnTimer(static_cast<int>(wParam));
                return TRUE;
            case WM_MEASUREITEM:
                return MeasureItem(*state->page, wParam, lParam) ? TRUE : FALSE;
            case WM_DRAWITEM: {
                const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                DrawItem item;
                // For an empty list or combo box the system sends itemID as (UINT)-1, which
                // becomes index -1.
                item.index = static_cast<int>(draw->itemID);
                item.rect = {draw->rcItem.left, draw->rcItem.top, draw->rcItem.right, draw->rcItem.bottom};
                item.selected = (draw->itemState & ODS_SELECTED) != 0;
                item.inEditField = (draw->itemState & ODS_COMBOBOXEDIT) != 0;
                // The control's own font is passed, so the page can draw the item in it.
                item.font = static_cast<Handle>(SendMessageA(draw->hwndItem, WM_GETFONT, 0, 0));
                Win32Canvas canvas(draw->hDC);
                state->page->OnDrawItem(static_cast<int>(wParam), item, canvas);
                return TRUE;
            }
            case WM_LBUTTONDOWN:
                // The casts through short keep negative coordinates, which occur when the mouse is
                // captured and outside the client area.
                state->page->OnMouse(DialogPage::Mouse::Down, static_cast<short>(LOWORD(lParam)),
                                     static_cast<short>(HIWORD(lParam)));
                return TRUE;
            case WM_MOUSEMOVE:
                state->page->OnMouse(DialogPage::Mouse::Move, static_cast<short>(LOWORD(lParam)),
                                     static_cast<short>(HIWORD(lParam)));
                // FALSE leaves move and release to default processing as well; only the
                // button-down is reported as handled.
                return FALSE;
            case WM_LBUTTONUP:
                state->page->OnMouse(DialogPage::Mouse::Up, static_cast<short>(LOWORD(lParam)),
                                     static_cast<short>(HIWORD(lParam)));
                return FALSE;
            case WM_GETMINMAXINFO: {
                int width = 0, height = 0;
                // A page that sets no minimum leaves the system's own minimum tracking size.
                if (!state->page->OnMinimumSize(width, height)) return FALSE;
                reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {width, height};
                return TRUE;
            }
            case WM_SIZE:
                state->page->OnSize(LOWORD(lParam), HIWORD(lParam));
                return FALSE;
            case WM_PAINT: {
                PAINTSTRUCT paint;
                // BeginPaint validates the update region; without it the window would keep
                // receiving WM_PAINT.
                HDC dc = BeginPaint(window, &paint);
                Win32Canvas canvas(dc);
                state->page->OnPaint(canvas);
                EndPaint(window, &paint);
                return TRUE;
            }
            case WM_SHOWWINDOW:
                // Texts are checked again each time the dialog is shown, not only after OnInit.
                if (wParam) CheckTextsFit(window, state->page->TemplateId());
                return FALSE;
            case WM_DESTROY:
                // The window's children still exist; at WM_NCDESTROY they are gone.
                state->page->OnDestroying();
                return FALSE;
            case WM_NCDESTROY:
                // Undoes WM_INITDIALOG: the page is detached and the window unregistered before
                // the state is freed, so StateOf cannot hand out the deleted state afterwards.
                ForgetDialog(window);
                state->page->OnDestroy();
                state->page->AttachDialog(nullptr);
                ModelessDialogs().erase(window);
                HostedWindows().erase(window);
                SetWindowLongPtrA(window, DWLP_USER, 0);
                delete state;
                return FALSE;
            default: {
                // Other messages are offered to PageEventOf. The page's answer goes into
                // DWLP_MSGRESULT, where a dialog procedure that returns TRUE must put its result.
                PageEvent event{};
                if (!PageEventOf(message, event)) return FALSE;
                SetWindowLongPtrA(window, DWLP_MSGRESULT, state->page->OnPageEvent(event));
                return TRUE;
            }
        }
    } catch (const std::exception& fault) {
        // After a fault the message gets default handling and the dialog stays up.
        LogFault(window, message, fault.what());
        return FALSE;
    } catch (...) {
        LogFault(window, message, "unknown exception");
        return FALSE;
    }
}

}  // namespace

// A control given to RouteControlInput: its key-downs and right-button releases go to
// the page of the dialog it sits in first, and its own context menu never shows. The
// characters of a key-down the page took are dropped too (they were made from it before
// it came here).
LRESULT CALLBACK ControlInputProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR dialog) noexcept {
    // A window property marking that the page took the last key-down; while it is set, the WM_CHAR
    // or WM_DEADCHAR made from that key is dropped.
    static const char* const kDroppingChars = "Trelwick2.DropChars";
    HWND window = reinterpret_cast<HWND>(dialog);
    try {
        switch (message) {
            case WM_KEYDOWN: {
                HostState* state = StateOf(window);
                // A key the page took sets the mark and never reaches the control; any other
                // key-down clears the mark, so the characters that follow pass again.
                if (state && state->page->OnControlKeyDown(static_cast<int>(id), static_cast<int>(wParam))) {
                    SetPropA(control, kDroppingChars, reinterpret_cast<HANDLE>(1));
                    return 0;
                }
                RemovePropA(control, kDroppingChars);
                break;
            }
            case WM_CHAR:
            case WM_DEADCHAR:
                if (GetPropA(control, kDroppingChars)) return 0;
                break;
            case WM_RBUTTONUP:
                if (HostState* state = StateOf(window)) {
                    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                    // The page gets the click position in screen coordinates, converted from the
                    // control's client coordinates.
                    ClientToScreen(control, &at);
                    state->page->OnControlRightClick(static_cast<int>(id), {at.x, at.y});
                }
                // Swallowed even when the dialog is not hosted, so the control's default
                // right-button handling never runs.
                return 0;
            case WM_LBUTTONDOWN: {
                // The control acts first (a list box selects the item under the mouse).
                const LRESULT result = DefSubclassProc(control, message, wParam, lParam);
                if (HostState* state = StateOf(window))
                    state->page->OnControlClick(static_cast<int>(id), {static_cast<short>(LOWORD(lParam)),
                                                                       static_cast<short>(HIWORD(lParam))});
                return result;
            }
            case WM_CONTEXTMENU:
                return 0;
            case WM_NCDESTROY:
                // On the control's last message its mark and subclass are removed, so neither
                // outlives the window.
                RemovePropA(control, kDroppingChars);
                RemoveWindowSubclass(control, ControlInputProc, id);
                break;
            default:
                break;
        }
    } catch (const std::exception& fault) {
        LogFault(window, message, fault.what());
        return 0;
    } catch (...) {
        LogFault(window, message, "unknown exception");
        return 0;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

namespace {

// Passes modal as true; ModelessProc below passes false, and HostProc hands the flag to the
// Win32Dialog it creates.
INT_PTR CALLBACK ModalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HostProc(window, message, wParam, lParam, true);
}

INT_PTR CALLBACK ModelessProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return HostProc(window, message, wParam, lParam, false);
}

}  // namespace

// Keys go to the nearest hosted window around their target before the dialog manager
// sees them (Tab at a page's edge, Enter and Esc on the main window).
bool RouteKeyDown(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    // Walks up from the key's target through its parents. The first hosted window decides, and its
    // OnKeyDown answer stands even when it is false.
    for (HWND window = message.hwnd; window; window = GetParent(window)) {
        if (HostState* state = StateOf(window)) {
            // The high bit of GetKeyState means Shift was down when this key message was made.
            const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            return state->page->OnKeyDown(static_cast<int>(message.wParam), shift);
        }
        // A top-level window that is not ours (a message box) keeps its keys: above it
        // is only its owner, which must not take Enter, Esc or Tab from it.
        if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return false;
}

namespace {

HHOOK g_filterHook = nullptr;

LRESULT CALLBACK MessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    // MSGF_DIALOGBOX is the filter code of a modal dialog's own message loop; returning nonzero
    // for a routed key makes that loop drop it.
    if (code == MSGF_DIALOGBOX && RouteKeyDown(*reinterpret_cast<const MSG*>(lParam))) return 1;
    return CallNextHookEx(g_filterHook, code, wParam, lParam);
}

}  // namespace

int RunModalDialog(HINSTANCE instance, DialogPage& page, HWND owner) {
    // Only the outermost modal dialog installs and removes the hook; nested modal calls find it
    // set and leave it alone.
    const bool ownHook = g_filterHook == nullptr;
    if (ownHook) g_filterHook = SetWindowsHookExA(WH_MSGFILTER, MessageFilter, nullptr, GetCurrentThreadId());
    // Stays alive across DialogBoxParamA, so a WM_MEASUREITEM sent before WM_INITDIALOG reaches
    // this page.
    const CreatingPage creating(page);
    // Returns the value the dialog was ended with, or -1 (0 for an invalid owner) when it could
    // not be created.
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(page.TemplateId()), owner, ModalProc,
                                           reinterpret_cast<LPARAM>(&page));
    if (ownHook && g_filterHook) {
        UnhookWindowsHookEx(g_filterHook);
        g_filterHook = nullptr;
    }
    return static_cast<int>(result);
}

HWND CreateModelessDialog(HINSTANCE instance, DialogPage& page, HWND parent) {
    // Kept for the whole create call, which returns only after WM_INITDIALOG has run.
    const CreatingPage creating(page);
    return CreateDialogParamA(instance, MAKEINTRESOURCEA(page.TemplateId()), parent, ModelessProc,
                              reinterpret_cast<LPARAM>(&page));
}

// Routing comes first, so a page takes its keys before IsDialogMessageA turns Tab, Enter or Esc
// into navigation or commands; each modeless dialog is then offered the message until one takes
// it.
bool IsModelessDialogMessage(MSG& message) {
    if (RouteKeyDown(message)) return true;
    for (HWND dialog : ModelessDialogs()) {
        if (IsDialogMessageA(dialog, &message)) return true;
    }
    return false;
}

}  // namespace trelwick::win32
