// Helpers of the end-to-end driver: start the program, find its windows and message
// boxes, read their texts, press their buttons. Every wait has a time limit.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The driver's key=value arguments.
using Args = std::map<std::string, std::string>;
// The value of a key, empty when it was not given.
std::string Arg(const Args& args, const std::string& key);
// A catalog text as passed on the command line: a backslash and "n" stand for a line break.
std::string Unescape(const std::string& text);

struct Program {
    PROCESS_INFORMATION info{};
    bool started = false;
    ~Program();
    DWORD Id() const { return info.dwProcessId; }
    // Waits for the process to end; true when it did within the time.
    bool WaitExit(DWORD timeoutMs);
    DWORD ExitCode();
};

bool Start(Program& program, const std::string& exePath);

// Visible top-level windows of a process (message boxes and dialogs included).
std::vector<HWND> WindowsOf(DWORD processId);
// The first visible top-level window of the process that passes the test, or nullptr
// after the time limit. The test gets the window.
template <typename Test>
HWND WaitWindow(DWORD processId, DWORD timeoutMs, Test test) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    do {
        for (HWND window : WindowsOf(processId))
            if (test(window)) return window;
        Sleep(100);
    } while (GetTickCount64() < end);
    return nullptr;
}

// Polls the condition every 50 ms until it holds (true) or the time limit passes
// (false). Checks wait for what they expect rather than for a fixed time: on a loaded
// machine everything takes longer, and a condition that holds returns at once.
template <typename Condition>
bool WaitUntil(DWORD timeoutMs, Condition condition) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(50);
    }
}

std::string ClassOf(HWND window);
std::string TextOf(HWND window);
std::string ControlText(HWND dialog, int id);
bool IsMessageBox(HWND window);

// The text of a message box (its static text control).
std::string MessageBoxText(HWND box);
// The icon of a message box by its dominant colour on screen: "error" (red),
// "warning" (yellow), "information" (blue), or "none".
std::string MessageBoxIcon(HWND box);
// Clicks a button of a dialog by id.
void Press(HWND dialog, int buttonId);
bool HasButton(HWND dialog, int buttonId);

// A control anywhere inside a top-level window (pages included), or nullptr.
HWND FindControl(HWND top, int id, bool visibleOnly = true);
std::vector<std::string> ComboItems(HWND combo);
std::string ComboSelectionText(HWND combo);
// Selects the item with that text and tells the owner as a user's choice would.
bool ChooseComboItem(HWND combo, const std::string& text);
// Clicks a button wherever it sits (its parent gets the command).
void Click(HWND button);
// Types into an edit control inside top as the keyboard would end up: the page hears the
// change. False when there is no such control.
bool TypeInto(HWND top, int id, const char* text);
// Ticks a check box inside top and tells its page, as a click would. False when there is
// no such control.
bool TickCheckBox(HWND top, int id);
// A real key press (down and up) to the window, which is brought to the front first.
void TypeKey(HWND window, WORD key);

// Opens the window's first menu (File) as the keyboard would, and tells from the screen
// whether its first item is drawn enabled (dark text) or grayed; "none" when no menu
// opened. The menu is closed again.
std::string FirstMenuItemLook(DWORD processId, HWND window, const std::string& shotPath);

// Screen capture of a window into a BMP file (test output).
bool SaveScreenshot(HWND window, const std::string& path);

}  // namespace e2e
