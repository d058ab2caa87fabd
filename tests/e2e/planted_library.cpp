// A library an attacker would plant as QLAPI.DLL or QSSET32.DLL in the working directory
// or on PATH: when any process loads it, it adds a line to a mark file
// (TRELWICK_PLANT_MARK): "<program> loaded <this library's path>".
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char mark[MAX_PATH] = {};
    if (GetEnvironmentVariableA("TRELWICK_PLANT_MARK", mark, sizeof mark) == 0) return TRUE;
    HANDLE file = CreateFileA(mark, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char program[MAX_PATH] = {}, library[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, program, sizeof program);
        GetModuleFileNameA(self, library, sizeof library);
        char line[3 * MAX_PATH];
        const int length = wsprintfA(line, "%s loaded %s\r\n", program, library);
        DWORD written = 0;
        WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
        CloseHandle(file);
    }
    return TRUE;
}

// The link library's first entry, so a program that binds it would also call it.
extern "C" __declspec(dllexport) int QLInitialize() { return 0; }
