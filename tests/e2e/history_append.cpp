// Appends to the maintenance history and the program log as the window and console
// programs do (the same code, on the real Windows functions), so that a script can run
// several copies at once across the files' rotation sizes; and reads a history file as the
// status page does, telling its peak memory.
//
//   history_append.exe append FOLDER TAG COUNT GO-FILE
//       waits for GO-FILE to exist, then appends COUNT records (printer TAG, result
//       "rN") to FOLDER's history and COUNT lines ("TAG N: ...") to the program log; one more
//       record for a printer named "=HYPERLINK(...)" at the end
//   history_append.exe read FOLDER MOST
//       prints "records N newest PRINTER,RESULT peak-kb K"
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "paper/MaintenanceHistory.h"
#include "win32/Win32Files.h"
#include "win32/Win32Log.h"
#include "win32/Win32NamedLocks.h"
#include "win32/Win32Text.h"

namespace {

trelwick::MaintenanceRecord Record(const std::string& printer, const std::string& result) {
    return {{2026, 12, 16, 9, 5, 7}, printer, "clean", result, {}, -1, "console"};
}

}  // namespace

int main(int argc, char** argv) {
    trelwick::win32::InstallSystemText();
    const std::string mode = argc > 1 ? argv[1] : "";
    trelwick::win32::Win32Files files;
    if (mode == "append" && argc == 6) {
        const std::string tag = argv[3];
        const int count = std::atoi(argv[4]);
        while (GetFileAttributesA(argv[5]) == INVALID_FILE_ATTRIBUTES) Sleep(10);
        trelwick::MaintenanceHistory history(files, trelwick::win32::ProgramLocks(), argv[2]);
        int failed = 0;
        for (int i = 0; i < count; ++i) {
            if (!history.Append(Record(tag, "r" + std::to_string(i)))) ++failed;
            trelwick::win32::ProgramLog().Write(tag + " " + std::to_string(i) + ": a line of the program log");
        }
        if (!history.Append(Record("=HYPERLINK(\"http://example.com\",\"" + tag + "\")", "done"))) ++failed;
        std::printf("%s: %d records, %d not written\n", tag.c_str(), count, failed);
        return failed == 0 ? 0 : 1;
    }
    if (mode == "read" && argc == 4) {
        const trelwick::MaintenanceHistory history(files, trelwick::win32::ProgramLocks(), argv[2]);
        const auto records = history.Read({}, static_cast<std::size_t>(std::atoi(argv[3])));
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof memory;
        GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
        std::printf("records %zu newest %s,%s peak-kb %zu\n", records.size(),
                    records.empty() ? "" : records.back().printer.c_str(), records.empty() ? "" : records.back().result.c_str(),
                    static_cast<std::size_t>(memory.PeakWorkingSetSize / 1024));
        return 0;
    }
    std::fprintf(stderr, "usage: history_append.exe append FOLDER TAG COUNT GO-FILE | read FOLDER MOST\n");
    return 2;
}
