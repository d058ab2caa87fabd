// Trelwick2c.exe: the console program's entry point. Everything else is ConsoleApp's.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/MultiByte.h"
#include "console/ConsoleApp.h"
#include "win32/ThreadTaskRunner.h"
#include "win32/Win32Platform.h"

namespace {

bool SystemLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

// The system code page's text as UTF-8, through UTF-16.
std::string SystemToUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring buffer(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, buffer.data(), wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer.data(), wide, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

void WriteAll(std::FILE* stream, const std::string& text) {
    // Line feeds as they are: the metrics format and JSON readers want them plain.
    _setmode(_fileno(stream), _O_BINARY);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    // The same library rules as the window program: the program's folder and the system
    // folder only, never the working directory or PATH.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryA("");

    trelwick::SetLeadByteTest(&SystemLeadByte);
    trelwick::SetUtf8Conversion(&SystemToUtf8);

    trelwick::win32::Win32Platform platform(GetModuleHandleA(nullptr));
    trelwick::win32::ThreadTaskRunner runner;
    trelwick::ConsoleApp app(platform.Get(), runner);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string out, err;
    const int code = app.Run(arguments, out, err);
    WriteAll(stdout, out);
    WriteAll(stderr, err);
    return code;
}
