// The Dialog of a hosted dialog window: its controls by id, its menu, its placement.
#include "win32/Win32Dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "win32/DialogHost.h"
#include "win32/LayoutCheck.h"
#include "win32/Win32Desktop.h"
#include "win32/Win32Font.h"

namespace trelwick::win32 {

// A cached handle is used only while it is still a live window, still a direct child of window_
// and still carries this id. A stale entry is erased and GetDlgItem is asked again.
HWND Win32Dialog::Control(int id) {
    if (const auto known = controls_.find(id); known != controls_.end()) {
        // Still that child: a destroyed control's handle may since name another window.
        const HWND control = known->second;
        if (IsWindow(control) && GetParent(control) == window_ && GetDlgCtrlID(control) == id) return control;
        controls_.erase(known);
    }
    const HWND control = GetDlgItem(window_, id);
    // Only a found control is cached. An id with no control therefore costs a GetDlgItem on every
    // call, and null goes on to the caller.
    if (control) controls_.emplace(id, control);
    return control;
}

// Since this goes through Control, a true answer also leaves the handle cached for the next call.
bool Win32Dialog::HasControl(int id) { return Control(id) != nullptr; }

void Win32Dialog::SetText(int id, const std::string& text) {
    const HWND control = Control(id);
    SetWindowTextA(control, text.c_str());
    CheckTextSet(control);
}

// GetText returns an empty string for a missing control.
std::string Win32Dialog::GetText(int id) {
    HWND control = Control(id);
    if (!control) return {};
    const int length = GetWindowTextLengthA(control);
    // The buffer has one byte past the reported length for the terminator.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextA(control, buffer.data(), length + 1);
    // The string is cut at what GetWindowTextA really copied, which can be less than the reported
    // length. A copy of 0 gives an empty string.
    return std::string(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

void Win32Dialog::SetCaption(const std::string& text) {
    // A window's title costs about a millisecond to set under Wine even when it does not
    // change (the frame is redrawn and the window system told); page changes mostly keep it.
    char current[512] = {};
    const int length = GetWindowTextA(window_, current, sizeof current);
    // The comparison is trusted only when the title fit with room to spare. A 600-character title
    // comes back as 511 characters, 511 is not below 511, and so the title is set even if
    // unchanged.
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof current - 1 && text == current) return;
    SetWindowTextA(window_, text.c_str());
}

FontDescription Win32Dialog::GetFontDescription() {
    LOGFONTA font{};
    HFONT handle = reinterpret_cast<HFONT>(SendMessageA(window_, WM_GETFONT, 0, 0));
    // WM_GETFONT gives null when the window draws with the system font. The stock GUI font stands
    // in then, so FromLogFont gets a real font's fields rather than the zeroed LOGFONT.
    if (!handle) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    GetObjectA(handle, sizeof font, &font);
    return FromLogFont(font);
}

void Win32Dialog::SetFont(int id, Handle font) {
    // TRUE makes the control redraw at once with the new font.
    SendMessageA(Control(id), WM_SETFONT, static_cast<WPARAM>(font), TRUE);
}

void Win32Dialog::MoveControl(int id, const Rect& rect) {
    // The rect is in the dialog's client coordinates, the space ControlRect reports, so a rect
    // read there can be moved back unchanged.
    if (HWND control = Control(id)) MoveWindow(control, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

void Win32Dialog::EnableControl(int id, bool enable) {
    // As in MoveControl and ShowControl, a missing id is passed over rather than handed to the API
    // as null.
    if (HWND control = Control(id)) EnableWindow(control, enable);
}

void Win32Dialog::ShowControl(int id, bool show) {
    if (HWND control = Control(id)) ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

int Win32Dialog::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) {
    return ShowMessageBox(window_, text, caption, icon, buttons);
}

void Win32Dialog::SetProperty(const std::string& name, Handle value) {
    // The value is stored on the window under this name, where GetPropA can find it. Win32 expects
    // each added property to be removed with RemoveProperty before the window is destroyed.
    SetPropA(window_, name.c_str(), reinterpret_cast<HANDLE>(value));
}

void Win32Dialog::RemoveProperty(const std::string& name) { RemovePropA(window_, name.c_str()); }

// With no callback, each tick comes as WM_TIMER to window_ with wParam equal to id. Setting an id
// again replaces its earlier timer.
void Win32Dialog::SetTimer(int id, std::uint32_t ms) { ::SetTimer(window_, static_cast<UINT_PTR>(id), ms, nullptr); }

void Win32Dialog::KillTimer(int id) { ::KillTimer(window_, static_cast<UINT_PTR>(id)); }

void Win32Dialog::Invalidate(int id) {
    if (id == 0) {
        InvalidateRect(window_, nullptr, TRUE);
        return;
    }
    // An unknown id gives an empty rect from ControlRect, so nothing is invalidated.
    const Rect area = ControlRect(id);
    RECT rect{area.left, area.top, area.right, area.bottom};
    InvalidateRect(window_, &rect, TRUE);
}

void Win32Dialog::HoldRedraw(bool hold) {
    RECT rect{};
    GetWindowRect(window_, &rect);
    const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
    // WM_SETREDRAW FALSE stops all painting of the window. TRUE only allows painting again and
    // does not repaint, hence the RedrawWindow below.
    SendMessageA(window_, WM_SETREDRAW, hold ? FALSE : TRUE, 0);
    if (hold) {
        heldSize_ = size;
        return;
    }
    // The frame (caption and menu bar) only when the window took another size meanwhile.
    const bool resized = size.cx != heldSize_.cx || size.cy != heldSize_.cy;
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (resized ? RDW_FRAME : 0));
}

void Win32Dialog::InvalidateArea(const Rect& area) {
    RECT rect{area.left, area.top, area.right, area.bottom};
    // Unlike Invalidate, the background is not erased, so the paint code must cover the whole area
    // itself.
    InvalidateRect(window_, &rect, FALSE);
}

void Win32Dialog::CaptureMouse(bool capture) {
    // The capture is released only when this window holds it, so a release cannot take the mouse
    // from another window.
    if (capture)
        SetCapture(window_);
    else if (GetCapture() == window_)
        ReleaseCapture();
}

Rect Win32Dialog::ControlRect(int id) {
    HWND control = Control(id);
    if (!control) return {};
    RECT rect{};
    GetWindowRect(control, &rect);
    // The RECT is treated as two POINTs, and GetWindowRect's screen coordinates become window_'s
    // client coordinates. A control at screen (300,200), with the client origin at screen
    // (250,150), comes back at (50,50).
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void Win32Dialog::SetClientSize(int width, int height) {
    // Under Wine even a move to the same size costs a round trip to the X server.
    RECT client{};
    if (GetClientRect(window_, &client) && client.right == width && client.bottom == height) return;
    RECT rect{0, 0, width, height};
    // AdjustWindowRectEx grows the wanted client rectangle by the frame and caption of the current
    // styles. The menu flag counts, since a menu bar adds its height to the outer size.
    AdjustWindowRectEx(&rect, static_cast<DWORD>(GetWindowLongA(window_, GWL_STYLE)), GetMenu(window_) != nullptr,
                       static_cast<DWORD>(GetWindowLongA(window_, GWL_EXSTYLE)));
    SetWindowPos(window_, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::CenterOverParent() {
    // Centring uses the parent, or else the owner, if it is visible, and otherwise the work area.
    // The result is not pulled into the work area as CenterOver does.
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
    // Parent spanning 100..900 with a 400-wide window: left = 100 + (800 - 400) / 2 = 300.
    const int left = area.left + (area.right - area.left - width) / 2;
    const int top = area.top + (area.bottom - area.top - height) / 2;
    // A window shown again over the same place (the kept wait window) is there already.
    if (left == own.left && top == own.top) return;
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::Show(bool show) { ShowWindow(window_, show ? SW_SHOW : SW_HIDE); }

// SW_SHOWNA shows the window without activating it, so focus stays where it was.
void Win32Dialog::ShowInactive() { ShowWindow(window_, SW_SHOWNA); }

void Win32Dialog::Place(const Rect& rect) {
    // As with SetWindowPos, the rect is in parent client coordinates for a child and screen
    // coordinates for a top-level window.
    SetWindowPos(window_, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::PlaceOver(const Rect& rect, int controlId) {
    // A new child window starts below its older siblings, where the control would paint
    // over it: it goes right above the control instead (the window after which it is
    // inserted is the one just above the control).
    HWND control = GetDlgItem(GetParent(window_), controlId);
    HWND above = control ? GetWindow(control, GW_HWNDPREV) : nullptr;
    // If this window is already the one just above the control, the window above it is used
    // instead, since a window cannot be inserted after itself.
    if (above == window_) above = GetWindow(window_, GW_HWNDPREV);
    // With no control, or nothing above it, HWND_TOP puts this window first among its siblings.
    // The z-order is not kept here, unlike Place.
    SetWindowPos(window_, above ? above : HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
}

Rect Win32Dialog::ClientArea() {
    RECT rect{};
    GetClientRect(window_, &rect);
    // For a client rect the left and top are always 0.
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Class names compare case-insensitively. For a missing control the name stays empty, so anything
// that is not a list box is handled with combo-box messages by the item methods.
bool Win32Dialog::IsList(int id) {
    char name[32] = {};
    GetClassNameA(Control(id), name, sizeof name);
    return lstrcmpiA(name, "ListBox") == 0;
}

bool Win32Dialog::IsTab(int id) {
    char name[32] = {};
    GetClassNameA(Control(id), name, sizeof name);
    return lstrcmpiA(name, WC_TABCONTROLA) == 0;
}

int Win32Dialog::AddItem(int id, const std::string& text, std::int32_t data) {
    // Tabs are appended at the current count and carry data as their lParam. TCM_INSERTITEMA
    // returns -1 on failure.
    if (IsTab(id)) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = const_cast<char*>(text.c_str());
        tab.lParam = data;
        const int count = static_cast<int>(SendMessageA(Control(id), TCM_GETITEMCOUNT, 0, 0));
        return static_cast<int>(SendMessageA(Control(id), TCM_INSERTITEMA, static_cast<WPARAM>(count),
                                             reinterpret_cast<LPARAM>(&tab)));
    }
    const bool list = IsList(id);
    // ADDSTRING places an item of a sorted box in sort order, so the returned index, not the
    // count, tells where it went.
    const LRESULT index = SendMessageA(Control(id), list ? LB_ADDSTRING : CB_ADDSTRING, 0,
                                       reinterpret_cast<LPARAM>(text.c_str()));
    // LB_ERR, LB_ERRSPACE and their combo-box twins are negative. A failure returns -1 and stores
    // no data.
    if (index < 0) return -1;
    // The data goes through uint32_t so it is zero-extended. ItemData then narrows it back, so -1
    // is stored as 0xFFFFFFFF and read back as -1.
    SendMessageA(Control(id), list ? LB_SETITEMDATA : CB_SETITEMDATA, static_cast<WPARAM>(index),
                 static_cast<LPARAM>(static_cast<std::uint32_t>(data)));
    return static_cast<int>(index);
}

void Win32Dialog::ResetItems(int id) {
    SendMessageA(Control(id), IsList(id) ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
}

int Win32Dialog::ItemCount(int id) {
    return static_cast<int>(SendMessageA(Control(id), IsList(id) ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
}

// Each kind of control reports -1 when nothing is selected.
int Win32Dialog::Selection(int id) {
    if (IsTab(id)) return static_cast<int>(SendMessageA(Control(id), TCM_GETCURSEL, 0, 0));
    return static_cast<int>(SendMessageA(Control(id), IsList(id) ? LB_GETCURSEL : CB_GETCURSEL, 0, 0));
}

void Win32Dialog::Select(int id, int index) {
    if (IsTab(id)) {
        SendMessageA(Control(id), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        return;
    }
    // An index of -1 clears the selection of a list or combo box.
    SendMessageA(Control(id), IsList(id) ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::int32_t Win32Dialog::ItemData(int id, int index) {
    const LRESULT data =
        SendMessageA(Control(id), IsList(id) ? LB_GETITEMDATA : CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // CB_ERR and LB_ERR are both -1, so this check covers lists too. On 64-bit, data stored as -1
    // reads back as 0xFFFFFFFF, misses the check, and still ends as -1 through the narrowing
    // below.
    if (data == CB_ERR) return -1;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(data));
}

void Win32Dialog::SetItemData(int id, int index, std::int32_t data) {
    SendMessageA(Control(id), IsList(id) ? LB_SETITEMDATA : CB_SETITEMDATA, static_cast<WPARAM>(index),
                 static_cast<LPARAM>(static_cast<std::uint32_t>(data)));
}

std::string Win32Dialog::ItemText(int id, int index) {
    const bool list = IsList(id);
    const LRESULT length =
        SendMessageA(Control(id), list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // A bad index gives -1 and an empty string. The length excludes the terminator, hence the
    // extra byte, and the zero-filled buffer is read up to its first null.
    if (length < 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    SendMessageA(Control(id), list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

void Win32Dialog::SetButtonBitmap(int id, Handle bitmap) {
    SendMessageA(Control(id), BM_SETIMAGE, IMAGE_BITMAP, static_cast<LPARAM>(bitmap));
}

void Win32Dialog::DeleteItem(int id, int index) {
    SendMessageA(Control(id), IsList(id) ? LB_DELETESTRING : CB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void Win32Dialog::SetSliderRange(int id, int low, int high) {
    // FALSE on the minimum skips a redraw. TRUE on the maximum then redraws once, with both ends
    // set.
    SendMessageA(Control(id), TBM_SETRANGEMIN, FALSE, low);
    SendMessageA(Control(id), TBM_SETRANGEMAX, TRUE, high);
}

void Win32Dialog::SetSliderPosition(int id, int position) {
    SendMessageA(Control(id), TBM_SETPOS, TRUE, position);
    // Under Wine a trackbar redraws only the thumb's old and new places, and a thumb
    // drawn before its range was set can stay on the screen: the whole control repaints.
    InvalidateRect(Control(id), nullptr, TRUE);
}

int Win32Dialog::SliderPosition(int id) {
    return static_cast<int>(SendMessageA(Control(id), TBM_GETPOS, 0, 0));
}

void Win32Dialog::LimitText(int id, int characters) {
    // An EM_LIMITTEXT of 0 lifts the limit to the control's largest.
    SendMessageA(Control(id), EM_LIMITTEXT, static_cast<WPARAM>(characters), 0);
}

void Win32Dialog::SetReadOnly(int id, bool readOnly) {
    SendMessageA(Control(id), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void Win32Dialog::MoveCaretToEnd(int id) {
    HWND control = Control(id);
    if (!control) return;
    const int length = GetWindowTextLengthA(control);
    // Start and end both at the length make an empty selection, that is, a caret after the last
    // character.
    SendMessageA(control, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
}

// A button in the indeterminate state counts as unchecked.
bool Win32Dialog::IsChecked(int id) { return SendMessageA(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Win32Dialog::SetChecked(int id, bool checked) {
    SendMessageA(Control(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Dialog::SetFocus(int id) {
    // An id of 0 focuses the dialog window itself.
    HWND target = id == 0 ? window_ : Control(id);
    if (target) ::SetFocus(target);
}

// The page's first tab stop is the one after its last child; its last, the one before
// its first child.
bool Win32Dialog::IsFocusOnEdgeTabStop(bool shift) {
    HWND first = GetNextDlgTabItem(window_, nullptr, FALSE);
    // Asking for the previous tab stop from the first one wraps round to the last.
    HWND last = first ? GetNextDlgTabItem(window_, first, TRUE) : nullptr;
    HWND focus = GetFocus();
    // Tells whether Shift+Tab is about to leave from the first stop, or Tab from the last.
    return focus && focus == (shift ? first : last);
}

void Win32Dialog::FocusEdgeTabStop(bool last) {
    HWND first = GetNextDlgTabItem(window_, nullptr, FALSE);
    // On a page with no tab stops target is null, and the focus is left unchanged.
    HWND target = last && first ? GetNextDlgTabItem(window_, first, TRUE) : first;
    if (target) ::SetFocus(target);
}

int Win32Dialog::FocusedControl() {
    // A combo box's edit has the focus for its combo box.
    for (HWND focus = GetFocus(); focus; focus = GetParent(focus)) {
        // The walk stops at the window that is a direct child of window_. If the focus sits in a
        // combo box's edit, the edit's parent is the combo box, and its id is returned.
        if (GetParent(focus) == window_) return GetDlgCtrlID(focus);
        // Reaching a window that is not a child ends the walk, so focus in another top-level
        // window gives 0.
        if ((GetWindowLongA(focus, GWL_STYLE) & WS_CHILD) == 0) break;
    }
    return 0;
}

bool Win32Dialog::IsControlEnabled(int id) {
    HWND control = Control(id);
    return control && IsWindowEnabled(control);
}

void Win32Dialog::FocusParent() {
    if (HWND parent = GetParent(window_)) ::SetFocus(parent);
}

bool Win32Dialog::AttachMenu(int menuId) {
    HMENU menu = LoadMenuA(ProgramInstance(), MAKEINTRESOURCEA(menuId));
    // The menu comes from the program's own resources. A menu attached with SetMenu is destroyed
    // together with its window.
    return menu && SetMenu(window_, menu);
}

void Win32Dialog::SetMenuItemText(int command, const std::string& text) {
    // The command id is kept and only the text changes. A menu-bar change shows only after
    // DrawMenuBar.
    ModifyMenuA(GetMenu(window_), static_cast<UINT>(command), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(command),
                text.c_str());
    DrawMenuBar(window_);
}

void Win32Dialog::SetMenuPopupText(int position, const std::string& text) {
    HMENU menu = GetMenu(window_);
    HMENU popup = GetSubMenu(menu, position);
    // Replacing an item by position needs the popup handle passed again with MF_POPUP, so that the
    // submenu stays attached.
    ModifyMenuA(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | MF_POPUP,
                reinterpret_cast<UINT_PTR>(popup), text.c_str());
    DrawMenuBar(window_);
}

void Win32Dialog::EnableMenuItem(int command, bool enable) {
    ::EnableMenuItem(GetMenu(window_), static_cast<UINT>(command), static_cast<UINT>(MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED)));
}

void Win32Dialog::SetIcon(int iconId) {
    // The icon is loaded at the system's large and at its small size, so neither is scaled from
    // the other.
    HICON big = static_cast<HICON>(LoadImageA(ProgramInstance(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                              GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    HICON small = static_cast<HICON>(LoadImageA(ProgramInstance(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void Win32Dialog::DisableSizing() {
    // Only the system menu's Maximize and Size entries are greyed. The window's styles are left as
    // they are.
    HMENU system = GetSystemMenu(window_, FALSE);
    ::EnableMenuItem(system, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(system, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
}

bool Win32Dialog::IsMinimised() { return IsIconic(window_) != FALSE; }

bool Win32Dialog::IsVisible() { return IsWindowVisible(window_) != FALSE; }

// Centred over the other window, kept inside the work area.
void Win32Dialog::CenterOver(Handle other) {
    RECT area{}, own{}, work{};
    // Centring uses the other window's rect, or the work area when other is 0 or not a window.
    if (!other || !GetWindowRect(reinterpret_cast<HWND>(other), &area)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window_, &own);
    const int width = own.right - own.left, height = own.bottom - own.top;
    int left = area.left + (area.right - area.left - width) / 2;
    int top = area.top + (area.bottom - area.top - height) / 2;
    // The min keeps the right edge inside the work area, then the max keeps the left edge inside,
    // so a window wider than the work area starts at its left edge. Work area 0..1920, width 600,
    // centred at 1500: min(1500, 1320) = 1320.
    left = std::max(static_cast<int>(work.left), std::min(left, static_cast<int>(work.right) - width));
    top = std::max(static_cast<int>(work.top), std::min(top, static_cast<int>(work.bottom) - height));
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Dialog::RouteControlInput(int id) {
    // The id is the subclass id and window_ is the reference data handed to ControlInputProc.
    // Calling again with the same id replaces the data rather than adding a second subclass.
    if (HWND control = Control(id))
        SetWindowSubclass(control, ControlInputProc, static_cast<UINT_PTR>(id), reinterpret_cast<DWORD_PTR>(window_));
}

void Win32Dialog::ShowPopupMenu(int menuId, int command, const std::string& text, Point at) {
    HMENU menu = LoadMenuA(ProgramInstance(), MAKEINTRESOURCEA(menuId));
    if (!menu) return;
    // Only the resource's first popup is shown, with the text of one item replaced.
    if (HMENU popup = GetSubMenu(menu, 0)) {
        ModifyMenuA(popup, static_cast<UINT>(command), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(command),
                    text.c_str());
        // The menu closes on a click elsewhere only when its owner is in front.
        SetForegroundWindow(window_);
        // Without TPM_RETURNCMD this blocks until the menu closes, and then sends the chosen
        // command to window_ as WM_COMMAND.
        TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
        // Posting WM_NULL after TrackPopupMenu is the usual companion to SetForegroundWindow, so
        // that the next popup also closes properly.
        PostMessageA(window_, WM_NULL, 0, 0);
    }
    // The whole loaded menu is destroyed, its popups with it, since it is loaded again on each
    // call.
    DestroyMenu(menu);
}

void Win32Dialog::GetEditSelection(int id, int& start, int& end) {
    DWORD first = 0, last = 0;
    SendMessageA(Control(id), EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    // These are character positions, and start equals end when nothing is selected.
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

// WM_COPY puts the selected text on the clipboard and does nothing when the selection is empty.
void Win32Dialog::CopyEditSelection(int id) { SendMessageA(Control(id), WM_COPY, 0, 0); }

void Win32Dialog::End(int result) {
    // A modal dialog ends through EndDialog, which hands result back from its dialog loop. A
    // modeless window has no caller waiting, so result is dropped and the window destroyed.
    if (modal_)
        EndDialog(window_, result);
    else
        DestroyWindow(window_);
}

}  // namespace trelwick::win32
