// End-to-end driver: runs one case against Trelwick2.exe under Wine and prints
// "PASS <case>" or "FAIL <case>: <why>" lines; exits 0 only when every check passed.
//
//   e2e_driver.exe <case> <program.exe> [key=value ...]
//
// Expected texts come from the caller (read from the installed settings files), so the
// driver judges what the user sees, not what the program's own code computes.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "WinDriver.h"

namespace {

using Args = std::map<std::string, std::string>;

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

constexpr DWORD kWindowWait = 20000;
const char* const kBuiltInMessage = "The necessary file cannot be found. Install the program again.";

std::string Arg(const Args& args, const std::string& key) {
    auto found = args.find(key);
    return found == args.end() ? std::string() : found->second;
}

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
                           [](HWND w) { return !e2e::IsMessageBox(w) && GetDlgItem(w, 1000) != nullptr; });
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
    Sleep(1500);
    CHECK(!program.WaitExit(0) && IsWindow(main) && IsWindowVisible(main), "Cancel closed the window");

    PostMessageA(main, WM_CLOSE, 0, 0);
    box = WaitMessageBox(program.Id());
    CHECK(box != nullptr, "no second close question");
    if (!box) return;
    e2e::Press(box, IDOK);
    CHECK(program.WaitExit(10000), "still running after OK");
    CHECK(program.ExitCode() == 0, "exit code %lu", program.ExitCode());
}

// The program starts and shows its main window (review mode needs no required files).
void StartsAndCloses(const std::string& exe, const Args& args) {
    e2e::Program program;
    CHECK(e2e::Start(program, exe), "cannot start %s", exe.c_str());
    HWND main = WaitMainWindow(program.Id());
    CHECK(main != nullptr, "no main window");
    if (!main) return;
    Sleep(500);
    Shot(args, main, "main_window");
    CHECK(e2e::TextOf(main).rfind(Arg(args, "caption"), 0) == 0, "caption '%s'", e2e::TextOf(main).c_str());
    for (HWND w : e2e::WindowsOf(program.Id()))
        CHECK(!e2e::IsMessageBox(w), "unexpected message '%s'", e2e::MessageBoxText(w).c_str());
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
    Sleep(500);
    CHECK(GetForegroundWindow() != box, "the dialog is already in front");

    e2e::Program second;
    CHECK(e2e::Start(second, exe), "cannot start the second copy");
    bool sawWindow = false;
    const ULONGLONG end = GetTickCount64() + 15000;
    while (!second.WaitExit(50) && GetTickCount64() < end) {
        if (!e2e::WindowsOf(second.Id()).empty()) sawWindow = true;
    }
    CHECK(second.WaitExit(0), "the second copy did not end");
    CHECK(!sawWindow, "the second copy showed a window");
    Sleep(300);
    CHECK(GetForegroundWindow() == box, "the first copy's dialog is not in front");
    Shot(args, box, "second_copy_front");
    DestroyWindow(other);

    e2e::Press(box, IDOK);
    CHECK(first.WaitExit(10000), "the first copy did not end");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: e2e_driver <case> <program.exe> [key=value ...]\n");
        return 2;
    }
    const std::string name = argv[1];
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
