/*
 * Drives another process's windows from outside. Start launches the program into a Program, which
 * owns its process and thread handles. WindowsOf and FindControl enumerate windows to find dialogs
 * and controls, whose texts are read by sending messages. Combo, check box and edit changes are
 * made with messages and then announced to the parent through WM_COMMAND, as a user's action would
 * be. The message box icon and the menu item state are judged from screen pixels, so the window
 * must be visible and in front.
 */
#include "WinDriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

std::string Arg(const Args& args, const std::string& key) {
    auto found = args.find(key);
    return found == args.end() ? std::string() : found->second;
}

// Only a backslash followed by "n" is translated: "a\nb" written with a real backslash becomes a,
// line break, b. There is no escape for a backslash itself, so two backslashes and an "n" give one
// backslash and a line break.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// If the process is still running at a zero wait, it is killed with exit code 99 so that no
// program outlives its case.
Program::~Program() {
    if (!started) return;
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool Program::WaitExit(DWORD timeoutMs) { return WaitForSingleObject(info.hProcess, timeoutMs) == WAIT_OBJECT_0; }

// Returns 0 if GetExitCodeProcess fails, and STILL_ACTIVE while the process runs.
DWORD Program::ExitCode() {
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
}

// The command line is only the quoted path, with no arguments. It must be a writable buffer for
// CreateProcessA. The working folder is the text before the last backslash; a path with no
// backslash keeps the whole path.
bool Start(Program& program, const std::string& exePath) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string commandLine = "\"" + exePath + "\"";
    std::string folder = exePath.substr(0, exePath.find_last_of('\\'));
    // A case may start the program from another working directory.
    char working[MAX_PATH] = {};
    // An unset variable returns 0 and leaves the executable's folder in place.
    if (GetEnvironmentVariableA("E2E_WORKING_FOLDER", working, sizeof working) > 0) folder = working;
    program.started = CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     folder.c_str(), &startup, &program.info) != FALSE;
    return program.started;
}

namespace {

// Carries the process id and the output vector through EnumWindows' single LPARAM.
struct Collect {
    DWORD processId;
    std::vector<HWND>* windows;
};

// Always returns TRUE, so every top-level window is visited.
BOOL CALLBACK CollectWindow(HWND window, LPARAM lParam) {
    auto* collect = reinterpret_cast<Collect*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == collect->processId && IsWindowVisible(window)) collect->windows->push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOf(DWORD processId) {
    std::vector<HWND> windows;
    Collect collect{processId, &windows};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collect));
    return windows;
}

// A name longer than 255 characters is cut short, and a failed call gives an empty string.
std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A window that is hung or takes longer than 2000 ms leaves the zeroed buffer, so the result is
// empty. Text beyond 1023 characters is cut off.
std::string TextOf(HWND window) {
    char text[1024] = {};
    // WM_GETTEXT works across processes where GetWindowText would not ask the window.
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    return text;
}

// A missing control and an empty one both give an empty string.
std::string ControlText(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? TextOf(control) : std::string();
}

// A message box is a dialog whose text sits in the static control 0xFFFF.
bool IsMessageBox(HWND window) { return ClassOf(window) == "#32770" && GetDlgItem(window, 0xFFFF) != nullptr; }

std::string MessageBoxText(HWND box) { return ControlText(box, 0xFFFF); }

std::string MessageBoxIcon(HWND box) {
    // The icon is the message box's only SS_ICON static.
    HWND icon = nullptr;
    // Walks the direct children only, in their sibling order, and takes the first visible icon
    // static.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child)) {
            icon = child;
            break;
        }
    }
    if (!icon) return "none";
    RECT rect{};
    GetWindowRect(icon, &rect);
    // Bringing the box to the front and repainting it makes sure the screen pixels inside its
    // rectangle belong to the icon.
    SetForegroundWindow(box);
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Read from the screen until the icon is there (drawing reaches the display a little
    // after the repaint returns) and reads the same twice, at most 2 s.
    const ULONGLONG end = GetTickCount64() + 2000;
    std::string last;
    for (;;) {
        HDC screen = GetDC(nullptr);
        long red = 0, yellow = 0, blue = 0;
        for (LONG y = rect.top; y < rect.bottom; ++y) {
            for (LONG x = rect.left; x < rect.right; ++x) {
                const COLORREF c = GetPixel(screen, x, y);
                const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
                // The three tests exclude one another, so a pixel counts at most once: (200,40,40)
                // is red, (220,180,40) is yellow and (40,100,220) is blue.
                if (r > 150 && g < 100 && b < 100) ++red;
                if (r > 180 && g > 150 && b < 90) ++yellow;
                if (b > 150 && r < 120) ++blue;
            }
        }
        ReleaseDC(nullptr, screen);
        // On ties the equality checks below favour red: with red=yellow=50, most is 50 and the
        // result is "error".
        const long most = red > yellow ? (red > blue ? red : blue) : (yellow > blue ? yellow : blue);
        const std::string now = most < 10 ? "unknown" : most == red ? "error" : most == yellow ? "warning" : "information";
        // Only two identical non-unknown reads in a row count. At the deadline the last read is
        // returned, which may be "unknown".
        if (now != "unknown" && now == last) return now;
        last = now;
        if (GetTickCount64() >= end) return last;
        Sleep(50);
    }
}

bool HasButton(HWND dialog, int buttonId) {
    HWND button = GetDlgItem(dialog, buttonId);
    return button && IsWindowVisible(button);
}

// The message is posted, so this returns before the dialog reacts. lParam is nullptr when there is
// no such button.
void Press(HWND dialog, int buttonId) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

namespace {

struct FindChild {
    int id;
    bool visibleOnly;
    HWND found;
};

// Returning FALSE stops the enumeration at the first match. EnumChildWindows also visits
// grandchildren, which is how controls on nested pages are found.
BOOL CALLBACK FindChildProc(HWND window, LPARAM lParam) {
    auto* find = reinterpret_cast<FindChild*>(lParam);
    if (GetDlgCtrlID(window) == find->id && (!find->visibleOnly || IsWindowVisible(window))) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// With visibleOnly, hidden controls that share the id, such as those on inactive pages, are
// skipped.
HWND FindControl(HWND top, int id, bool visibleOnly) {
    FindChild find{id, visibleOnly, nullptr};
    EnumChildWindows(top, FindChildProc, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

namespace {

// Item texts cross the process boundary reliably only in the wide form.
std::string ComboItemText(HWND combo, LRESULT index) {
    wchar_t wide[512] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide));
    char text[1024] = {};
    // The -1 length converts through the terminator. Characters that the ANSI code page lacks
    // become its default character.
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

}  // namespace

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    // CB_ERR (-1) from a failed count runs no iterations and gives an empty list.
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) items.push_back(ComboItemText(combo, i));
    return items;
}

std::string ComboSelectionText(HWND combo) {
    // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, which yields an empty string.
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? std::string() : ComboItemText(combo, index);
}

// Uses an exact, case-sensitive match, and the first matching item wins. CB_SETCURSEL does not
// notify the owner, so CBN_SELCHANGE is sent synchronously by hand.
bool ChooseComboItem(HWND combo, const std::string& text) {
    const auto items = ComboItems(combo);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] != text) continue;
        SendMessageA(combo, CB_SETCURSEL, i, 0);
        SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        return true;
    }
    return false;
}

void Click(HWND button) {
    PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

bool TypeInto(HWND top, int id, const char* text) {
    HWND edit = FindControl(top, id);
    if (edit) SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return edit != nullptr;
}

// BM_SETCHECK raises no notification, so BN_CLICKED is sent to the parent. It only ever checks,
// and an already checked box is notified again.
bool TickCheckBox(HWND top, int id) {
    HWND box = FindControl(top, id);
    if (!box) return false;
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(GetParent(box), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
    return true;
}

void TypeKey(HWND window, WORD key) {
    // SendInput delivers to whatever window has the keyboard focus, so the 300 ms pause gives the
    // foreground change time to take effect.
    SetForegroundWindow(window);
    Sleep(300);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

std::string FirstMenuItemLook(DWORD processId, HWND window, const std::string& shotPath) {
    SetForegroundWindow(window);
    // SC_KEYMENU with 'f' opens the menu that Alt+F would open. The popup is found by the menu
    // window class "#32768".
    PostMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    HWND popup = WaitWindow(processId, 5000, [](HWND w) { return ClassOf(w) == "#32768"; });
    if (!popup) return "none";
    Sleep(500);
    if (!shotPath.empty()) SaveScreenshot(popup, shotPath);
    RECT rect{};
    GetWindowRect(popup, &rect);
    // The first item's row: the top third of a menu of two items and a separator. A grayed
    // item's text is mid-grey, whether the row is highlighted or not; enabled text is
    // black or white.
    const LONG bottom = rect.top + (rect.bottom - rect.top) / 3;
    HDC screen = GetDC(nullptr);
    long grey = 0;
    for (LONG y = rect.top + 2; y < bottom; ++y) {
        for (LONG x = rect.left + 2; x < rect.right - 2; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            // Counts near-neutral mid tones: (128,128,128) counts, while (128,150,128) and
            // (200,200,200) do not.
            if (r > 90 && r < 180 && std::abs(r - g) < 16 && std::abs(r - b) < 16) ++grey;
        }
    }
    ReleaseDC(nullptr, screen);
    // The menu is closed before the verdict returns, and there is a 300 ms pause, so the next step
    // finds no open menu.
    PostMessageA(window, WM_CANCELMODE, 0, 0);
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    Sleep(300);
    // More than 15 grey pixels in the row mean the item is grayed.
    return grey > 15 ? "grayed" : "enabled";
}

// Copies whatever the screen shows inside the window's rectangle, including any overlapping
// windows. The positive height writes the image bottom-up, as 24-bit rows.
bool SaveScreenshot(HWND window, const std::string& path) {
    RECT rect{};
    if (!GetWindowRect(window, &rect)) return false;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    GdiFlush();
    // Each row is padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, padded to 304.
    const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
    const DWORD imageSize = stride * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{};
    // The standard BMP signature "BM", stored as a little-endian word.
    file.bfType = 0x4D42;
    // The 14-byte file header plus the 40-byte info header: the pixels start at byte 54.
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageSize;
    bool written = false;
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        written = std::fwrite(&file, sizeof file, 1, out) == 1 &&
                  std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                  std::fwrite(bits, imageSize, 1, out) == 1;
        std::fclose(out);
    }
    // The bitmap is deselected from the memory DC before it is deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written;
}

}  // namespace e2e
