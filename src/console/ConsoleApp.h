// Trelwick2c.exe, the console program: the same core as the window program for
// scripts, scheduled tasks and monitoring. It never takes the window program's
// single-instance mutex, so it runs beside an open window (and beside itself).
#pragma once

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/TaskRunner.h"

namespace trelwick {

class ConsoleApp {
public:
    // Exit code when the program cannot run at all (its settings files are missing).
    static constexpr int kCannotRun = 1;
    static constexpr int kBadArguments = 2;

    // The runner asks the printers: side by side on Windows, one after another in tests.
    ConsoleApp(Platform& platform, TaskRunner& runner) : platform_(platform), runner_(runner) {}

    // Runs one command line (the arguments after the program's name); what goes to
    // standard output and to standard error is appended to out and err. Returns the
    // exit code.
    int Run(const std::vector<std::string>& arguments, std::string& out, std::string& err);

private:
    Platform& platform_;
    TaskRunner& runner_;
};

}  // namespace trelwick
