// End-to-end driver: runs one case against Trelwick2.exe under Wine and prints
// "PASS <case>" or "FAIL <case>: <why>" lines; exits 0 only when every check passed.
//
//   e2e_driver.exe <case> <program.exe> [key=value ...]
//
// Expected texts come from the caller (read from the installed settings files), so the
// driver judges what the user sees, not what the program's own code computes.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>
#include <string>

#include "BenchCases.h"
#include "FaultMatrix.h"
#include "WinDriver.h"
#include "resources/AlignmentPageIds.h"
#include "resources/AutoAdjustmentPageIds.h"
#include "resources/CallPageIds.h"
#include "resources/CleaningPageIds.h"
#include "resources/DestinationDialogIds.h"
#include "resources/CustomFilePageIds.h"
#include "resources/FirmwareUpdatePageIds.h"
#include "resources/MainWindowIds.h"
#include "resources/MenuPageIds.h"
#include "resources/PageDialogIds.h"
#include "resources/ProgressDialogIds.h"
#include "resources/RegistrationPageIds.h"
#include "resources/JobInfoWindowIds.h"
#include "resources/SaveCustomFileDialogIds.h"
#include "resources/StatusPageIds.h"
#include "resources/RegistrationPageIds.h"
#include "resources/SampleDialogIds.h"
#include "resources/SamplePreviewIds.h"

namespace {

using e2e::Arg;
using e2e::Args;
using e2e::Unescape;

int g_failures = 0;

#define CHECK(condition, ...)                                     \
    do {                                                          \
        if (!(condition)) {                                       \
            ++g_failures;                                         \
            std::printf("  check failed: %s: ", #condition);      \
            std::printf(__VA_ARGS__);                             \
            std::printf("\n");                                    \
            std::fflush(stdout);                                  \
        }                                                         \
    } while (0)

// How long a check waits for what it expects (a window, a text, a state). Only a check
// that fails waits that long; on a loaded machine everything comes later than on an idle one.
constexpr DWORD kWindowWait = 60000;

// Gone, or at least hidden.
bool Gone(HWND window) { return !IsWindow(window) || !IsWindowVisible(window); }
const char* const kBuiltInMessage = "The necessary file cannot be found. Install the program again.";

// Message box texts come with the CR LF of a line break where the catalog had "\n".
std::string Normalize(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out.push_back(c);
    return out;
}

HWND WaitMessageBox(DWORD pid) {
    return e2e::WaitWindow(pid, kWindowWait, [](HWND w) { return e2e::IsMessageBox(w); });
}

HWND WaitMainWindow(DWORD pid) {
    return e2e::WaitWindow(pid, kWindowWait,
                           [](HWND w) { return !e2e::IsMessageBox(w) && GetDlgItem(w, IDC_PAGE_SELECTOR) != nullptr; });
}

std::string ShotPath(const Args& args, const char* name) {
    const std::string folder = Arg(args, "shots");
    return folder.empty() ? std::string() : folder + "\\" + name + ".bmp";
}

void Shot(const Args& args, HWND window, const char* name) {
    const std::string folder = Arg(args, "shots");
    if (!folder.empty() && window) e2e::SaveScreenshot(window, folder + "\\" + name + ".bmp");
}

// The required-file check: only the built-in message, then the program is gone.
void MissingFile(const std::string& exe, const Args& args) {
    e2e::Program program;
    CHECK(e2e::Start(program, exe), "cannot start %s", exe.c_str());
    HWND box = WaitMessageBox(program.Id());
    CHECK(box != nullptr, "no message box");
    if (!box) return;
    Shot(args, box, "missing_file");
    CHECK(e2e::TextOf(box) == Arg(args, "caption"), "caption '%s'", e2e::TextOf(box).c_str());
    CHECK(e2e::MessageBoxText(box) == kBuiltInMessage, "text '%s'", e2e::MessageBoxText(box).c_str());
    CHECK(e2e::MessageBoxIcon(box) == "error", "icon %s", e2e::MessageBoxIcon(box).c_str());
    CHECK(e2e::HasButton(box, IDOK) && !e2e::HasButton(box, IDCANCEL), "buttons");
    const auto windows = e2e::WindowsOf(program.Id());
    CHECK(windows.size() == 1, "%zu windows while the message shows", windows.size());
    e2e::Press(box, IDOK);
    CHECK(program.WaitExit(10000), "still running after OK");
}

// Close request: text 900 with OK and Cancel; Cancel keeps the window, OK ends it.
void CloseRequest(e2e::Program& program, HWND main, const Args& args) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND box = WaitMessageBox(program.Id());
    CHECK(box != nullptr, "no close question");
    if (!box) return;
    Shot(args, box, "close_request");
    CHECK(Normalize(e2e::MessageBoxText(box)) == Unescape(Arg(args, "text900")), "text '%s'",
          e2e::MessageBoxText(box).c_str());
    CHECK(e2e::TextOf(box) == Arg(args, "caption"), "caption '%s'", e2e::TextOf(box).c_str());
    CHECK(e2e::MessageBoxIcon(box) == "information", "icon %s", e2e::MessageBoxIcon(box).c_str());
    CHECK(e2e::HasButton(box, IDOK) && e2e::HasButton(box, IDCANCEL), "OK and Cancel");
    e2e::Press(box, IDCANCEL);
    CHECK(e2e::WaitUntil(kWindowWait, [box] { return Gone(box); }), "Cancel left the close question up");
    CHECK(!program.WaitExit(1000) && IsWindow(main) && IsWindowVisible(main), "Cancel closed the window");

    PostMessageA(main, WM_CLOSE, 0, 0);
    box = WaitMessageBox(program.Id());
    CHECK(box != nullptr, "no second close question");
    if (!box) return;
    // Enter, typed for real, answers with the default button (OK) even though the box
    // belongs to the main window, which keeps Enter from closing itself.
    e2e::TypeKey(box, VK_RETURN);
    if (!program.WaitExit(10000)) {
        CHECK(false, "Enter did not answer the close question");
        if (IsWindow(box)) e2e::Press(box, IDOK);
    }
    CHECK(program.WaitExit(10000), "still running after OK");
    CHECK(program.ExitCode() == 0, "exit code %lu", program.ExitCode());
}

// The program starts and shows its main window (review mode needs no required files).
void StartsAndCloses(const std::string& exe, const Args& args) {
    e2e::Program program;
    CHECK(e2e::Start(program, exe), "cannot start %s", exe.c_str());
    // In review mode the menu page first shows every message it can end with: each is
    // judged by its text, icon, buttons and caption, in order.
    std::vector<std::string> reviewed;
    const ULONGLONG end = GetTickCount64() + kWindowWait;
    HWND main = nullptr;
    while (!main && GetTickCount64() < end) {
        for (HWND w : e2e::WindowsOf(program.Id())) {
            if (e2e::IsMessageBox(w)) {
                if (reviewed.empty()) Shot(args, w, "review_first_message");
                const bool okCancel = e2e::HasButton(w, IDOK) && e2e::HasButton(w, IDCANCEL);
                const bool okOnly = e2e::HasButton(w, IDOK) && !e2e::HasButton(w, IDCANCEL);
                reviewed.push_back(Normalize(e2e::MessageBoxText(w)) + " | " + e2e::MessageBoxIcon(w) + " | " +
                                   (okCancel ? "OK Cancel" : okOnly ? "OK" : "other buttons") + " | " +
                                   (e2e::TextOf(w) == Arg(args, "caption") ? "caption" : "caption '" + e2e::TextOf(w) + "'"));
                e2e::Press(w, IDOK);
                // The next message comes once this one is gone.
                e2e::WaitUntil(kWindowWait, [w] { return Gone(w); });
            } else if (GetDlgItem(w, IDC_PAGE_SELECTOR) && IsWindowVisible(w)) {
                main = w;
            }
        }
        Sleep(50);
    }
    const std::string review = Arg(args, "review");
    if (review == "1") {
        const auto entry = [&](const std::string& text, const char* icon, const char* buttons) {
            return text + " | " + icon + " | " + buttons + " | caption";
        };
        const std::vector<std::string> expected = {
            entry(kBuiltInMessage, "error", "OK"),
            entry(Unescape(Arg(args, "text904")), "error", "OK"),
            entry(Unescape(Arg(args, "text905")), "error", "OK"),
            entry(Unescape(Arg(args, "text906")), "error", "OK"),
            entry(Unescape(Arg(args, "text901")), "warning", "OK"),
            entry(Unescape(Arg(args, "text902")), "error", "OK"),
            entry(Unescape(Arg(args, "text900")), "information", "OK Cancel")};
        CHECK(reviewed.size() == expected.size(), "%zu review messages, %zu expected", reviewed.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string got = i < reviewed.size() ? reviewed[i] : std::string("(none)");
            CHECK(got == expected[i], "review message %zu: '%s', expected '%s'", i + 1, got.c_str(), expected[i].c_str());
        }
    } else {
        CHECK(reviewed.empty(), "%zu unexpected messages", reviewed.size());
    }
    CHECK(main != nullptr, "no main window");
    if (!main) return;
    Sleep(500);
    Shot(args, main, "main_window");
    CHECK(e2e::TextOf(main).rfind(Arg(args, "caption"), 0) == 0, "caption '%s'", e2e::TextOf(main).c_str());
    CloseRequest(program, main, args);
}

// A second copy, started while the first shows a dialog, ends by itself, shows nothing
// and brings that dialog to the front.
void SecondInstance(const std::string& exe, const Args& args) {
    e2e::Program first;
    CHECK(e2e::Start(first, exe), "cannot start %s", exe.c_str());
    HWND main = WaitMainWindow(first.Id());
    CHECK(main != nullptr, "no main window");
    if (!main) return;
    PostMessageA(main, WM_CLOSE, 0, 0);  // the close question is the dialog that shows
    HWND box = WaitMessageBox(first.Id());
    CHECK(box != nullptr, "no dialog in the first copy");
    if (!box) return;

    // Something else takes the front first.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(other);
    CHECK(e2e::WaitUntil(kWindowWait, [other] { return GetForegroundWindow() == other; }),
          "the driver's window did not come to the front");
    CHECK(GetForegroundWindow() != box, "the dialog is already in front");

    e2e::Program second;
    CHECK(e2e::Start(second, exe), "cannot start the second copy");
    bool sawWindow = false;
    const ULONGLONG end = GetTickCount64() + kWindowWait;
    while (!second.WaitExit(50) && GetTickCount64() < end) {
        if (!e2e::WindowsOf(second.Id()).empty()) sawWindow = true;
    }
    CHECK(second.WaitExit(0), "the second copy did not end");
    CHECK(!sawWindow, "the second copy showed a window");
    // Bringing another process's window forward is asynchronous: the first copy's thread
    // takes it when it next reads its queue.
    const bool inFront = e2e::WaitUntil(kWindowWait, [box] { return GetForegroundWindow() == box; });
    HWND front = GetForegroundWindow();
    CHECK(inFront, "the first copy's dialog is not in front: in front is %s '%s'%s",
          front ? e2e::ClassOf(front).c_str() : "nothing", front ? e2e::TextOf(front).c_str() : "",
          front == main ? " (the first copy's main window)" : front == other ? " (the driver's window)" : "");
    Shot(args, box, "second_copy_front");
    DestroyWindow(other);

    e2e::Press(box, IDOK);
    CHECK(first.WaitExit(kWindowWait), "the first copy did not end");
}

// Expects one message box: its text (a catalog text given as an argument), icon and OK.
bool ExpectMessage(DWORD pid, const Args& args, const std::string& textKey, const char* icon, const char* shot) {
    HWND box = WaitMessageBox(pid);
    CHECK(box != nullptr, "no message box for %s", textKey.c_str());
    if (!box) return false;
    if (shot) Shot(args, box, shot);
    const std::string text = Normalize(e2e::MessageBoxText(box));
    CHECK(text == Unescape(Arg(args, textKey)), "%s: text '%s'", textKey.c_str(), text.c_str());
    CHECK(e2e::TextOf(box) == Arg(args, "caption"), "caption '%s'", e2e::TextOf(box).c_str());
    CHECK(e2e::MessageBoxIcon(box) == icon, "%s: icon %s", textKey.c_str(), e2e::MessageBoxIcon(box).c_str());
    e2e::Press(box, IDOK);
    // Gone before the case goes on, so that the next wait for a box cannot find this one.
    CHECK(e2e::WaitUntil(kWindowWait, [box] { return Gone(box); }), "%s: OK left the box up", textKey.c_str());
    return true;
}

// Fails the check for every message box that comes up within `ms`, and answers it.
void NoMessageWithin(DWORD pid, DWORD ms, const char* what) {
    if (HWND box = e2e::WaitWindow(pid, ms, [](HWND w) { return e2e::IsMessageBox(w); })) {
        CHECK(false, "%s: a message '%s'", what, Normalize(e2e::MessageBoxText(box)).c_str());
        e2e::Press(box, IDOK);
    }
}

// Closes the program through its close question, which must be the one that shows.
void CloseProgram(e2e::Program& program, HWND main, const Args& args) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND box = WaitMessageBox(program.Id());
    CHECK(box != nullptr, "no close question");
    if (box) {
        const std::string text = Normalize(e2e::MessageBoxText(box));
        CHECK(text == Unescape(Arg(args, "text900")), "the box up at closing says '%s', not the close question",
              text.c_str());
        CHECK(e2e::HasButton(box, IDOK) && e2e::HasButton(box, IDCANCEL), "the close question lacks OK and Cancel");
        e2e::Press(box, IDOK);
    }
    CHECK(program.WaitExit(kWindowWait), "the program did not end");
}

// Starts the program and waits for its menu page; the start picture must show first and
// for at least 2 s.
HWND StartToMenu(e2e::Program& program, const std::string& exe, const Args& args, bool checkStartPicture) {
    const ULONGLONG start = GetTickCount64();
    CHECK(e2e::Start(program, exe), "cannot start %s", exe.c_str());
    if (checkStartPicture) {
        HWND picture = e2e::WaitWindow(program.Id(), kWindowWait, [](HWND w) {
            return !e2e::IsMessageBox(w) && GetDlgItem(w, IDC_PAGE_SELECTOR) == nullptr && e2e::ClassOf(w) == "#32770";
        });
        CHECK(picture != nullptr, "no start picture");
        if (picture) Shot(args, picture, "start_picture");
    }
    HWND main = e2e::WaitWindow(program.Id(), kWindowWait, [](HWND w) {
        return GetDlgItem(w, IDC_PAGE_SELECTOR) != nullptr && e2e::FindControl(w, IDC_MENU_PRINTER_COMBO) != nullptr;
    });
    CHECK(main != nullptr, "no menu page");
    if (checkStartPicture && main) {
        const ULONGLONG shown = GetTickCount64() - start;
        CHECK(shown >= 2000, "the menu came after %llu ms, before the start picture's 2 s", shown);
    }
    Sleep(500);
    return main;
}

// Picks the printer on the menu page and presses a page's button there; waits until the
// menu page has gone and the page's probe control shows with the main window enabled (a
// probe's id may also be a control of the menu page: 1005 is), or a message box comes up
// (the printer refused: a case that expects one judges it). The probe, or nullptr.
HWND OpenFromMenu(DWORD pid, HWND main, const Args& args, int openButton, int probe) {
    HWND combo = e2e::FindControl(main, IDC_MENU_PRINTER_COMBO);
    CHECK(combo && e2e::ChooseComboItem(combo, Arg(args, "printer")), "cannot choose %s", Arg(args, "printer").c_str());
    HWND button = e2e::FindControl(main, openButton);
    CHECK(button != nullptr, "no menu button %d", openButton);
    if (!combo || !button) return nullptr;
    HWND menu = GetParent(combo);
    e2e::Click(button);
    HWND shown = nullptr;
    e2e::WaitUntil(kWindowWait, [&] {
        for (HWND w : e2e::WindowsOf(pid))
            if (e2e::IsMessageBox(w)) return true;
        if (IsWindowVisible(menu)) return false;
        shown = e2e::FindControl(main, probe);
        return shown != nullptr && IsWindowEnabled(main);
    });
    return shown;
}

// Picks the printer and presses the head cleaning button; the cleaning page must show.
HWND OpenCleaningPage(DWORD pid, HWND main, const Args& args) {
    return OpenFromMenu(pid, main, args, IDC_MENU_OPEN_CLEANING, IDC_CLEANING_NOZZLE_CHECK);
}

// Starts the program and opens the cleaning page for the chosen printer: the main
// window, or nullptr when it did not get there.
HWND StartOnCleaningPage(e2e::Program& program, const std::string& exe, const Args& args) {
    HWND main = StartToMenu(program, exe, args, false);
    if (!main) return nullptr;
    HWND page = OpenCleaningPage(program.Id(), main, args);
    CHECK(page != nullptr, "the cleaning page did not show");
    return page ? main : nullptr;
}

// The menu page lists the virtual printers of the served driver and no other.
void MenuPage(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartToMenu(program, exe, args, true);
    if (!main) return;
    Shot(args, main, "menu_page");
    HWND combo = e2e::FindControl(main, IDC_MENU_PRINTER_COMBO);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &gui);
    CHECK(gui.hwndFocus && (gui.hwndFocus == combo || GetParent(gui.hwndFocus) == combo),
          "the focus is not on the printer list");
    const auto items = e2e::ComboItems(combo);
    std::string listed;
    for (const auto& item : items) listed += "[" + item + "]";
    CHECK(items.size() == 2, "printers listed: %s", listed.c_str());
    CHECK(listed.find("[Calder LX9 Network]") != std::string::npos, "network printer missing: %s", listed.c_str());
    CHECK(listed.find("[Calder LX9 Local]") != std::string::npos, "local printer missing: %s", listed.c_str());
    CHECK(listed.find("Office Laser") == std::string::npos, "a printer of another driver is listed");
    // The page selector's items have their own height, set before the window's init.
    const LRESULT itemHeight = SendMessageA(GetDlgItem(main, IDC_PAGE_SELECTOR), CB_GETITEMHEIGHT, 0, 0);
    CHECK(itemHeight == 15, "page selector items are %ld pixels high", static_cast<long>(itemHeight));

    // The version display from the menu, closed by a click on its picture.
    PostMessageA(main, WM_COMMAND, ID_MENU_VERSION, 0);
    HWND version = e2e::WaitWindow(program.Id(), kWindowWait, [main](HWND w) {
        return w != main && e2e::ClassOf(w) == "#32770" && !e2e::IsMessageBox(w) && !GetWindow(w, GW_CHILD);
    });
    CHECK(version != nullptr, "no version display");
    if (version) {
        Sleep(500);
        Shot(args, version, "version_display");
        PostMessageA(version, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
        CHECK(e2e::WaitUntil(kWindowWait, [version] { return Gone(version); }), "a click did not close the version display");
    }
    const std::string setup = e2e::FirstMenuItemLook(program.Id(), main, ShotPath(args, "menu_page_file_menu"));
    CHECK(setup == "grayed", "page setup on the menu page: %s", setup.c_str());
    CloseProgram(program, main, args);
}

// Head cleaning page: nozzle check (text 20902 after the pause) and cleaning (20900).
void Cleaning(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnCleaningPage(program, exe, args);
    if (!main) return;
    Sleep(500);
    Shot(args, main, "cleaning_page");
    CHECK(e2e::TextOf(main).find(Arg(args, "printer")) != std::string::npos, "caption '%s'", e2e::TextOf(main).c_str());
    std::string setup = e2e::FirstMenuItemLook(program.Id(), main, ShotPath(args, "cleaning_page_file_menu"));
    CHECK(setup == "grayed", "page setup on the cleaning page: %s", setup.c_str());

    const ULONGLONG pressed = GetTickCount64();
    e2e::Click(e2e::FindControl(main, IDC_CLEANING_NOZZLE_CHECK));
    if (ExpectMessage(program.Id(), args, "text20902", "information", "nozzle_check_done")) {
        const ULONGLONG took = GetTickCount64() - pressed;
        CHECK(took >= 3000, "the nozzle check was reported after %llu ms", took);
    }
    e2e::Click(e2e::FindControl(main, IDC_CLEANING));
    ExpectMessage(program.Id(), args, "text20900", "information", "cleaning_started");

    // Another page through the selector.
    HWND selector = GetDlgItem(main, IDC_PAGE_SELECTOR);
    CHECK(e2e::ChooseComboItem(selector, Arg(args, "page1")), "no selector item '%s'", Arg(args, "page1").c_str());
    CHECK(e2e::WaitUntil(kWindowWait, [main] { return e2e::FindControl(main, IDC_CLEANING_NOZZLE_CHECK) == nullptr; }),
          "the cleaning page still shows");
    setup = e2e::FirstMenuItemLook(program.Id(), main, ShotPath(args, "adjustment_page_file_menu"));
    CHECK(setup == "enabled", "page setup on the automatic adjustment page: %s", setup.c_str());
    CloseProgram(program, main, args);
}

// A busy printer: the nozzle check waits with the wait dialog (no Cancel, the main
// window disabled), then goes out once the printer is ready.
void NozzleCheckWaits(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnCleaningPage(program, exe, args);
    if (!main) return;
    // Busy as the button is pressed, ready before the ready wait's third question (about
    // 10 s later): the page waits, then sends.
    const std::string answer = fault_matrix::PrinterControl(std::atoi(Arg(args, "control").c_str()), "busy 7000");
    CHECK(answer == "ok", "the printer answered '%s' to busy", answer.c_str());
    e2e::Click(e2e::FindControl(main, IDC_CLEANING_NOZZLE_CHECK));
    HWND wait = e2e::WaitWindow(program.Id(), kWindowWait, [](HWND w) { return GetDlgItem(w, IDC_PROGRESS_MESSAGE) != nullptr; });
    CHECK(wait != nullptr, "no wait dialog");
    if (wait) {
        e2e::WaitUntil(kWindowWait, [main] { return !IsWindowEnabled(main); });
        Sleep(500);  // painted, for the picture
        Shot(args, wait, "wait_dialog");
        CHECK(e2e::TextOf(wait) == Arg(args, "caption"), "wait dialog caption '%s'", e2e::TextOf(wait).c_str());
        CHECK(Normalize(e2e::ControlText(wait, IDC_PROGRESS_MESSAGE)) == Unescape(Arg(args, "text10200")), "wait text '%s'",
              e2e::ControlText(wait, IDC_PROGRESS_MESSAGE).c_str());
        CHECK(!e2e::HasButton(wait, IDCANCEL), "the ready wait offers Cancel");
        CHECK(!IsWindowEnabled(main), "the main window stays usable during the wait");
    }
    ExpectMessage(program.Id(), args, "text20902", "information", nullptr);
    CHECK(IsWindowEnabled(main), "the main window stays disabled after the wait");
    CloseProgram(program, main, args);
}

// Starts Trelwick2c.exe with the arguments, its standard output and error into a file.
bool StartConsole(e2e::Program& program, const std::string& exe, const std::string& arguments,
                  const std::string& outPath) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = out;
    std::string commandLine = "\"" + exe + "\" " + arguments;
    const std::string folder = exe.substr(0, exe.find_last_of('\\'));
    program.started = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                     folder.c_str(), &startup, &program.info) != FALSE;
    CloseHandle(out);
    return program.started;
}

std::string FileText(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// One maintenance operation per printer across programs, the window beside a console
// run (Trelwick2c.exe) on one printer. While the window's cleaning waits for the busy
// printer, the console's cleaning is refused as busy at once; while the console's waits,
// the window's is refused with text 901 at once, without a wait of its own. The two that
// went ahead reached the printer (the script counts the documents).
void LockBesideConsole(const std::string& exe, const Args& args) {
    const int control = std::atoi(Arg(args, "control").c_str());
    const std::string console = Arg(args, "console");
    const std::string cleaning = "clean --printer \"" + Arg(args, "printer") + "\" --json";
    e2e::Program program;
    HWND main = StartOnCleaningPage(program, exe, args);
    if (!main) return;

    // Busy for 8 s: the window's ready wait asks three times, holding the printer, and
    // finds it ready at the third question.
    CHECK(fault_matrix::PrinterControl(control, "busy 8000") == "ok", "the printer did not take busy");
    e2e::Click(e2e::FindControl(main, IDC_CLEANING));
    HWND wait = e2e::WaitWindow(program.Id(), 10000, [](HWND w) { return GetDlgItem(w, IDC_PROGRESS_MESSAGE) != nullptr; });
    CHECK(wait != nullptr, "no wait dialog for the window's cleaning");
    {
        e2e::Program run;
        const std::string out = Arg(args, "work") + "\\console-beside-window.txt";
        CHECK(StartConsole(run, console, cleaning, out), "cannot start %s", console.c_str());
        CHECK(run.WaitExit(60000), "the console run did not end");
        const std::string text = FileText(out);
        CHECK(run.ExitCode() == 3 && text.find("\"code\": \"busy\"") != std::string::npos,
              "the console's cleaning beside the window's: exit %lu, output %s", run.ExitCode(), text.c_str());
        CHECK(wait && IsWindow(wait) && IsWindowVisible(wait), "the window's wait had ended before the console's refusal");
    }
    ExpectMessage(program.Id(), args, "text20900", "information", nullptr);

    // Then the console's cleaning waits for the busy printer: once it has asked the printer
    // for its status it holds it, and the window's cleaning is refused at once.
    CHECK(fault_matrix::PrinterControl(control, "busy 8000") == "ok", "the printer did not take busy");
    const std::string simLog = Arg(args, "simlog");
    const std::size_t asked = Occurrences(FileText(simLog), "\"op\":\"status\"");
    e2e::Program run;
    const std::string out = Arg(args, "work") + "\\console-before-window.txt";
    CHECK(StartConsole(run, console, cleaning, out), "cannot start %s", console.c_str());
    const ULONGLONG end = GetTickCount64() + 30000;
    while (Occurrences(FileText(simLog), "\"op\":\"status\"") == asked && GetTickCount64() < end) Sleep(100);
    CHECK(Occurrences(FileText(simLog), "\"op\":\"status\"") > asked, "the console never asked the printer");
    const ULONGLONG pressed = GetTickCount64();
    e2e::Click(e2e::FindControl(main, IDC_CLEANING));
    if (ExpectMessage(program.Id(), args, "text901", "warning", "cleaning_refused_busy")) {
        const ULONGLONG took = GetTickCount64() - pressed;
        CHECK(took < 4000, "the window's refusal took %llu ms (a ready wait of its own?)", took);
    }
    CHECK(run.WaitExit(60000), "the console run did not end");
    const std::string text = FileText(out);
    CHECK(run.ExitCode() == 0 && text.find("\"code\": \"done\"") != std::string::npos,
          "the console's cleaning before the window's: exit %lu, output %s", run.ExitCode(), text.c_str());
    CloseProgram(program, main, args);
}

// The cleaning is refused with the expected warning and sends nothing.
void CleaningRefused(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnCleaningPage(program, exe, args);
    if (!main) return;
    e2e::Click(e2e::FindControl(main, IDC_CLEANING));
    ExpectMessage(program.Id(), args, "expect", "warning", "cleaning_refused");
    CloseProgram(program, main, args);
}

// A printer that fails a selection check keeps the menu page.
void SelectionRefused(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartToMenu(program, exe, args, false);
    if (!main) return;
    HWND page = OpenCleaningPage(program.Id(), main, args);
    CHECK(page == nullptr, "the cleaning page showed");
    ExpectMessage(program.Id(), args, "expect", "error", "selection_refused");
    CHECK(e2e::FindControl(main, IDC_MENU_PRINTER_COMBO) != nullptr && e2e::FindControl(main, IDC_CLEANING_NOZZLE_CHECK) == nullptr,
          "not on the menu page");
    CloseProgram(program, main, args);
}

// The printer chosen last time is selected at the next start.
void Remembered(const std::string& exe, const Args& args) {
    {
        e2e::Program program;
        HWND main = StartToMenu(program, exe, args, false);
        if (!main) return;
        CHECK(OpenCleaningPage(program.Id(), main, args) != nullptr, "the cleaning page did not show");
        CloseProgram(program, main, args);
    }
    e2e::Program again;
    HWND main = StartToMenu(again, exe, args, false);
    if (!main) return;
    const std::string selected = e2e::ComboSelectionText(e2e::FindControl(main, IDC_MENU_PRINTER_COMBO));
    CHECK(selected == Arg(args, "printer"), "selected '%s'", selected.c_str());
    CloseProgram(again, main, args);
}

// ---- The printer status page and its job information window.

// The whole text of a control, however long (WM_GETTEXT crosses the process boundary).
std::string LongText(HWND control) {
    const LRESULT length = SendMessageA(control, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return {};
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    SendMessageTimeoutA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    return text.data();
}

std::string ClipboardText() {
    std::string text;
    for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt) Sleep(100);
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void EmptyClipboardNow() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

HWND WaitJobWindow(DWORD pid) {
    return e2e::WaitWindow(pid, kWindowWait, [](HWND w) { return GetDlgItem(w, IDC_JOB_INFO_LABEL) != nullptr; });
}

// Opens the status page from the selector (the printer already checked).
HWND ShowStatusPage(HWND main, const Args& args) {
    HWND selector = GetDlgItem(main, IDC_PAGE_SELECTOR);
    CHECK(e2e::ChooseComboItem(selector, Arg(args, "text60000")), "no selector item '%s'", Arg(args, "text60000").c_str());
    HWND page = nullptr;
    e2e::WaitUntil(kWindowWait, [&] { return (page = e2e::FindControl(main, IDC_STATUS_DISPLAY_JOB)) != nullptr; });
    CHECK(page != nullptr, "the status page did not show");
    return page;
}

// The job window's blocks: each ends with its line end and an empty line.
// The job blocks of the window's text: each starts with its heading at a line start and
// runs to the next; every line, the last of each block too, ends with CR LF.
std::vector<std::string> Blocks(const std::string& text, const std::string& heading) {
    std::vector<std::string> blocks;
    std::size_t from = text.rfind(heading, 0) == 0 ? 0 : std::string::npos;
    while (from != std::string::npos) {
        const std::size_t next = text.find("\r\n" + heading, from);
        blocks.push_back(text.substr(from, next == std::string::npos ? std::string::npos : next + 2 - from));
        from = next == std::string::npos ? next : next + 2;
    }
    return blocks;
}

// Print a nozzle check, then Display Job: the check is the newest record, in a separate
// window that keeps its minimum size, takes no typing and copies its selection.
void StatusJobWindow(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnCleaningPage(program, exe, args);
    if (!main) return;
    e2e::Click(e2e::FindControl(main, IDC_CLEANING_NOZZLE_CHECK));
    ExpectMessage(program.Id(), args, "text20902", "information", nullptr);
    if (!ShowStatusPage(main, args)) return;
    Shot(args, main, "status_page");

    e2e::Click(e2e::FindControl(main, IDC_STATUS_DISPLAY_JOB));
    // The wait dialog while the jobs are read, by its caption (a printer still busy with
    // the check first shows the ready wait's), unless the reading was over before it was
    // seen.
    const std::string reading = Arg(args, "text60300");
    CHECK(!reading.empty(), "no text60300 among the arguments");
    HWND wait = e2e::WaitWindow(program.Id(), kWindowWait, [&reading](HWND w) {
        return (GetDlgItem(w, IDC_PROGRESS_MESSAGE) != nullptr && e2e::TextOf(w) == reading) ||
               GetDlgItem(w, IDC_JOB_INFO_LABEL) != nullptr;
    });
    if (wait && GetDlgItem(wait, IDC_PROGRESS_MESSAGE))
        CHECK(e2e::HasButton(wait, IDCANCEL), "reading the job information cannot be cancelled");
    HWND job = WaitJobWindow(program.Id());
    CHECK(job != nullptr, "no job information window");
    if (!job) return;
    Sleep(500);
    CHECK(GetWindow(job, GW_OWNER) != main && GetParent(job) != main, "the job window belongs to the main window");
    CHECK(e2e::TextOf(job) == Arg(args, "text60200"), "job window title '%s'", e2e::TextOf(job).c_str());
    CHECK(e2e::ControlText(job, IDC_JOB_INFO_LABEL) == Arg(args, "text60201"), "label '%s'",
          e2e::ControlText(job, IDC_JOB_INFO_LABEL).c_str());
    HWND edit = GetDlgItem(job, IDC_JOB_INFO_TEXT);
    const std::string text = LongText(edit);
    const std::string heading = Arg(args, "text60202") + " ";
    const auto blocks = Blocks(text, heading);
    CHECK(blocks.size() == 10, "%zu blocks in '%s'", blocks.size(), text.c_str());
    // Five lines each, each ended with CR LF, and no empty line between jobs.
    for (const std::string& block : blocks) {
        std::size_t lines = 0;
        for (std::size_t at = block.find("\r\n"); at != std::string::npos; at = block.find("\r\n", at + 2)) ++lines;
        CHECK(lines == 5 && block.size() >= 2 && block.compare(block.size() - 2, 2, "\r\n") == 0,
              "a block of %zu lines: '%s'", lines, block.c_str());
    }
    CHECK(text.find("\r\n\r\n") == std::string::npos, "an empty line in '%s'", text.c_str());
    const std::string newest = blocks.empty() ? std::string() : blocks[0];
    CHECK(newest.find(" " + Arg(args, "text60203") + " : Nozzle Check\r\n") != std::string::npos,
          "the nozzle check is not the newest record: '%s'", newest.c_str());
    Shot(args, job, "job_information_window");

    // Made smaller than 300 x 200 (a drag asks the window the same minimum) it keeps that
    // size; larger, the text fills it.
    SetWindowPos(job, nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER);
    Sleep(300);
    RECT rect{};
    GetWindowRect(job, &rect);
    CHECK(rect.right - rect.left == 300 && rect.bottom - rect.top == 200, "size after shrinking %ldx%ld",
          rect.right - rect.left, rect.bottom - rect.top);
    SetWindowPos(job, nullptr, 0, 0, 450, 150, SWP_NOMOVE | SWP_NOZORDER);
    Sleep(300);
    GetWindowRect(job, &rect);
    CHECK(rect.right - rect.left == 450 && rect.bottom - rect.top == 200, "size after a lower one %ldx%ld",
          rect.right - rect.left, rect.bottom - rect.top);
    SetWindowPos(job, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    Sleep(300);
    Shot(args, job, "job_information_window_smallest");
    SetWindowPos(job, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    Sleep(1000);
    RECT client{}, editRect{};
    GetClientRect(job, &client);
    GetWindowRect(edit, &editRect);
    MapWindowPoints(nullptr, job, reinterpret_cast<POINT*>(&editRect), 2);
    CHECK(editRect.left == 0 && editRect.top == 28 && editRect.right == client.right && editRect.bottom == client.bottom,
          "text at %ld,%ld-%ld,%ld in a client area of %ldx%ld", editRect.left, editRect.top, editRect.right,
          editRect.bottom, client.right, client.bottom);
    Shot(args, job, "job_information_window_large");

    // Typing changes nothing.
    SetForegroundWindow(job);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    for (WPARAM key : {WPARAM{'X'}, WPARAM{VK_DELETE}, WPARAM{VK_RETURN}, WPARAM{VK_BACK}}) {
        PostMessageA(edit, WM_KEYDOWN, key, 1);
        PostMessageA(edit, WM_KEYUP, key, 0xC0000001);
    }
    Sleep(500);
    CHECK(LongText(edit) == text, "typing changed the text");
    CHECK(IsWindowVisible(job), "typing closed the window");

    // The context menu's Copy puts the selection on the clipboard.
    EmptyClipboardNow();
    const std::size_t lineEnd = std::min(text.find("\r\n"), text.size());
    SendMessageA(edit, EM_SETSEL, 0, static_cast<LPARAM>(lineEnd));
    PostMessageA(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 20));
    PostMessageA(edit, WM_RBUTTONUP, 0, MAKELPARAM(40, 20));
    HWND menu = e2e::WaitWindow(program.Id(), kWindowWait, [](HWND w) { return e2e::ClassOf(w) == "#32768"; });
    CHECK(menu != nullptr, "no context menu");
    if (menu) {
        Sleep(300);
        Shot(args, menu, "job_information_menu");
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
        CHECK(e2e::WaitUntil(kWindowWait, [menu] { return Gone(menu); }), "the context menu stays open");
    }
    // The copy is made once the menu has closed: wait for it.
    std::string copied;
    e2e::WaitUntil(kWindowWait, [&] { return (copied = ClipboardText()) == text.substr(0, lineEnd); });
    CHECK(copied == text.substr(0, lineEnd), "clipboard '%s', selection '%s'", copied.c_str(),
          text.substr(0, lineEnd).c_str());

    // Close hides the window; Display Job brings the same window back; leaving the page hides it.
    e2e::Press(job, IDCANCEL);
    Sleep(500);
    CHECK(IsWindow(job) && !IsWindowVisible(job), "Close did not hide the window");
    PostMessageA(job, WM_CLOSE, 0, 0);
    Sleep(300);
    CHECK(IsWindow(job), "the close box destroyed the window");
    e2e::Click(e2e::FindControl(main, IDC_STATUS_DISPLAY_JOB));
    CHECK(WaitJobWindow(program.Id()) == job, "Display Job did not show the same window again");
    HWND selector = GetDlgItem(main, IDC_PAGE_SELECTOR);
    CHECK(e2e::ChooseComboItem(selector, Arg(args, "page1")), "no selector item '%s'", Arg(args, "page1").c_str());
    Sleep(500);
    CHECK(IsWindow(job) && !IsWindowVisible(job), "the job window stays after leaving the page");
    CloseProgram(program, main, args);
    CHECK(!IsWindow(job), "the job window outlived the program");
}

// Print Job, Print Custom Config and Print Status: each is reported as sent (the printer's
// log shows the selectors).
void StatusPrintRequests(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartToMenu(program, exe, args, false);
    if (!main) return;
    HWND page = OpenFromMenu(program.Id(), main, args, IDC_MENU_OPEN_STATUS, IDC_STATUS_DISPLAY_JOB);
    CHECK(page != nullptr, "the status page did not show");
    if (!page) return;
    const int buttons[] = {IDC_STATUS_PRINT_JOB, IDC_STATUS_PRINT_CUSTOM_CONFIG, IDC_STATUS_PRINT_STATUS};
    for (int i = 0; i < 3; ++i) {
        e2e::Click(e2e::FindControl(main, buttons[i]));
        if (i == 0) {
            HWND box = WaitMessageBox(program.Id());
            Sleep(500);
            Shot(args, box, "print_request_sent");
        }
        ExpectMessage(program.Id(), args, "text60901", "information", nullptr);
        // The printer prints a little while; the next request starts with it at rest.
        const int control = std::atoi(Arg(args, "control").c_str());
        CHECK(e2e::WaitUntil(kWindowWait, [control] { return fault_matrix::PrinterControl(control, "idle?") == "idle"; }),
              "the printer did not come to rest after request %d", i + 1);
    }
    // A printer that cuts raw documents: the status sheet is not spooled, and the page
    // shows nothing (run_case.sh finds why in the program's log).
    const int control = std::atoi(Arg(args, "control").c_str());
    std::string answer = fault_matrix::PrinterControl(control, "fault raw-reset on");
    CHECK(answer == "ok", "the printer answered '%s' to raw-reset on", answer.c_str());
    e2e::Click(e2e::FindControl(main, IDC_STATUS_PRINT_STATUS));
    NoMessageWithin(program.Id(), 12000, "a print request the spooler could not hand on");
    answer = fault_matrix::PrinterControl(control, "fault raw-reset off");
    CHECK(answer == "ok", "the printer answered '%s' to raw-reset off", answer.c_str());
    CloseProgram(program, main, args);
}

// Pixels on screen inside a control of the page: the pure red the page frames a bar below
// its mark with, and the cyan of the C ink's bar; each with the columns they span.
struct Marked {
    long red = 0, cyan = 0;
    LONG redLeft = LONG_MAX, redRight = -1, cyanLeft = LONG_MAX, cyanRight = -1;
};

Marked MarkedPixels(HWND page, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(page, id), &rect);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    HDC screen = GetDC(nullptr);
    Marked marked;
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) {
                ++marked.red;
                marked.redLeft = std::min(marked.redLeft, x);
                marked.redRight = std::max(marked.redRight, x);
            } else if (GetRValue(c) < 40 && GetGValue(c) > 140 && GetGValue(c) < 190 && GetBValue(c) > 200) {
                ++marked.cyan;
                marked.cyanLeft = std::min(marked.cyanLeft, x);
                marked.cyanRight = std::max(marked.cyanRight, x);
            }
        }
    ReleaseDC(nullptr, screen);
    return marked;
}

// Waits until the page says it has read the levels; their note then.
bool WaitLevelsRead(HWND page, const Args& args, const std::string& note, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    const std::string readAt = Arg(args, "text60012") + " ";
    while (GetTickCount64() < end) {
        if (e2e::ControlText(page, IDC_STATUS_LEVELS_TIME).rfind(readAt, 0) == 0 &&
            Normalize(e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE)) == Unescape(Arg(args, note)))
            return true;
        Sleep(200);
    }
    return false;
}

// To another page and back: the page is shown again with the texts it had, and the layout
// check measures them (it measures a page's texts when the page is shown); showing the
// page reads the levels again, just after the page is up: that read is waited for, so
// that what the printer is switched to next meets the next read only.
HWND LeaveAndReturn(HWND main, const Args& args) {
    HWND selector = GetDlgItem(main, IDC_PAGE_SELECTOR);
    CHECK(e2e::ChooseComboItem(selector, Arg(args, "page1")), "no selector item '%s'", Arg(args, "page1").c_str());
    Sleep(500);
    HWND button = ShowStatusPage(main, args);
    if (!button) return nullptr;
    HWND page = GetParent(button);
    const std::string reading = Unescape(Arg(args, "text60013"));
    CHECK(!reading.empty(), "no text60013 among the arguments");
    CHECK(e2e::WaitUntil(kWindowWait, [&] { return e2e::ControlText(page, IDC_STATUS_LEVELS_TIME) != reading; }),
          "shown again: the levels are still being read");
    return page;
}

// A printer low on C ink (its control port set it so): the refused cleaning goes into the
// history; the status page, when shown, frames the C bar in red and says why a cleaning is
// refused; the history's newest line is that cleaning and copies like the job information.
// With the ink back, Refresh takes the mark away; with the printer silent, Refresh shows
// no levels at all, within the link library's answer times.
void StatusLevels(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnCleaningPage(program, exe, args);
    if (!main) return;
    e2e::Click(e2e::FindControl(main, IDC_CLEANING));
    ExpectMessage(program.Id(), args, "expect", "warning", nullptr);  // ink low
    HWND button = ShowStatusPage(main, args);
    if (!button) return;
    HWND page = GetParent(button);
    CHECK(WaitLevelsRead(page, args, "text60016", kWindowWait), "levels time '%s', note '%s'",
          e2e::ControlText(page, IDC_STATUS_LEVELS_TIME).c_str(), e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE).c_str());
    Marked marked = MarkedPixels(page, IDC_STATUS_INK_LEVELS);
    // One bar framed (a frame of 3 pixels around a bar about 60 high), and it is C's.
    CHECK(marked.red > 300, "%ld red pixels: no bar marked", marked.red);
    CHECK(marked.redRight - marked.redLeft < 40, "red from column %ld to %ld: more than one bar marked", marked.redLeft,
          marked.redRight);
    CHECK(marked.cyan > 0 && marked.cyanLeft > marked.redLeft && marked.cyanRight < marked.redRight,
          "C's bar (%ld pixels, columns %ld to %ld) is not the one framed (%ld to %ld)", marked.cyan, marked.cyanLeft,
          marked.cyanRight, marked.redLeft, marked.redRight);
    Shot(args, main, "status_page_low_ink");

    // The history: newest first, the refused cleaning, and on its second line the levels
    // it was refused at.
    HWND history = GetDlgItem(page, IDC_STATUS_HISTORY_TEXT);
    const std::string text = LongText(history);
    const std::size_t lineEnd = std::min(text.find("\r\n"), text.size());
    const std::size_t recordEnd = std::min(text.find("\r\n", lineEnd + 2), text.size());
    const std::string heading = "  " + Arg(args, "text60401") + ": " + Arg(args, "text60422");
    const std::string newest = text.substr(0, recordEnd);
    CHECK(lineEnd >= heading.size() && text.compare(lineEnd - heading.size(), heading.size(), heading) == 0 &&
              newest.find(" C 12 ", lineEnd) != std::string::npos,
          "newest history record '%s'", newest.c_str());
    EmptyClipboardNow();
    SendMessageA(history, EM_SETSEL, 0, static_cast<LPARAM>(recordEnd));
    PostMessageA(history, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 10));
    PostMessageA(history, WM_RBUTTONUP, 0, MAKELPARAM(40, 10));
    HWND menu = e2e::WaitWindow(program.Id(), kWindowWait, [](HWND w) { return e2e::ClassOf(w) == "#32768"; });
    CHECK(menu != nullptr, "no context menu on the history");
    if (menu) {
        Sleep(300);
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 1);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 1);
        CHECK(e2e::WaitUntil(kWindowWait, [menu] { return Gone(menu); }), "the history's context menu stays open");
    }
    std::string copied;
    e2e::WaitUntil(kWindowWait, [&] { return (copied = ClipboardText()) == newest; });
    CHECK(copied == newest, "clipboard '%s'", copied.c_str());
    if (!(page = LeaveAndReturn(main, args))) return;
    CHECK(WaitLevelsRead(page, args, "text60016", kWindowWait), "shown again: note '%s'",
          e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE).c_str());

    // The ink replaced: Refresh reads again and nothing is marked.
    const int control = std::atoi(Arg(args, "control").c_str());
    std::string answer = fault_matrix::PrinterControl(control, "fault low-ink off");
    CHECK(answer == "ok", "the printer answered '%s' to low-ink off", answer.c_str());
    e2e::Click(GetDlgItem(page, IDC_STATUS_REFRESH_LEVELS));
    CHECK(WaitLevelsRead(page, args, "text60015", kWindowWait), "after Refresh: levels time '%s', note '%s'",
          e2e::ControlText(page, IDC_STATUS_LEVELS_TIME).c_str(), e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE).c_str());
    marked = MarkedPixels(page, IDC_STATUS_INK_LEVELS);
    CHECK(marked.red == 0 && marked.cyan > 0, "after Refresh: %ld red pixels, %ld cyan", marked.red, marked.cyan);
    Shot(args, main, "status_page_levels");
    if (!(page = LeaveAndReturn(main, args))) return;

    // A silent printer: no bars, the reason, and the page free again once the library
    // gives up (an open and a status question, each within the link's answer time of 3 s:
    // about 6 s). A ready wait (three questions over 10 s) would take twice that.
    answer = fault_matrix::PrinterControl(control, "fault silent on");
    CHECK(answer == "ok", "the printer answered '%s' to silent on", answer.c_str());
    const ULONGLONG pressed = GetTickCount64();
    e2e::Click(GetDlgItem(page, IDC_STATUS_REFRESH_LEVELS));
    const std::string unreadable = Unescape(Arg(args, "text60018"));
    while (Normalize(e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE)) != unreadable && GetTickCount64() < pressed + 20000)
        Sleep(100);
    const ULONGLONG took = GetTickCount64() - pressed;
    CHECK(Normalize(e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE)) == unreadable, "silent printer: note '%s'",
          e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE).c_str());
    CHECK(took < 15000, "a silent printer held the page for %llu ms", took);
    CHECK(e2e::ControlText(page, IDC_STATUS_LEVELS_TIME) == Arg(args, "text60020"), "silent printer: time '%s'",
          e2e::ControlText(page, IDC_STATUS_LEVELS_TIME).c_str());
    marked = MarkedPixels(page, IDC_STATUS_INK_LEVELS);
    CHECK(marked.red == 0 && marked.cyan == 0, "silent printer: bars still drawn (%ld red, %ld cyan pixels)",
          marked.red, marked.cyan);
    std::printf("  levels of a silent printer given up after %llu ms\n", took);
    Shot(args, main, "status_page_levels_unreadable");
    answer = fault_matrix::PrinterControl(control, "fault silent off");
    CHECK(answer == "ok", "the printer answered '%s' to silent off", answer.c_str());
    if (!(page = LeaveAndReturn(main, args))) return;
    CHECK(WaitLevelsRead(page, args, "text60015", kWindowWait), "printer back: note '%s'",
          e2e::ControlText(page, IDC_STATUS_LEVELS_NOTE).c_str());
    CloseProgram(program, main, args);
}

// ---- Firmware update page

// Waits for a message box that may come late (a printer's restart), then judges it.
bool ExpectLateMessage(DWORD pid, const Args& args, const std::string& textKey, const char* icon, const char* shot,
                       DWORD timeoutMs) {
    if (!e2e::WaitWindow(pid, timeoutMs, [](HWND w) { return e2e::IsMessageBox(w); })) {
        CHECK(false, "no message box for %s within %lu ms", textKey.c_str(), timeoutMs);
        return false;
    }
    return ExpectMessage(pid, args, textKey, icon, shot);
}

// Opens the firmware page for the chosen printer and waits until it shows the installed
// version (read from the printer at activation); the page, or nullptr.
HWND OpenFirmwarePage(HWND main, const Args& args) {
    HWND combo = e2e::FindControl(main, IDC_MENU_PRINTER_COMBO);
    CHECK(combo && e2e::ChooseComboItem(combo, Arg(args, "printer")), "cannot choose %s", Arg(args, "printer").c_str());
    e2e::Click(e2e::FindControl(main, IDC_MENU_OPEN_FIRMWARE_UPDATE));
    HWND installed = nullptr;
    const ULONGLONG end = GetTickCount64() + 60000;
    while (GetTickCount64() < end) {
        installed = e2e::FindControl(main, IDC_FIRMWARE_UPDATE_INSTALLED_VERSION);
        if (installed && !e2e::TextOf(installed).empty() && IsWindowEnabled(main)) break;
        Sleep(200);
    }
    CHECK(installed != nullptr, "the firmware page did not show");
    if (!installed) return nullptr;
    CHECK(e2e::TextOf(installed) == Arg(args, "installed"), "installed version '%s'", e2e::TextOf(installed).c_str());
    return GetParent(installed);
}

// Chooses a file in the system's file-open dialog that Browse shows.
void BrowseTo(DWORD pid, HWND page, const std::string& path) {
    e2e::Click(GetDlgItem(page, IDC_FIRMWARE_UPDATE_BROWSE));
    HWND dialog = e2e::WaitWindow(pid, kWindowWait, [](HWND w) {
        return e2e::ClassOf(w) == "#32770" && !e2e::IsMessageBox(w) && (GetDlgItem(w, 1148) || GetDlgItem(w, 1152));
    });
    CHECK(dialog != nullptr, "no file-open dialog");
    if (!dialog) return;
    HWND name = GetDlgItem(dialog, 1148) ? GetDlgItem(dialog, 1148) : GetDlgItem(dialog, 1152);  // cmb13 or edt1
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    e2e::Press(dialog, IDOK);
    CHECK(e2e::WaitUntil(kWindowWait, [dialog] { return Gone(dialog); }), "the file-open dialog stays");
}

// The page shows the chosen file's version, once it has checked the file.
bool WaitFileVersion(HWND page, const std::string& version) {
    return e2e::WaitUntil(kWindowWait, [&] { return e2e::ControlText(page, IDC_FIRMWARE_UPDATE_FILE_VERSION) == version; });
}

// Pure red pixels on screen where the page draws its verdict.
long RedVerdictPixels(HWND page) {
    RECT rect{};
    GetWindowRect(GetDlgItem(page, IDC_FIRMWARE_UPDATE_VERDICT), &rect);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    HDC screen = GetDC(nullptr);
    long red = 0;
    for (LONG y = rect.top; y < rect.bottom; ++y)
        for (LONG x = rect.left; x < rect.right; ++x) {
            const COLORREF c = GetPixel(screen, x, y);
            if (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60) ++red;
        }
    ReleaseDC(nullptr, screen);
    return red;
}

// A file, its version shown beside the installed one, Update enabled or not, the verdict
// in red or not.
void ExpectChosen(HWND page, const char* name, const char* version, bool update, bool red) {
    WaitFileVersion(page, version);
    CHECK(e2e::ControlText(page, IDC_FIRMWARE_UPDATE_FILE_NAME) == name, "file name '%s'", e2e::ControlText(page, IDC_FIRMWARE_UPDATE_FILE_NAME).c_str());
    CHECK(e2e::ControlText(page, IDC_FIRMWARE_UPDATE_FILE_VERSION) == version, "file version '%s'",
          e2e::ControlText(page, IDC_FIRMWARE_UPDATE_FILE_VERSION).c_str());
    CHECK(IsWindowEnabled(GetDlgItem(page, IDC_FIRMWARE_UPDATE_UPDATE)) == (update ? TRUE : FALSE), "Update %s",
          update ? "disabled" : "enabled");
    const long redPixels = RedVerdictPixels(page);
    CHECK(red ? redPixels > 20 : redPixels == 0, "verdict with %ld red pixels", redPixels);
}

// A damaged file is refused; an older one shows the verdict in red and keeps Update off;
// a newer one enables it.
void FirmwareFiles(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartToMenu(program, exe, args, false);
    if (!main) return;
    HWND page = OpenFirmwarePage(main, args);
    if (!page) return;
    CHECK(!IsWindowEnabled(GetDlgItem(page, IDC_FIRMWARE_UPDATE_UPDATE)), "Update enabled without a file");
    BrowseTo(program.Id(), page, Arg(args, "broken"));
    ExpectMessage(program.Id(), args, "text70902", "error", "firmware_damaged_file");
    BrowseTo(program.Id(), page, Arg(args, "older"));
    ExpectChosen(page, "old.upg", "I00900", false, true);
    Shot(args, main, "firmware_page_older_file");
    BrowseTo(program.Id(), page, Arg(args, "newer"));
    ExpectChosen(page, "new.upg", "I01100", true, false);
    Shot(args, main, "firmware_page_newer_file");
    CloseProgram(program, main, args);
}

// Update with a newer file: the wait dialog, the printer's restart, the new version.
void FirmwareUpdate(const std::string& exe, const Args& args, bool printerReturns) {
    e2e::Program program;
    HWND main = StartToMenu(program, exe, args, false);
    if (!main) return;
    HWND page = OpenFirmwarePage(main, args);
    if (!page) return;
    BrowseTo(program.Id(), page, Arg(args, "newer"));
    CHECK(WaitFileVersion(page, "I01100"), "file version '%s'", e2e::ControlText(page, IDC_FIRMWARE_UPDATE_FILE_VERSION).c_str());
    CHECK(IsWindowEnabled(GetDlgItem(page, IDC_FIRMWARE_UPDATE_UPDATE)), "Update disabled for a newer file");
    const ULONGLONG pressed = GetTickCount64();
    e2e::Click(GetDlgItem(page, IDC_FIRMWARE_UPDATE_UPDATE));
    HWND wait = e2e::WaitWindow(program.Id(), 30000, [](HWND w) {
        return GetDlgItem(w, IDC_PROGRESS_MESSAGE) != nullptr && e2e::TextOf(w) != "";
    });
    CHECK(wait != nullptr, "no wait dialog");
    if (wait) {
        e2e::WaitUntil(kWindowWait, [&] { return e2e::TextOf(wait) == Arg(args, "text70110") && !IsWindowEnabled(main); });
        Sleep(500);  // painted, for the picture
        Shot(args, wait, "firmware_updating");
        CHECK(e2e::TextOf(wait) == Arg(args, "text70110"), "wait dialog caption '%s'", e2e::TextOf(wait).c_str());
        CHECK(!e2e::HasButton(wait, IDCANCEL), "the restart wait offers Cancel");
        CHECK(!IsWindowEnabled(main), "the main window stays usable during the restart");
    }
    if (printerReturns) {
        if (ExpectLateMessage(program.Id(), args, "text70903", "information", "firmware_updated", 150000)) {
            const ULONGLONG took = GetTickCount64() - pressed;
            CHECK(took >= 70000, "the update was confirmed after %llu ms", took);
        }
        CHECK(e2e::ControlText(page, IDC_FIRMWARE_UPDATE_INSTALLED_VERSION) == "I01100", "installed version '%s'",
              e2e::ControlText(page, IDC_FIRMWARE_UPDATE_INSTALLED_VERSION).c_str());
        Sleep(1000);
        Shot(args, main, "firmware_page_after_update");
    } else {
        ExpectLateMessage(program.Id(), args, "text70904", "warning", "firmware_not_back", 200000);
        ExpectLateMessage(program.Id(), args, "text70906", "warning", "firmware_still_not_ready", 90000);
        e2e::WaitUntil(kWindowWait, [main] { return e2e::FindControl(main, IDC_MENU_PRINTER_COMBO) != nullptr; });
        Sleep(1000);  // painted, for the picture
        Shot(args, main, "firmware_back_on_the_menu");
        CHECK(e2e::FindControl(main, IDC_MENU_PRINTER_COMBO) != nullptr, "not back on the menu page");
        CHECK(e2e::FindControl(main, IDC_FIRMWARE_UPDATE_UPDATE) == nullptr, "the firmware page still shows");
    }
    CHECK(IsWindowEnabled(main), "the main window stays disabled");
    CloseProgram(program, main, args);
}

// ---- Head adjustment pages

// Picks the printer on the menu page and opens a page by its menu button; the main
// window once the page's probe control shows, else nullptr.
HWND StartOnPage(e2e::Program& program, const std::string& exe, const Args& args, int openButton, int probe) {
    HWND main = StartToMenu(program, exe, args, false);
    if (!main) return nullptr;
    if (OpenFromMenu(program.Id(), main, args, openButton, probe)) return main;
    CHECK(false, "the page with control %d did not show", probe);
    return nullptr;
}

void TypeInto(HWND main, int id, const char* text) {
    CHECK(e2e::TypeInto(main, id, text), "no edit control %d", id);
}

void CheckBox(HWND main, int id) { CHECK(e2e::TickCheckBox(main, id), "no check box %d", id); }

// A long operation: the wait dialog with the operation's text and Cancel; the main
// window is disabled while it shows. The dialog, or nullptr.
HWND ExpectOperationWait(DWORD pid, HWND main, const Args& args, const std::string& textKey, const char* shot) {
    HWND wait = e2e::WaitWindow(pid, kWindowWait, [](HWND w) { return GetDlgItem(w, IDC_PROGRESS_MESSAGE) != nullptr; });
    CHECK(wait != nullptr, "no wait dialog for %s", textKey.c_str());
    if (!wait) return nullptr;
    e2e::WaitUntil(kWindowWait, [&] { return e2e::TextOf(wait) == Arg(args, textKey) && !IsWindowEnabled(main); });
    Sleep(500);  // painted, for the picture
    if (shot) Shot(args, wait, shot);
    CHECK(e2e::TextOf(wait) == Arg(args, textKey), "wait dialog caption '%s'", e2e::TextOf(wait).c_str());
    CHECK(e2e::HasButton(wait, IDCANCEL), "the wait offers no Cancel");
    CHECK(!IsWindowEnabled(main), "the main window stays usable during the wait");
    return wait;
}

// The printer works by itself for a while; the result comes after the completion wait.
bool ExpectResult(DWORD pid, const Args& args, const std::string& textKey, const char* icon, const char* shot) {
    const ULONGLONG end = GetTickCount64() + 150000;
    while (GetTickCount64() < end) {
        for (HWND w : e2e::WindowsOf(pid)) {
            if (e2e::IsMessageBox(w)) return ExpectMessage(pid, args, textKey, icon, shot);
        }
        Sleep(250);
    }
    CHECK(false, "no result message %s", textKey.c_str());
    return false;
}

// One sensor alignment (uni-directional #1) and one automatic nozzle check, each from
// Start through the wait dialog to text 10900.
void AutoAdjust(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_AUTO_ADJUSTMENT, IDC_AUTO_ADJUSTMENT_BI_AUTO_START);
    if (!main) return;
    HWND mediaList = e2e::FindControl(main, IDC_MEDIA_TYPE);
    const auto media = e2e::ComboItems(mediaList);
    CHECK(media.size() > 1 && media[0] == Arg(args, "text10140"), "media list of %zu items", media.size());
    CHECK(!IsWindowEnabled(e2e::FindControl(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_START)), "Start enabled before a pattern is chosen");
    TypeInto(main, IDC_THICKNESS, "5");
    CheckBox(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1);
    Sleep(300);
    CHECK(e2e::ComboSelectionText(e2e::FindControl(main, IDC_PLATEN_GAP)) == Arg(args, "text10153"),
          "platen gap '%s'", e2e::ComboSelectionText(e2e::FindControl(main, IDC_PLATEN_GAP)).c_str());
    CHECK(IsWindowEnabled(e2e::FindControl(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_START)), "Start stays disabled");
    Shot(args, main, "auto_adjust_page");

    e2e::Click(e2e::FindControl(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_START));
    ExpectOperationWait(program.Id(), main, args, "text10110", "auto_adjust_wait");
    ExpectResult(program.Id(), args, "text10900", "information", "auto_adjust_done");
    CHECK(IsWindowEnabled(main), "the main window stays disabled after the wait");

    e2e::Click(e2e::FindControl(main, IDC_AUTO_ADJUSTMENT_NOZZLE_START));
    ExpectOperationWait(program.Id(), main, args, "text10130", nullptr);
    ExpectResult(program.Id(), args, "text10900", "information", nullptr);
    CloseProgram(program, main, args);
}

// Sends one line to the printer's control port; the check fails unless it says "ok".
void Control(const Args& args, const std::string& line) {
    const std::string answer = fault_matrix::PrinterControl(std::atoi(Arg(args, "control").c_str()), line);
    CHECK(answer == "ok", "the printer answered '%s' to '%s'", answer.c_str(), line.c_str());
}

// Waits until the printer has nothing under way (its last job done).
void WaitPrinterIdle(const Args& args) {
    const int control = std::atoi(Arg(args, "control").c_str());
    CHECK(e2e::WaitUntil(kWindowWait, [control] { return fault_matrix::PrinterControl(control, "idle?") == "idle"; }),
          "the printer did not come to rest");
}

// Status replies that carry no level fields, or end with their text line (no CR LF, no
// block): a cleaning goes on through both; a sensor alignment's completion wait takes
// such a reply for a poll that is not ready and goes on to the result.
void StatusWithoutBlock(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnCleaningPage(program, exe, args);
    if (!main) return;
    const DWORD pid = program.Id();
    Control(args, "fault no-levels on");
    e2e::Click(e2e::FindControl(main, IDC_CLEANING));
    ExpectLateMessage(pid, args, "text20900", "information", nullptr, kWindowWait);
    Control(args, "fault no-levels off");
    WaitPrinterIdle(args);
    // The ready wait's question answered whole, the cleaning's own read without its block.
    Control(args, "status-no-line-end 1 1");
    e2e::Click(e2e::FindControl(main, IDC_CLEANING));
    ExpectLateMessage(pid, args, "text20900", "information", nullptr, kWindowWait);
    WaitPrinterIdle(args);

    CHECK(e2e::ChooseComboItem(GetDlgItem(main, IDC_PAGE_SELECTOR), Arg(args, "page1")), "no automatic adjustment page");
    HWND start = nullptr;
    for (int i = 0; i < 100 && !(start && IsWindowEnabled(main)); ++i) {
        Sleep(100);
        start = e2e::FindControl(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_START);
    }
    CHECK(start != nullptr, "the automatic adjustment page did not show");
    if (!start) return;
    TypeInto(main, IDC_THICKNESS, "5");
    CheckBox(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1);
    Sleep(300);
    e2e::Click(start);
    // Once the job is out: the first poll's second read comes without its block.
    if (!ExpectOperationWait(pid, main, args, "text10110", nullptr)) return;
    Control(args, "status-no-line-end 1 1");
    ExpectResult(pid, args, "text10900", "information", "auto_adjust_through_a_reply_without_block");
    CloseProgram(program, main, args);
}

// Cancel in the wait dialog: text 10902, the main window usable again.
void AutoAdjustCancel(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_AUTO_ADJUSTMENT, IDC_AUTO_ADJUSTMENT_BI_AUTO_START);
    if (!main) return;
    TypeInto(main, IDC_THICKNESS, "5");
    CheckBox(main, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN2);
    Sleep(300);
    e2e::Click(e2e::FindControl(main, IDC_AUTO_ADJUSTMENT_BI_AUTO_START));
    HWND wait = ExpectOperationWait(program.Id(), main, args, "text10120", nullptr);
    if (wait) e2e::Press(wait, IDCANCEL);
    ExpectMessage(program.Id(), args, "text10902", "warning", "auto_adjust_cancelled");
    CHECK(IsWindowEnabled(main), "the main window stays disabled after Cancel");
    CloseProgram(program, main, args);
}

// A cell of an alignment grid: its column's control id plus the pattern row (0 to 3).
int Cell(int column, int row) { return column + row; }

// Print and Save on both alignment pages; leaving each sends the leave command.
void Alignment(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_BI_ALIGNMENT, IDC_ALIGNMENT_PRINT);
    if (!main) return;
    Sleep(1000);
    Shot(args, main, "bi_align_page");
    TypeInto(main, IDC_THICKNESS, "3");
    CheckBox(main, IDC_ALIGNMENT_PATTERN1);
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN1, 0), "12");  // clamped to 9
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN8, 0), "0");   // clamped to 1
    Sleep(300);
    CHECK(e2e::ControlText(GetParent(e2e::FindControl(main, IDC_ALIGNMENT_PRINT)), Cell(IDC_ALIGNMENT_COLUMN1, 0)) == "9",
          "a value above 9 was not clamped");
    e2e::Click(e2e::FindControl(main, IDC_ALIGNMENT_PRINT));
    ExpectMessage(program.Id(), args, "text80902", "information", "bi_align_printed");
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN1, 0), "7");
    e2e::Click(e2e::FindControl(main, IDC_ALIGNMENT_SAVE));
    ExpectMessage(program.Id(), args, "text80903", "information", nullptr);

    // To the uni-directional page through the selector: the bi-directional page is left.
    HWND selector = GetDlgItem(main, IDC_PAGE_SELECTOR);
    CHECK(e2e::ChooseComboItem(selector, Arg(args, "page9")), "no selector item '%s'", Arg(args, "page9").c_str());
    CHECK(e2e::WaitUntil(kWindowWait, [main] { return e2e::FindControl(main, Cell(IDC_ALIGNMENT_COLUMN1, 0)) == nullptr; }),
          "the bi-directional grid still shows");
    Shot(args, main, "uni_align_page");
    TypeInto(main, IDC_THICKNESS, "3");
    CheckBox(main, IDC_ALIGNMENT_PATTERN3);
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN2, 2), "12");
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN8, 2), "0");
    Sleep(300);
    e2e::Click(e2e::FindControl(main, IDC_ALIGNMENT_PRINT));
    ExpectMessage(program.Id(), args, "text80902", "information", nullptr);
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN2, 2), "7");
    e2e::Click(e2e::FindControl(main, IDC_ALIGNMENT_SAVE));
    ExpectMessage(program.Id(), args, "text80903", "information", "uni_align_saved");

    CHECK(e2e::ChooseComboItem(selector, Arg(args, "page2")), "no selector item '%s'", Arg(args, "page2").c_str());
    Sleep(1500);
    CloseProgram(program, main, args);
}

// Print and Save on the uni-directional page straight from the menu. Run against a
// printer that reports no SN setting: taken at its standard setting, both go on.
void UniAlignment(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_UNI_ALIGNMENT, IDC_ALIGNMENT_PRINT);
    if (!main) return;
    Sleep(1000);
    TypeInto(main, IDC_THICKNESS, "3");
    CheckBox(main, IDC_ALIGNMENT_PATTERN3);
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN2, 2), "12");
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN8, 2), "0");
    Sleep(300);
    e2e::Click(e2e::FindControl(main, IDC_ALIGNMENT_PRINT));
    ExpectMessage(program.Id(), args, "text80902", "information", "uni_align_printed_sn_na");
    TypeInto(main, Cell(IDC_ALIGNMENT_COLUMN2, 2), "7");
    e2e::Click(e2e::FindControl(main, IDC_ALIGNMENT_SAVE));
    ExpectMessage(program.Id(), args, "text80903", "information", nullptr);
    CloseProgram(program, main, args);
}

// The program closed while an alignment page shows: the page is left all the same.
void AlignmentClose(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_UNI_ALIGNMENT, IDC_ALIGNMENT_PRINT);
    if (!main) return;
    CloseProgram(program, main, args);
}

// For the benchmark: an alignment is started and left waiting; a marker file tells the
// script when the wait began, and after the given seconds the wait is cancelled.
void BenchWait(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_AUTO_ADJUSTMENT, IDC_AUTO_ADJUSTMENT_BI_AUTO_START);
    if (!main) return;
    TypeInto(main, IDC_THICKNESS, "5");
    CheckBox(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1);
    Sleep(300);
    e2e::Click(e2e::FindControl(main, IDC_AUTO_ADJUSTMENT_UNI_AUTO_START));
    HWND wait = e2e::WaitWindow(program.Id(), kWindowWait, [](HWND w) { return GetDlgItem(w, IDC_PROGRESS_MESSAGE) != nullptr; });
    CHECK(wait != nullptr, "no wait dialog");
    if (!wait) return;
    if (FILE* marker = std::fopen(Arg(args, "marker").c_str(), "w")) std::fclose(marker);
    Sleep(static_cast<DWORD>(std::atoi(Arg(args, "seconds").c_str())) * 1000);
    CHECK(IsWindow(wait) && IsWindowVisible(wait), "the wait ended before its time");
    e2e::Press(wait, IDCANCEL);
    ExpectMessage(program.Id(), args, "text10902", "warning", nullptr);
    CloseProgram(program, main, args);
}

// For the benchmark: a firmware update is started; a marker file tells the script when
// the wait dialog showed (the 70 s pause after the stream begins), and after the given
// seconds the driver waits for the update to end as usual.
void BenchFirmwarePause(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartToMenu(program, exe, args, false);
    if (!main) return;
    HWND page = OpenFirmwarePage(main, args);
    if (!page) return;
    BrowseTo(program.Id(), page, Arg(args, "newer"));
    CHECK(WaitFileVersion(page, "I01100"), "file version '%s'", e2e::ControlText(page, IDC_FIRMWARE_UPDATE_FILE_VERSION).c_str());
    e2e::Click(GetDlgItem(page, IDC_FIRMWARE_UPDATE_UPDATE));
    HWND wait = e2e::WaitWindow(program.Id(), 30000, [](HWND w) {
        return GetDlgItem(w, IDC_PROGRESS_MESSAGE) != nullptr && e2e::TextOf(w) != "";
    });
    CHECK(wait != nullptr, "no wait dialog");
    if (!wait) return;
    if (FILE* marker = std::fopen(Arg(args, "marker").c_str(), "w")) std::fclose(marker);
    Sleep(static_cast<DWORD>(std::atoi(Arg(args, "seconds").c_str())) * 1000);
    CHECK(IsWindow(wait) && IsWindowVisible(wait), "the wait ended before its time");
    ExpectLateMessage(program.Id(), args, "text70903", "information", nullptr, 200000);
    CloseProgram(program, main, args);
}

// Answers every message box of the program until none has come for a while: a page
// opened in review mode shows all of its messages first.
void AnswerMessages(DWORD pid) {
    // The quiet time covers the gap between two messages on a loaded machine.
    constexpr DWORD kQuietMs = 4000;
    const ULONGLONG end = GetTickCount64() + 120000;
    ULONGLONG quiet = GetTickCount64() + kQuietMs;
    while (GetTickCount64() < quiet && GetTickCount64() < end) {
        for (HWND w : e2e::WindowsOf(pid)) {
            if (!e2e::IsMessageBox(w)) continue;
            e2e::Press(w, e2e::HasButton(w, IDOK) ? IDOK : IDYES);
            e2e::WaitUntil(kWindowWait, [w] { return Gone(w); });
            quiet = GetTickCount64() + kQuietMs;
        }
        Sleep(100);
    }
}

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, file)) {
            std::string line = buffer;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            lines.push_back(line);
        }
        std::fclose(file);
    }
    return lines;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The help button of a page asks the shell to open that page's manual file. The prefix
// opens .html files with this driver's record-open, which writes down what it was given.
void HelpButtons(const std::string& exe, const Args& args) {
    const std::string record = Arg(args, "record");
    const std::string manual = Arg(args, "folder") + "\\Manual\\";
    e2e::Program program;
    CHECK(e2e::Start(program, exe), "cannot start %s", exe.c_str());
    HWND main = nullptr;
    const ULONGLONG end = GetTickCount64() + kWindowWait;
    while (!main && GetTickCount64() < end) {
        for (HWND w : e2e::WindowsOf(program.Id())) {
            if (e2e::IsMessageBox(w)) e2e::Press(w, IDOK);
            else if (GetDlgItem(w, IDC_PAGE_SELECTOR) && IsWindowVisible(w)) main = w;
        }
        Sleep(100);
    }
    CHECK(main != nullptr, "no main window");
    if (!main) return;
    AnswerMessages(program.Id());

    struct Visit { const char* pageKey; const char* file; };
    const Visit visits[] = {{nullptr, "menu.html"}, {"page2", "cleaning.html"}, {"page9", "unidir_alignment.html"}};
    std::size_t opened = 0;
    for (const Visit& visit : visits) {
        if (visit.pageKey) {
            // Posted, not sent: the page shows its review messages while it is being opened,
            // and this driver must be free to answer them.
            HWND selector = GetDlgItem(main, IDC_PAGE_SELECTOR);
            const auto items = e2e::ComboItems(selector);
            const auto item = std::find(items.begin(), items.end(), Arg(args, visit.pageKey));
            CHECK(item != items.end(), "no selector item '%s'", Arg(args, visit.pageKey).c_str());
            if (item == items.end()) continue;
            SendMessageA(selector, CB_SETCURSEL, static_cast<WPARAM>(item - items.begin()), 0);
            PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDC_PAGE_SELECTOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(selector));
            Sleep(500);
            AnswerMessages(program.Id());
        }
        HWND help = e2e::FindControl(main, IDC_PAGE_HELP);
        CHECK(help != nullptr, "no help button for %s", visit.file);
        if (!help) continue;
        e2e::Click(help);
        ++opened;
        std::vector<std::string> lines;
        e2e::WaitUntil(kWindowWait, [&] { return (lines = Lines(record)).size() >= opened; });
        CHECK(lines.size() == opened, "%zu files opened after %zu help buttons", lines.size(), opened);
        if (lines.size() != opened) break;
        CHECK(Lower(lines.back()) == Lower(manual + visit.file), "help opened '%s', not %s", lines.back().c_str(),
              (manual + visit.file).c_str());
    }
    CloseProgram(program, main, args);
}

// ---- Custom paper pages

// Selects an item by position and tells the owner as a user's choice would: a list whose
// items draw themselves holds no texts to choose by.
void ChooseComboIndex(HWND combo, int index) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

bool Choose(HWND combo, const std::string& text) {
    const bool chosen = combo && e2e::ChooseComboItem(combo, text);
    CHECK(chosen, "no item '%s' in list %d", text.c_str(), combo ? GetDlgCtrlID(combo) : 0);
    return chosen;
}

// A question with Yes and No: its text and icon, answered Yes.
void AnswerYes(DWORD pid, const Args& args, const std::string& textKey, const char* icon, const char* shot) {
    HWND box = WaitMessageBox(pid);
    CHECK(box != nullptr, "no question %s", textKey.c_str());
    if (!box) return;
    if (shot) Shot(args, box, shot);
    CHECK(Normalize(e2e::MessageBoxText(box)) == Unescape(Arg(args, textKey)), "%s: text '%s'", textKey.c_str(),
          e2e::MessageBoxText(box).c_str());
    CHECK(e2e::MessageBoxIcon(box) == icon, "%s: icon %s", textKey.c_str(), e2e::MessageBoxIcon(box).c_str());
    CHECK(e2e::HasButton(box, IDYES) && e2e::HasButton(box, IDNO), "%s: no Yes and No", textKey.c_str());
    e2e::Press(box, IDYES);
    CHECK(e2e::WaitUntil(kWindowWait, [box] { return Gone(box); }), "%s: Yes left the box up", textKey.c_str());
}

// Waits until a control shows the text; true when it did.
bool WaitText(HWND control, const std::string& text, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < end) {
        if (e2e::TextOf(control) == text) return true;
        Sleep(200);
    }
    return false;
}

// Switches the main window to the call page and waits until it has read its slots: its
// slot list, or nullptr (a failed check) when it did not show.
HWND OpenCallPage(HWND main, const Args& args) {
    CHECK(Choose(GetDlgItem(main, IDC_PAGE_SELECTOR), Arg(args, "text40000")), "no call page in the selector");
    HWND callList = nullptr;
    const ULONGLONG shown = GetTickCount64() + kWindowWait;
    while (GetTickCount64() < shown && !(callList && IsWindowEnabled(main))) {
        Sleep(200);
        callList = e2e::FindControl(main, IDC_CALL_SLOT_LIST);
    }
    CHECK(callList != nullptr, "the call page did not show");
    return callList;
}

// A setting made on the registration page, registered into slot 3 under a name through
// the destination dialog; the call page reads it back from the printer and calls it, then
// calls the standard setting. The printer's log tells what arrived (run_case.sh).
void CustomPaper(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_REGISTRATION, IDC_REGISTRATION_SAVE);
    if (!main) return;
    const DWORD pid = program.Id();
    const std::string name = Arg(args, "slotname");

    // Media first: its default thickness would replace a thickness typed before.
    Choose(e2e::FindControl(main, IDC_REGISTRATION_MEDIA_LIST), "Matte Paper");
    TypeInto(main, IDC_REGISTRATION_THICKNESS, "4");
    Sleep(300);
    HWND platen = e2e::FindControl(main, IDC_REGISTRATION_PLATEN_LIST);
    CHECK(e2e::ComboItems(platen).size() == 3, "%zu platen gaps at thickness 4", e2e::ComboItems(platen).size());
    Choose(platen, Arg(args, "text30132"));
    TypeInto(main, IDC_REGISTRATION_FEED_VALUE, "-12");
    TypeInto(main, IDC_REGISTRATION_DRYING_VALUE, "25");
    Sleep(500);
    Shot(args, main, "registration_page_feed_tab");

    SendMessageA(e2e::FindControl(main, IDC_REGISTRATION_TABS), TCM_SETCURFOCUS, 1, 0);
    HWND cut = nullptr;
    e2e::WaitUntil(kWindowWait, [&] { return (cut = e2e::FindControl(main, IDC_REGISTRATION_CUT_LIST)) != nullptr; });
    CHECK(cut != nullptr, "the paper handling tab does not show");
    if (!cut) return;
    HWND handling = GetParent(cut);
    CHECK(e2e::FindControl(main, IDC_REGISTRATION_FEED_VALUE) == nullptr, "the paper feed tab still shows");
    Choose(cut, Arg(args, "text30141"));
    Choose(GetDlgItem(handling, IDC_REGISTRATION_ROLLER_LIST), Arg(args, "text30152"));
    Choose(GetDlgItem(handling, IDC_REGISTRATION_AUX_LIST), Arg(args, "text30162"));
    HWND level = GetDlgItem(handling, IDC_REGISTRATION_LEVEL_SLIDER);
    SendMessageA(level, TBM_SETPOS, TRUE, 3);
    SendMessageA(handling, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(level));
    Sleep(500);
    Shot(args, main, "registration_page_handling_tab");

    e2e::Click(e2e::FindControl(main, IDC_REGISTRATION_SAVE));
    HWND destination = e2e::WaitWindow(pid, kWindowWait, [](HWND w) { return GetDlgItem(w, IDC_DESTINATION_NAME) != nullptr; });
    CHECK(destination != nullptr, "no destination dialog");
    if (!destination) return;
    CHECK(e2e::TextOf(destination) == Arg(args, "text30600"), "destination caption '%s'", e2e::TextOf(destination).c_str());
    CHECK(!IsWindowEnabled(GetDlgItem(destination, IDOK)), "OK enabled without a name");
    Choose(GetDlgItem(destination, IDC_DESTINATION_SLOT), "#3");
    SendMessageA(GetDlgItem(destination, IDC_DESTINATION_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    Sleep(300);
    CHECK(IsWindowEnabled(GetDlgItem(destination, IDOK)), "OK disabled with a name");
    Shot(args, destination, "destination_dialog");
    e2e::Press(destination, IDOK);
    ExpectLateMessage(pid, args, "text30903", "information", "registered", 60000);
    e2e::WaitUntil(kWindowWait, [destination] { return !IsWindow(destination); });
    CHECK(!IsWindow(destination), "the destination dialog stays open");
    // The name as read back from the printer.
    HWND slots = e2e::FindControl(main, IDC_REGISTRATION_SLOT_LIST);
    e2e::WaitUntil(kWindowWait, [&] { return e2e::ComboItems(slots).size() >= 3 && e2e::ComboItems(slots)[2] == "#3 " + name; });
    const auto items = e2e::ComboItems(slots);
    CHECK(items.size() == 10 && items[2] == "#3 " + name, "slot 3 listed as '%s'", items.size() > 2 ? items[2].c_str() : "");

    // The call page: slot 3 with the values the printer holds.
    HWND callList = OpenCallPage(main, args);
    if (!callList) return;
    ChooseComboIndex(callList, 3);
    HWND call = GetParent(callList);
    const std::pair<int, std::string> values[] = {
        {IDC_CALL_THICKNESS, "4 " + Arg(args, "text40011")},  {IDC_CALL_PLATEN, Arg(args, "text40122")},
        {IDC_CALL_LEVEL, Arg(args, "text40133")},             {IDC_CALL_ROLLER, Arg(args, "text40142")},
        {IDC_CALL_FEED, "-12 " + Arg(args, "text40012")},     {IDC_CALL_DRYING, "25 " + Arg(args, "text40013")},
        {IDC_CALL_CUT, Arg(args, "text40151")},               {IDC_CALL_AUX, Arg(args, "text40162")}};
    WaitText(GetDlgItem(call, IDC_CALL_THICKNESS), values[0].second, kWindowWait);
    for (const auto& [id, text] : values)
        CHECK(e2e::ControlText(call, id) == text, "value %d '%s', expected '%s'", id, e2e::ControlText(call, id).c_str(),
              text.c_str());
    CHECK(IsWindowEnabled(GetDlgItem(call, IDC_CALL_BUTTON)) && IsWindowEnabled(GetDlgItem(call, IDC_CALL_EDIT)),
          "Call or Edit disabled on a registered slot");
    Sleep(300);
    Shot(args, main, "call_page_slot3");
    SendMessageA(callList, CB_SHOWDROPDOWN, TRUE, 0);
    Sleep(500);
    Shot(args, main, "call_page_list");
    SendMessageA(callList, CB_SHOWDROPDOWN, FALSE, 0);

    e2e::Click(GetDlgItem(call, IDC_CALL_BUTTON));
    AnswerYes(pid, args, "text40901", "information", "call_question");
    ExpectLateMessage(pid, args, "text40902", "information", nullptr, 60000);

    // The standard setting: no values, Edit off, Call on.
    ChooseComboIndex(callList, 0);
    CHECK(e2e::WaitUntil(kWindowWait, [call] { return e2e::ControlText(call, IDC_CALL_THICKNESS).empty(); }),
          "values shown for the standard setting");
    CHECK(!IsWindowEnabled(GetDlgItem(call, IDC_CALL_EDIT)), "Edit enabled on the standard setting");
    e2e::Click(GetDlgItem(call, IDC_CALL_BUTTON));
    AnswerYes(pid, args, "text40901", "information", nullptr);
    ExpectLateMessage(pid, args, "text40903", "information", "standard_called", 60000);
    CloseProgram(program, main, args);
}

// Chooses a list item as a user's choice would, without waiting for the page: what the
// choice starts (a read from the printer, a message) runs while the caller watches.
void ChooseComboIndexLater(HWND combo, int index) {
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

int ComboIndex(HWND combo) { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)); }

// The registration page on slot 1 as run_case.sh registered it (thickness 5): the main
// window with the slot list and the thickness edit, or nullptr.
HWND StartOnSlot1(e2e::Program& program, const std::string& exe, const Args& args, HWND& slots, HWND& thickness) {
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_REGISTRATION, IDC_REGISTRATION_SAVE);
    if (!main) return nullptr;
    slots = e2e::FindControl(main, IDC_REGISTRATION_SLOT_LIST);
    thickness = e2e::FindControl(main, IDC_REGISTRATION_THICKNESS);
    CHECK(slots && thickness, "no slot list or thickness on the registration page");
    if (!slots || !thickness) return nullptr;
    CHECK(WaitText(thickness, "5", kWindowWait), "slot 1 shows thickness '%s'", e2e::TextOf(thickness).c_str());
    return main;
}

// Save on the registration page: its destination dialog, which must offer `slot` ("#N"),
// or nullptr when it does not show.
HWND OpenDestination(DWORD pid, HWND main, const std::string& slot) {
    e2e::Click(e2e::FindControl(main, IDC_REGISTRATION_SAVE));
    HWND destination = e2e::WaitWindow(pid, kWindowWait, [](HWND w) { return GetDlgItem(w, IDC_DESTINATION_NAME) != nullptr; });
    CHECK(destination != nullptr, "no destination dialog");
    if (!destination) return nullptr;
    Sleep(300);
    const std::string offered = e2e::ComboSelectionText(GetDlgItem(destination, IDC_DESTINATION_SLOT));
    CHECK(offered == slot, "the destination dialog offers slot '%s'", offered.c_str());
    return destination;
}

// Cancel in the destination dialog, and its end.
void CancelDestination(HWND destination) {
    e2e::Press(destination, IDCANCEL);
    CHECK(e2e::WaitUntil(kWindowWait, [destination] { return !IsWindow(destination); }), "the destination dialog stays open");
}

// Slots 1 and 2 hold settings (run_case.sh registered them) and the printer sends no
// details of slot 2. Choosing slot 2 on the registration page and on the call page shows
// the read failure, and each page keeps slot 1 chosen: its values stay on screen, Save's
// destination dialog offers it, and Call calls it (run_case.sh reads which slot the
// printer was called for).
void CustomPaperSilentSlot(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND slots = nullptr, thickness = nullptr;
    HWND main = StartOnSlot1(program, exe, args, slots, thickness);
    if (!main) return;
    const DWORD pid = program.Id();
    const std::string kept = Arg(args, "keptname");
    CHECK(e2e::ComboSelectionText(slots) == "#1 " + kept, "slot list shows '%s'", e2e::ComboSelectionText(slots).c_str());
    ChooseComboIndexLater(slots, 1);
    ExpectLateMessage(pid, args, "text30901", "warning", "registration_slot_unreadable", 60000);
    CHECK(e2e::ComboSelectionText(slots) == "#1 " + kept, "after the failed read the slot list shows '%s'",
          e2e::ComboSelectionText(slots).c_str());
    CHECK(e2e::TextOf(thickness) == "5", "after the failed read the thickness shows '%s'", e2e::TextOf(thickness).c_str());
    HWND feed = e2e::FindControl(main, IDC_REGISTRATION_FEED_VALUE);
    CHECK(feed && e2e::TextOf(feed) == "20", "after the failed read the paper feed shows '%s'",
          feed ? e2e::TextOf(feed).c_str() : "");
    Shot(args, main, "registration_page_after_unreadable_slot");

    // Save acts on the slot shown: the destination dialog starts on it, with its name.
    HWND destination = OpenDestination(pid, main, "#1");
    if (!destination) return;
    CHECK(e2e::ControlText(destination, IDC_DESTINATION_NAME) == kept, "the destination dialog offers the name '%s'",
          e2e::ControlText(destination, IDC_DESTINATION_NAME).c_str());
    CancelDestination(destination);

    // The call page starts on slot 1; slot 2 fails the same way; Call calls slot 1.
    HWND callList = OpenCallPage(main, args);
    if (!callList) return;
    HWND call = GetParent(callList);
    const std::string slot1Thickness = "5 " + Arg(args, "text40011");
    CHECK(WaitText(GetDlgItem(call, IDC_CALL_THICKNESS), slot1Thickness, kWindowWait), "slot 1 shows thickness '%s'",
          e2e::ControlText(call, IDC_CALL_THICKNESS).c_str());
    CHECK(ComboIndex(callList) == 1, "the call page starts on item %d", ComboIndex(callList));
    ChooseComboIndexLater(callList, 2);
    ExpectLateMessage(pid, args, "text40900", "warning", "call_slot_unreadable", 60000);
    CHECK(ComboIndex(callList) == 1, "after the failed read the call page shows item %d", ComboIndex(callList));
    CHECK(e2e::ControlText(call, IDC_CALL_THICKNESS) == slot1Thickness, "after the failed read the thickness shows '%s'",
          e2e::ControlText(call, IDC_CALL_THICKNESS).c_str());
    CHECK(e2e::ControlText(call, IDC_CALL_FEED) == "20 " + Arg(args, "text40012"),
          "after the failed read the paper feed shows '%s'", e2e::ControlText(call, IDC_CALL_FEED).c_str());
    Shot(args, main, "call_page_after_unreadable_slot");
    e2e::Click(GetDlgItem(call, IDC_CALL_BUTTON));
    AnswerYes(pid, args, "text40901", "information", nullptr);
    ExpectLateMessage(pid, args, "text40902", "information", nullptr, 60000);
    CloseProgram(program, main, args);
}

// Slot 2 holds a record the pages do not offer (run_case.sh registered it raw): level
// byte C8, which has no place in the level list, and feed bytes 00 (-101). Both slot
// pages choose it with no message and show it as the printer holds it; registering it
// back as it stands is refused (30904, nothing sent); Call calls it.
void CustomPaperRawSlot(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND slots = nullptr, thickness = nullptr;
    HWND main = StartOnSlot1(program, exe, args, slots, thickness);
    if (!main) return;
    const DWORD pid = program.Id();
    const std::string raw = Arg(args, "rawname");
    ChooseComboIndexLater(slots, 1);
    CHECK(WaitText(thickness, "9", kWindowWait), "slot 2 shows thickness '%s'", e2e::TextOf(thickness).c_str());
    NoMessageWithin(pid, 2000, "choosing slot 2 on the registration page");
    CHECK(e2e::ComboSelectionText(slots) == "#2 " + raw, "slot list shows '%s'", e2e::ComboSelectionText(slots).c_str());
    HWND feed = e2e::FindControl(main, IDC_REGISTRATION_FEED_VALUE);
    CHECK(feed && e2e::TextOf(feed) == "-101", "slot 2's paper feed shows '%s'", feed ? e2e::TextOf(feed).c_str() : "");
    Shot(args, main, "registration_page_raw_slot");

    // Registered back as it stands: refused, nothing sent.
    HWND destination = OpenDestination(pid, main, "#2");
    if (!destination) return;
    e2e::Press(destination, IDOK);
    AnswerYes(pid, args, "text30902", "warning", nullptr);
    ExpectLateMessage(pid, args, "text30904", "warning", "raw_slot_not_registered_back", kWindowWait);
    CancelDestination(destination);

    // The call page: slot 2 chosen with no message, shown as held, and called.
    HWND callList = OpenCallPage(main, args);
    if (!callList) return;
    HWND call = GetParent(callList);
    CHECK(WaitText(GetDlgItem(call, IDC_CALL_THICKNESS), "9 " + Arg(args, "text40011"), kWindowWait),
          "the call page starts on slot 2 with thickness '%s'", e2e::ControlText(call, IDC_CALL_THICKNESS).c_str());
    ChooseComboIndexLater(callList, 1);
    CHECK(WaitText(GetDlgItem(call, IDC_CALL_THICKNESS), "5 " + Arg(args, "text40011"), kWindowWait), "slot 1 shows '%s'",
          e2e::ControlText(call, IDC_CALL_THICKNESS).c_str());
    ChooseComboIndexLater(callList, 2);
    CHECK(WaitText(GetDlgItem(call, IDC_CALL_THICKNESS), "9 " + Arg(args, "text40011"), kWindowWait), "slot 2 shows '%s'",
          e2e::ControlText(call, IDC_CALL_THICKNESS).c_str());
    NoMessageWithin(pid, 2000, "choosing slot 2 on the call page");
    CHECK(ComboIndex(callList) == 2, "the call page shows item %d", ComboIndex(callList));
    CHECK(e2e::ControlText(call, IDC_CALL_FEED) == "-101 " + Arg(args, "text40012"), "slot 2's paper feed shows '%s'",
          e2e::ControlText(call, IDC_CALL_FEED).c_str());
    CHECK(e2e::ControlText(call, IDC_CALL_LEVEL) == Arg(args, "text40130"), "slot 2's level shows '%s'",
          e2e::ControlText(call, IDC_CALL_LEVEL).c_str());
    CHECK(IsWindowEnabled(GetDlgItem(call, IDC_CALL_BUTTON)), "Call disabled on slot 2");
    Shot(args, main, "call_page_raw_slot");
    e2e::Click(GetDlgItem(call, IDC_CALL_BUTTON));
    AnswerYes(pid, args, "text40901", "information", nullptr);
    ExpectLateMessage(pid, args, "text40902", "information", nullptr, 60000);
    CloseProgram(program, main, args);
}

// ---- Sample prints

// PostScript documents the virtual printer kept so far (job-N.ps in its render folder).
int KeptDocuments(const Args& args) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((Arg(args, "renders") + "\\job-*.ps").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        ++count;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return count;
}

// Waits until the printer kept `pages` documents; a message box on the way fails.
void WaitForPrintedPages(DWORD pid, const Args& args, int pages) {
    const ULONGLONG end = GetTickCount64() + 480000;
    while (GetTickCount64() < end && KeptDocuments(args) < pages) {
        for (HWND w : e2e::WindowsOf(pid)) {
            if (!e2e::IsMessageBox(w)) continue;
            CHECK(false, "message while printing: %s", Normalize(e2e::MessageBoxText(w)).c_str());
            e2e::Press(w, IDOK);
            return;
        }
        Sleep(500);
    }
    CHECK(KeptDocuments(args) == pages, "%d documents kept, %d expected", KeptDocuments(args), pages);
}

// Cancel, taken once the dialog is done with its print (it then closes).
void CloseSampleDialog(HWND dialog) {
    e2e::Press(dialog, IDCANCEL);
    CHECK(e2e::WaitUntil(kWindowWait, [dialog] { return !IsWindow(dialog); }), "the sample dialog stays open");
}

HWND WaitSampleDialog(DWORD pid, int probe) {
    return e2e::WaitWindow(pid, kWindowWait, [probe](HWND w) { return GetDlgItem(w, probe) != nullptr && GetDlgItem(w, IDC_SAMPLE_PRINT) != nullptr; });
}

// ---- Custom file page

// Types a path into the system's file dialog that is showing (open or save) and takes it.
void ChooseInFileDialog(DWORD pid, const std::string& path) {
    HWND dialog = e2e::WaitWindow(pid, kWindowWait, [](HWND w) {
        return e2e::ClassOf(w) == "#32770" && !e2e::IsMessageBox(w) && (GetDlgItem(w, 1148) || GetDlgItem(w, 1152));
    });
    CHECK(dialog != nullptr, "no file dialog");
    if (!dialog) return;
    HWND name = GetDlgItem(dialog, 1148) ? GetDlgItem(dialog, 1148) : GetDlgItem(dialog, 1152);  // cmb13 or edt1
    SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    e2e::Press(dialog, IDOK);
    CHECK(e2e::WaitUntil(kWindowWait, [dialog] { return Gone(dialog); }), "the file dialog stays");
}

// Shows the tab through the tab control itself, as a click on the tab would.
void ShowFileTab(HWND main, int tab) {
    HWND tabs = e2e::FindControl(main, IDC_CUSTOM_FILE_TABS);
    CHECK(tabs != nullptr, "no tab control");
    if (tabs) SendMessageA(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>(tab), 0);
    Sleep(500);
}

std::string EditText(HWND main, int id) {
    HWND control = e2e::FindControl(main, id);
    return control ? e2e::TextOf(control) : std::string("(no control)");
}

// A setting edited on the page and saved through the save dialog into a new file; the
// thickness pattern reaches the printer.
void CustomFileSave(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_CUSTOM_FILE, IDC_CUSTOM_FILE_BROWSE);
    if (!main) return;
    Sleep(1000);
    TypeInto(main, IDC_CUSTOM_FILE_THICKNESS, "4");
    TypeInto(main, IDC_CUSTOM_FILE_DENSITY_VALUE, "-12");
    TypeInto(main, IDC_CUSTOM_FILE_FEED_VALUE, "25");
    TypeInto(main, IDC_CUSTOM_FILE_DRYING_VALUE, "3");
    Sleep(300);
    CHECK(EditText(main, IDC_CUSTOM_FILE_DENSITY_VALUE) == "-12", "density '%s'", EditText(main, IDC_CUSTOM_FILE_DENSITY_VALUE).c_str());
    Shot(args, main, "custom_file_adjust_tab");
    ShowFileTab(main, 1);
    CHECK(e2e::FindControl(main, IDC_CUSTOM_FILE_CUT_LIST) != nullptr, "the paper handling tab does not show");
    CHECK(e2e::FindControl(main, IDC_CUSTOM_FILE_DENSITY_VALUE) == nullptr, "the adjustment tab still shows");
    Shot(args, main, "custom_file_handling_tab");
    ShowFileTab(main, 0);

    e2e::Click(e2e::FindControl(main, IDC_CUSTOM_FILE_THICKNESS_PATTERN));
    ExpectMessage(program.Id(), args, "text50904", "information", nullptr);

    e2e::Click(e2e::FindControl(main, IDC_CUSTOM_FILE_SAVE));
    HWND save = e2e::WaitWindow(program.Id(), kWindowWait, [](HWND w) { return GetDlgItem(w, IDC_SAVE_CUSTOM_FILE_NAME) != nullptr; });
    CHECK(save != nullptr, "no save dialog");
    if (!save) return;
    CHECK(e2e::TextOf(save) == Arg(args, "text50600"), "save dialog caption '%s'", e2e::TextOf(save).c_str());
    CHECK(!IsWindowEnabled(GetDlgItem(save, IDOK)), "OK enabled without a file");
    SendMessageA(GetDlgItem(save, IDC_SAVE_CUSTOM_FILE_NAME), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Shop Gloss"));
    e2e::Click(GetDlgItem(save, IDC_SAVE_CUSTOM_FILE_BROWSE));
    ChooseInFileDialog(program.Id(), Arg(args, "file"));
    Sleep(500);
    CHECK(e2e::ControlText(save, IDC_SAVE_CUSTOM_FILE_FILE_NAME) == "Shop.CPX", "file name '%s'",
          e2e::ControlText(save, IDC_SAVE_CUSTOM_FILE_FILE_NAME).c_str());
    CHECK(IsWindowEnabled(GetDlgItem(save, IDOK)), "OK disabled with a file and a name");
    Shot(args, save, "custom_file_save_dialog");
    e2e::Press(save, IDOK);
    const ULONGLONG end = GetTickCount64() + kWindowWait;
    while (IsWindow(save) && GetTickCount64() < end) Sleep(100);
    CHECK(!IsWindow(save), "the save dialog stays");
    // Saved into another file than the one open (none): the page starts a new setting.
    CHECK(EditText(main, IDC_CUSTOM_FILE_DENSITY_VALUE) == "0", "density after saving '%s'",
          EditText(main, IDC_CUSTOM_FILE_DENSITY_VALUE).c_str());
    CloseProgram(program, main, args);
}

// The file, edited by another program, opened again: its settings listed with their
// marks, the edited values shown.
void CustomFileReopen(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_CUSTOM_FILE, IDC_CUSTOM_FILE_BROWSE);
    if (!main) return;
    Sleep(1000);
    e2e::Click(e2e::FindControl(main, IDC_CUSTOM_FILE_BROWSE));
    ChooseInFileDialog(program.Id(), Arg(args, "file"));
    e2e::WaitUntil(kWindowWait, [main] { return EditText(main, IDC_CUSTOM_FILE_FILE_NAME) == "Shop.CPX"; });
    CHECK(EditText(main, IDC_CUSTOM_FILE_FILE_NAME) == "Shop.CPX", "file name '%s'", EditText(main, IDC_CUSTOM_FILE_FILE_NAME).c_str());
    HWND names = e2e::FindControl(main, IDC_CUSTOM_FILE_NAME_LIST);
    const auto items = e2e::ComboItems(names);
    std::string listed;
    for (const auto& item : items) listed += "[" + item + "]";
    CHECK(listed == "[" + Arg(args, "text50110") + "][Shop Gloss][Other Ink]", "listed %s", listed.c_str());
    if (items.size() == 3) {
        const auto mark = [&](int item) {
            return (static_cast<DWORD>(SendMessageA(names, CB_GETITEMDATA, static_cast<WPARAM>(item), 0)) >> 31) != 0;
        };
        CHECK(!mark(1) && mark(2), "marks: Shop Gloss %d, Other Ink %d", mark(1), mark(2));
    }
    CHECK(e2e::ChooseComboItem(names, "Shop Gloss"), "cannot choose Shop Gloss");
    Sleep(500);
    CHECK(EditText(main, IDC_CUSTOM_FILE_DENSITY_VALUE) == "33", "density '%s'", EditText(main, IDC_CUSTOM_FILE_DENSITY_VALUE).c_str());
    CHECK(EditText(main, IDC_CUSTOM_FILE_FEED_VALUE) == "-40", "feed '%s'", EditText(main, IDC_CUSTOM_FILE_FEED_VALUE).c_str());
    CHECK(EditText(main, IDC_CUSTOM_FILE_DRYING_VALUE) == "3", "drying '%s'", EditText(main, IDC_CUSTOM_FILE_DRYING_VALUE).c_str());
    CHECK(EditText(main, IDC_CUSTOM_FILE_THICKNESS) == "4", "thickness '%s'", EditText(main, IDC_CUSTOM_FILE_THICKNESS).c_str());
    Shot(args, main, "custom_file_reopened");
    // The grey setting cannot be taken.
    CHECK(e2e::ChooseComboItem(names, "Other Ink"), "cannot choose Other Ink");
    Sleep(500);
    CHECK(e2e::ComboSelectionText(names) == "Shop Gloss", "selected '%s'", e2e::ComboSelectionText(names).c_str());
    // The sample dialogs only this page opens: print quality (looked at), colour density
    // (one page printed with the setting's own density).
    for (const int button : {IDC_CUSTOM_FILE_QUALITY_DETAIL, IDC_CUSTOM_FILE_DENSITY_DETAIL}) {
        HWND detail = e2e::FindControl(main, button);
        CHECK(detail && IsWindowEnabled(detail), "Detail button %d is not there or not enabled", button);
        if (!detail || !IsWindowEnabled(detail)) break;
        PostMessageA(GetParent(detail), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(detail));
        const int probe = button == IDC_CUSTOM_FILE_QUALITY_DETAIL ? IDC_SAMPLE_QUALITY_MODE1 : IDC_SAMPLE_DENSITY_SLIDER;
        HWND dialog = WaitSampleDialog(program.Id(), probe);
        CHECK(dialog != nullptr, "no sample dialog after Detail button %d", button);
        if (!dialog) break;
        Sleep(800);
        if (button == IDC_CUSTOM_FILE_QUALITY_DETAIL) {
            Shot(args, dialog, "sample_quality_dialog");
        } else {
            CHECK(e2e::ControlText(dialog, IDC_SAMPLE_DENSITY_VALUE) == "0", "density sample starts at '%s'",
                  e2e::ControlText(dialog, IDC_SAMPLE_DENSITY_VALUE).c_str());
            SetWindowTextA(GetDlgItem(dialog, IDC_SAMPLE_DENSITY_VALUE), "-12");
            Sleep(300);
            Shot(args, dialog, "sample_density_dialog");
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAMPLE_PRINT, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SAMPLE_PRINT)));
            WaitForPrintedPages(program.Id(), args, 1);
        }
        CloseSampleDialog(dialog);
    }
    CloseProgram(program, main, args);
}

}  // namespace

// The paper feed sample from the registration page: -70..70 prints five pages.
void SampleFeed(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_REGISTRATION, IDC_REGISTRATION_MEDIA_DETAIL);
    if (!main) return;
    HWND detail = e2e::FindControl(main, IDC_REGISTRATION_FEED_DETAIL);
    CHECK(detail && IsWindowEnabled(detail), "the paper feed Detail button is not there or not enabled");
    if (!detail) return;
    PostMessageA(GetParent(detail), WM_COMMAND, MAKEWPARAM(IDC_REGISTRATION_FEED_DETAIL, BN_CLICKED), reinterpret_cast<LPARAM>(detail));
    HWND dialog = WaitSampleDialog(program.Id(), IDC_SAMPLE_FEED_LOWER);
    CHECK(dialog != nullptr, "no paper feed sample dialog");
    if (!dialog) return;
    Sleep(800);
    Shot(args, dialog, "sample_feed_dialog");
    CHECK(e2e::ControlText(dialog, IDC_SAMPLE_FEED_POINTS) == "-70, -35, 0, 35, 70", "points '%s'",
          e2e::ControlText(dialog, IDC_SAMPLE_FEED_POINTS).c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAMPLE_PRINT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SAMPLE_PRINT)));
    WaitForPrintedPages(program.Id(), args, 5);
    CloseSampleDialog(dialog);
    CloseProgram(program, main, args);
}

// The media type sample from the registration page: two checked media print two pages.
void SampleMedia(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_REGISTRATION, IDC_REGISTRATION_MEDIA_DETAIL);
    if (!main) return;
    HWND detail = e2e::FindControl(main, IDC_REGISTRATION_MEDIA_DETAIL);
    CHECK(IsWindowEnabled(detail), "the media type Detail button is not enabled");
    PostMessageA(GetParent(detail), WM_COMMAND, MAKEWPARAM(IDC_REGISTRATION_MEDIA_DETAIL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(detail));
    HWND dialog = WaitSampleDialog(program.Id(), IDC_SAMPLE_MEDIA_LIST);
    CHECK(dialog != nullptr, "no media type sample dialog");
    if (!dialog) return;
    Sleep(800);
    HWND list = GetDlgItem(dialog, IDC_SAMPLE_MEDIA_LIST);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    CHECK(count >= 2, "%d media types listed", count);
    CHECK(!IsWindowEnabled(GetDlgItem(dialog, IDC_SAMPLE_PRINT)), "Sample Print enabled with nothing checked");
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // A press on the check box of the first two items.
    for (int i = 0; i < 2 && i < count; ++i) {
        const LPARAM at = MAKELPARAM(5, i * height + height / 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
    }
    Sleep(500);
    CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_SAMPLE_PRINT)), "Sample Print stays disabled with two checked");
    Shot(args, dialog, "sample_media_dialog");
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SAMPLE_PRINT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_SAMPLE_PRINT)));
    WaitForPrintedPages(program.Id(), args, 2);
    CloseSampleDialog(dialog);
    CloseProgram(program, main, args);
}

// The paper feed sample of the custom file page: a range of five values, then Preview.
// The five pages are stepped through with Next, each with its number and its caption;
// nothing is printed (run_case.sh asks the printer).
void SamplePreview(const std::string& exe, const Args& args) {
    e2e::Program program;
    HWND main = StartOnPage(program, exe, args, IDC_MENU_OPEN_CUSTOM_FILE, IDC_CUSTOM_FILE_BROWSE);
    if (!main) return;
    Sleep(1000);
    HWND detail = e2e::FindControl(main, IDC_CUSTOM_FILE_FEED_DETAIL);
    CHECK(detail && IsWindowEnabled(detail), "the paper feed Detail button is not there or not enabled");
    if (!detail || !IsWindowEnabled(detail)) return;
    e2e::Click(detail);
    HWND dialog = WaitSampleDialog(program.Id(), IDC_SAMPLE_FEED_LOWER);
    CHECK(dialog != nullptr, "no paper feed sample dialog");
    if (!dialog) return;
    Sleep(800);
    // Typed, then Enter takes both numbers.
    e2e::TypeInto(dialog, IDC_SAMPLE_FEED_LOWER, "-20");
    e2e::TypeInto(dialog, IDC_SAMPLE_FEED_UPPER, "20");
    e2e::Press(dialog, IDOK);
    const int values[] = {-20, -10, 0, 10, 20};
    CHECK(WaitText(GetDlgItem(dialog, IDC_SAMPLE_FEED_POINTS), "-20, -10, 0, 10, 20", kWindowWait), "points '%s'",
          e2e::ControlText(dialog, IDC_SAMPLE_FEED_POINTS).c_str());
    CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_SAMPLE_PREVIEW)), "Preview is not enabled");
    Shot(args, dialog, "sample_feed_dialog_range");
    e2e::Press(dialog, IDC_SAMPLE_PREVIEW);
    HWND preview = e2e::WaitWindow(program.Id(), kWindowWait,
                                   [](HWND w) { return GetDlgItem(w, IDC_PREVIEW_NEXT) != nullptr; });
    CHECK(preview != nullptr, "no preview window");
    if (!preview) return;
    CHECK(e2e::TextOf(preview) == Arg(args, "text50700"), "preview caption '%s'", e2e::TextOf(preview).c_str());
    const int pages = static_cast<int>(sizeof values / sizeof values[0]);
    for (int page = 1; page <= pages; ++page) {
        std::string number = Arg(args, "text50701");
        number.replace(number.find("%1"), 2, std::to_string(page));
        number.replace(number.find("%2"), 2, std::to_string(pages));
        CHECK(WaitText(GetDlgItem(preview, IDC_PREVIEW_PAGE_NUMBER), number, kWindowWait), "page %d shows '%s'", page,
              e2e::ControlText(preview, IDC_PREVIEW_PAGE_NUMBER).c_str());
        const std::string line = Arg(args, "text30009") + "=" + std::to_string(values[page - 1]) + ",";
        CHECK(e2e::ControlText(preview, IDC_PREVIEW_TRIED) == line, "page %d names '%s', not '%s'", page,
              e2e::ControlText(preview, IDC_PREVIEW_TRIED).c_str(), line.c_str());
        const std::string caption = e2e::ControlText(preview, IDC_PREVIEW_CAPTION);
        CHECK(caption.find(line) != std::string::npos, "page %d's caption '%s' lacks '%s'", page, caption.c_str(),
              line.c_str());
        CHECK(IsWindowEnabled(GetDlgItem(preview, IDC_PREVIEW_PREVIOUS)) == (page > 1),
              "Previous enabled wrongly on page %d", page);
        CHECK(IsWindowEnabled(GetDlgItem(preview, IDC_PREVIEW_NEXT)) == (page < pages),
              "Next enabled wrongly on page %d", page);
        Sleep(300);
        if (page == 1) Shot(args, preview, "sample_preview_first_page");
        if (page == pages) Shot(args, preview, "sample_preview_last_page");
        if (page < pages) e2e::Press(preview, IDC_PREVIEW_NEXT);
    }
    // And back one page.
    e2e::Press(preview, IDC_PREVIEW_PREVIOUS);
    std::string fourth = Arg(args, "text50701");
    fourth.replace(fourth.find("%1"), 2, std::to_string(pages - 1));
    fourth.replace(fourth.find("%2"), 2, std::to_string(pages));
    CHECK(WaitText(GetDlgItem(preview, IDC_PREVIEW_PAGE_NUMBER), fourth, kWindowWait), "back shows '%s'",
          e2e::ControlText(preview, IDC_PREVIEW_PAGE_NUMBER).c_str());
    for (HWND w : e2e::WindowsOf(program.Id()))
        CHECK(!e2e::IsMessageBox(w), "message during the preview: %s", Normalize(e2e::MessageBoxText(w)).c_str());
    e2e::Press(preview, IDCANCEL);
    CHECK(e2e::WaitUntil(kWindowWait, [preview] { return !IsWindow(preview); }), "the preview stays");
    CloseSampleDialog(dialog);
    CloseProgram(program, main, args);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: e2e_driver <case> <program.exe> [key=value ...]\n");
        return 2;
    }
    const std::string name = argv[1];
    // Stands in for the program that opens documents: writes down the file it was given.
    if (name == "record-open") {
        if (argc < 4) return 2;
        FILE* record = std::fopen(argv[2], "ab");
        if (!record) return 1;
        std::fprintf(record, "%s\n", argv[3]);
        std::fclose(record);
        return 0;
    }
    // Loads a library by its bare name from a working folder, as a program that trusts the
    // ordinary search order would: the planted-library case shows with it that its
    // planted copies are where such a program finds them.
    if (name == "load-library") {
        if (argc < 4 || !SetCurrentDirectoryA(argv[2])) return 2;
        HMODULE library = LoadLibraryA(argv[3]);
        std::printf("%s from %s: %s\n", argv[3], argv[2], library ? "loaded" : "not found");
        if (library) FreeLibrary(library);
        return library ? 0 : 1;
    }
    const std::string exe = argv[2];
    Args args;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals != std::string::npos) args[arg.substr(0, equals)] = arg.substr(equals + 1);
    }
    const std::map<std::string, std::function<void()>> cases = {
        {"missing-file", [&] { MissingFile(exe, args); }},
        {"starts-and-closes", [&] { StartsAndCloses(exe, args); }},
        {"second-instance", [&] { SecondInstance(exe, args); }},
        {"menu-page", [&] { MenuPage(exe, args); }},
        {"cleaning", [&] { Cleaning(exe, args); }},
        {"cleaning-refused", [&] { CleaningRefused(exe, args); }},
        {"lock-beside-console", [&] { LockBesideConsole(exe, args); }},
        {"nozzle-check-waits", [&] { NozzleCheckWaits(exe, args); }},
        {"selection-refused", [&] { SelectionRefused(exe, args); }},
        {"remembered-printer", [&] { Remembered(exe, args); }},
        {"status-job-window", [&] { StatusJobWindow(exe, args); }},
        {"status-print-requests", [&] { StatusPrintRequests(exe, args); }},
        {"status-levels", [&] { StatusLevels(exe, args); }},
        {"firmware-files", [&] { FirmwareFiles(exe, args); }},
        {"firmware-update", [&] { FirmwareUpdate(exe, args, true); }},
        {"firmware-not-back", [&] { FirmwareUpdate(exe, args, false); }},
        {"auto-adjust", [&] { AutoAdjust(exe, args); }},
        {"auto-adjust-cancel", [&] { AutoAdjustCancel(exe, args); }},
        {"alignment", [&] { Alignment(exe, args); }},
        {"alignment-close", [&] { AlignmentClose(exe, args); }},
        {"uni-alignment", [&] { UniAlignment(exe, args); }},
        {"bench-wait", [&] { BenchWait(exe, args); }},
        {"bench-firmware-pause", [&] { BenchFirmwarePause(exe, args); }},
        {"help-buttons", [&] { HelpButtons(exe, args); }},
        {"custom-paper", [&] { CustomPaper(exe, args); }},
        {"custom-paper-silent-slot", [&] { CustomPaperSilentSlot(exe, args); }},
        {"custom-paper-raw-slot", [&] { CustomPaperRawSlot(exe, args); }},
        {"status-without-block", [&] { StatusWithoutBlock(exe, args); }},
        {"custom-file-save", [&] { CustomFileSave(exe, args); }},
        {"custom-file-reopen", [&] { CustomFileReopen(exe, args); }},
        {"sample-feed", [&] { SampleFeed(exe, args); }},
        {"sample-media", [&] { SampleMedia(exe, args); }},
        {"sample-preview", [&] { SamplePreview(exe, args); }},
        // The fault matrix: its own table and verdicts (fault_matrix.cpp).
        {"fault-matrix", [&] { g_failures += fault_matrix::Run(exe, args); }},
        // Figures for tools/bench.sh (bench_cases.cpp).
        {"bench-startup", [&] { g_failures += bench_cases::StartUp(exe, args); }},
        {"bench-walk", [&] { g_failures += bench_cases::Walk(exe, args); }},
    };
    auto found = cases.find(name);
    if (found == cases.end()) {
        std::printf("unknown case %s\n", name.c_str());
        return 2;
    }
    found->second();
    std::printf("%s %s\n", g_failures ? "FAIL" : "PASS", name.c_str());
    return g_failures ? 1 : 0;
}
