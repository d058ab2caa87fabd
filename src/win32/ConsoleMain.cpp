// Trelwick2c.exe: the console program's entry point. Everything else is ConsoleApp's;
// here the command line and the output meet the system: arguments as the user typed
// them (in Unicode), text to a console window in Unicode, to a file or pipe as bytes.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/ConsoleApp.h"
#include "console/ConsoleArgs.h"
#include "win32/ThreadTaskRunner.h"
#include "win32/Win32Platform.h"
#include "win32/Win32Text.h"

namespace {

// An argument in the system code page; nothing when that code page cannot hold it (no
// character may be replaced by another that merely looks alike).
std::optional<std::string> ToSystemCodePage(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int count = static_cast<int>(wide.size());
    const bool utf8 = GetACP() == CP_UTF8;  // takes every character, and no flags
    BOOL replaced = FALSE;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int bytes = WideCharToMultiByte(CP_ACP, flags, wide.data(), count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, flags, wide.data(), count, text.data(), bytes, nullptr, utf8 ? nullptr : &replaced);
    if (replaced) return std::nullopt;
    return text;
}

std::string ToUtf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int count = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, text.data(), bytes, nullptr, nullptr);
    return text;
}

// Writes the text (of the code page given) to a standard handle: to a console window as
// Unicode, so that every name reads right whatever the console's own code page; to a
// file or pipe as the bytes they are. True when it all went out, or there is no handle
// to write to (a program started without standard output).
bool WriteStandard(DWORD which, const std::string& text, unsigned codePage) {
    HANDLE handle = GetStdHandle(which);
    if (text.empty() || handle == nullptr || handle == INVALID_HANDLE_VALUE) return true;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = trelwick::win32::ToWide(text, codePage);
        for (std::size_t at = 0; at < wide.size();) {
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            DWORD written = 0;
            if (!WriteConsoleW(handle, wide.data() + at, piece, &written, nullptr) || written == 0) return false;
            at += written;
        }
        return true;
    }
    for (std::size_t at = 0; at < text.size();) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + at, piece, &written, nullptr) || written == 0) return false;
        at += written;
    }
    return true;
}

}  // namespace

int main() {
    // The same library rules as the window program: the program's folder and the system
    // folder only, never the working directory or PATH.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryA("");
    trelwick::win32::InstallSystemText();

    // The arguments as typed; one the system code page cannot hold is refused here, as no
    // printer name of the link library could be it.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) {
        const std::optional<std::string> argument = ToSystemCodePage(wide[i]);
        if (!argument) {
            const std::string message = "Trelwick2c: " + trelwick::NotInCodePageMessage(ToUtf8(wide[i])) + "\n";
            LocalFree(wide);
            WriteStandard(STD_ERROR_HANDLE, message, CP_UTF8);
            return trelwick::ConsoleApp::kBadArguments;
        }
        arguments.push_back(*argument);
    }
    if (wide) LocalFree(wide);

    trelwick::win32::Win32Platform platform(GetModuleHandleA(nullptr));
    trelwick::win32::ThreadTaskRunner runner;
    trelwick::ConsoleApp app(platform.Get(), runner);
    const trelwick::ConsoleRun run = app.Run(arguments);
    int code = run.exitCode;
    if (!WriteStandard(STD_OUTPUT_HANDLE, run.out, run.outIsUtf8 ? CP_UTF8 : CP_ACP)) {
        code = trelwick::ConsoleApp::kCannotRun;
        WriteStandard(STD_ERROR_HANDLE, "Trelwick2c: the output could not be written\n", CP_ACP);
        platform.Get().log.Write("console: the output could not be written");
    }
    WriteStandard(STD_ERROR_HANDLE, run.err, CP_ACP);
    // A printer's thread still blocked in a library call is not waited for: everything
    // this run reports is written (the output above, the history and the log directly to
    // their files), and the process ends here without running anything on its way out
    // that such a thread might hold.
    if (runner.HasUnfinished()) TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    return code;
}
