// A library an attacker would plant as QLAPI.DLL or QSSET32.DLL in the working directory
// or on PATH: when any process loads it, it leaves a mark file (TRELWICK_PLANT_MARK).
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    char mark[MAX_PATH] = {};
    if (GetEnvironmentVariableA("TRELWICK_PLANT_MARK", mark, sizeof mark) == 0) return TRUE;
    HANDLE file = CreateFileA(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char name[MAX_PATH] = {};
        DWORD written = 0;
        GetModuleFileNameA(nullptr, name, sizeof name);
        WriteFile(file, name, lstrlenA(name), &written, nullptr);
        CloseHandle(file);
    }
    return TRUE;
}

// The link library's first entry, so a program that binds it would also call it.
extern "C" __declspec(dllexport) int QLInitialize() { return 0; }
