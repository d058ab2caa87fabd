// Holds an installed file in use, as a scheduled Trelwick2c.exe or a program that loaded a
// library does, for the installer tests:
//   installer_hold FILE READY-FILE
// A program (.exe) is started suspended: a process of that image that runs none of its
// code. A library is mapped as an image without running its code. Then READY-FILE is
// written; the file is held until READY-FILE is deleted (or this program is ended, which
// ends the suspended process with it), and the process is ended before this one returns.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: installer_hold FILE READY-FILE\n");
        return 2;
    }
    const std::wstring file = argv[1];
    const bool program = file.size() > 4 && _wcsicmp(file.c_str() + file.size() - 4, L".exe") == 0;
    HANDLE child = nullptr;
    if (program) {
        // The process goes with this one however this one ends.
        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        std::wstring command = L"\"" + file + L"\"";
        if (!CreateProcessW(file.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                            &startup, &process)) {
            std::fprintf(stderr, "installer_hold: the program cannot be started (error %lu)\n", GetLastError());
            return 1;
        }
        if (job) AssignProcessToJobObject(job, process.hProcess);
        CloseHandle(process.hThread);
        child = process.hProcess;
    } else if (!LoadLibraryExW(file.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)) {
        std::fprintf(stderr, "installer_hold: the library cannot be loaded (error %lu)\n", GetLastError());
        return 1;
    }
    HANDLE ready = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "installer_hold: the ready file cannot be written (error %lu)\n", GetLastError());
        if (child) TerminateProcess(child, 1);
        return 1;
    }
    CloseHandle(ready);
    while (GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES) Sleep(100);
    if (child) {
        TerminateProcess(child, 0);
        WaitForSingleObject(child, INFINITE);
    }
    return 0;
}
