// Trelwick2c.exe, the console program: the same core as the window program for
// scripts, scheduled tasks and monitoring. It never takes the window program's
// single-instance mutex, so it runs beside an open window (and beside itself); it takes
// a printer's system-wide lock for a nozzle check or a cleaning, as the window does.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/TaskRunner.h"

namespace trelwick {

// What one run gives back to the program's entry point.
struct ConsoleRun {
    int exitCode = 0;
    std::string out;       // standard output
    bool outIsUtf8 = false;  // JSON and metrics; otherwise text in the system code page
    std::string err;       // standard error, in the system code page
};

class ConsoleApp {
public:
    // Exit code when the program cannot run at all (its settings files are missing), or
    // cannot write what it was asked to write.
    static constexpr int kCannotRun = 1;
    static constexpr int kBadArguments = 2;

    // The runner asks the printers: side by side on Windows, one after another in tests.
    ConsoleApp(Platform& platform, TaskRunner& runner) : platform_(platform), runner_(runner) {}

    // Runs one command line (the arguments after the program's name) within its time
    // limit. Work the limit cut off may still be running (runner.HasUnfinished()).
    ConsoleRun Run(const std::vector<std::string>& arguments);

private:
    Platform& platform_;
    TaskRunner& runner_;
};

}  // namespace trelwick
