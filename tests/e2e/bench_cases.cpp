// Benchmark cases of the end-to-end driver, for tools/bench.sh (not tests: they print
// figures and judge nothing but that the program got where it should).
//   bench-startup <exe> [menu=1]: milliseconds from process creation to the first visible
//       window (menu=1: to the menu page with its printer list); the program is closed.
//   bench-walk <exe> printer=... marker=... done=... [rounds=N]: chooses the printer, opens
//       the first page and then every page through the selector, N rounds (at least and by
//       default 2), timing each activation; then
//       writes the marker file and keeps the program open until the done file appears,
//       so that the script can read the process's peak memory.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchCases.h"
#include "WinDriver.h"
#include "resources/CleaningPageIds.h"
#include "resources/MainWindowIds.h"
#include "resources/MenuPageIds.h"

namespace bench_cases {
namespace {

using e2e::Arg;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Close(e2e::Program& program, HWND main) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    // The program asks before it closes; a bare window just goes.
    if (HWND box = e2e::WaitWindow(program.Id(), 3000, [](HWND w) { return e2e::IsMessageBox(w); }))
        e2e::Press(box, IDOK);
    if (!program.WaitExit(15000)) TerminateProcess(program.info.hProcess, 1);
}

}  // namespace

int StartUp(const std::string& exe, const Args& args) {
    const bool menu = Arg(args, "menu") == "1";
    e2e::Program program;
    const ULONGLONG started = GetTickCount64();
    if (!e2e::Start(program, exe)) {
        std::printf("cannot start %s\n", exe.c_str());
        return 1;
    }
    HWND shown = nullptr;
    const ULONGLONG end = started + 30000;
    while (!shown && GetTickCount64() < end) {
        for (HWND w : e2e::WindowsOf(program.Id())) {
            if (!menu || (GetDlgItem(w, IDC_PAGE_SELECTOR) && e2e::FindControl(w, IDC_MENU_PRINTER_COMBO))) shown = w;
        }
        if (!shown) Sleep(5);
    }
    const ULONGLONG took = GetTickCount64() - started;
    if (!shown) {
        std::printf("no window within 30 s\n");
        TerminateProcess(program.info.hProcess, 1);
        return 1;
    }
    std::printf("startup %llu ms\n", took);
    Sleep(300);
    Close(program, shown);
    return 0;
}

int Walk(const std::string& exe, const Args& args) {
    e2e::Program program;
    if (!e2e::Start(program, exe)) return 1;
    HWND main = e2e::WaitWindow(program.Id(), 30000, [](HWND w) {
        return GetDlgItem(w, IDC_PAGE_SELECTOR) && e2e::FindControl(w, IDC_MENU_PRINTER_COMBO);
    });
    if (!main) {
        std::printf("no menu page\n");
        return 1;
    }
    Sleep(500);
    if (!e2e::ChooseComboItem(e2e::FindControl(main, IDC_MENU_PRINTER_COMBO), Arg(args, "printer"))) {
        std::printf("no printer %s\n", Arg(args, "printer").c_str());
        return 1;
    }
    e2e::Click(e2e::FindControl(main, IDC_MENU_OPEN_CLEANING));
    if (!e2e::WaitWindow(program.Id(), 20000, [main](HWND) { return e2e::FindControl(main, IDC_CLEANING_NOZZLE_CHECK) != nullptr; })) {
        std::printf("the first page did not show\n");
        return 1;
    }
    HWND selector = GetDlgItem(main, IDC_PAGE_SELECTOR);
    const auto pages = e2e::ComboItems(selector);
    int failures = 0;
    // Round after round (rounds=N, at least 2): the first round is the first visit to each
    // page, the rest the activation a user meets after it.
    const int rounds = std::max(2, std::atoi(Arg(args, "rounds").c_str()));
    for (int round = 1; round <= rounds; ++round) {
        for (std::size_t i = 1; i < pages.size(); ++i) {
            LARGE_INTEGER frequency, t0, t1;
            QueryPerformanceFrequency(&frequency);
            SendMessageA(selector, CB_SETCURSEL, i, 0);
            QueryPerformanceCounter(&t0);
            // Sent, not posted: it returns once the page change is done.
            DWORD_PTR result = 0;
            const LRESULT done = SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(IDC_PAGE_SELECTOR, CBN_SELCHANGE),
                                                     reinterpret_cast<LPARAM>(selector), SMTO_NORMAL, 30000, &result);
            QueryPerformanceCounter(&t1);
            const double ms = double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(frequency.QuadPart);
            const bool box = e2e::WaitWindow(program.Id(), 300, [](HWND w) { return e2e::IsMessageBox(w); }) != nullptr;
            std::printf("activation round %d|%s|%.1f|%s\n", round, pages[i].c_str(), ms,
                        !done ? "timed out" : box ? "a message showed" : "ok");
            if (!done || box) ++failures;
            for (HWND w : e2e::WindowsOf(program.Id()))
                if (e2e::IsMessageBox(w)) e2e::Press(w, IDOK);
            Sleep(300);
        }
    }
    std::fflush(stdout);
    if (FILE* marker = std::fopen(Arg(args, "marker").c_str(), "w")) std::fclose(marker);
    for (int i = 0; i < 600 && !Exists(Arg(args, "done")); ++i) Sleep(100);
    Close(program, main);
    return failures;
}

}  // namespace bench_cases
