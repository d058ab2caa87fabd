// The console program's command line:
//   Trelwick2c.exe COMMAND [--printer NAME]... [--all] [--json]
// and its usage text (--help, /?).
#pragma once

#include <string>
#include <vector>

namespace trelwick {

enum class ConsoleCommand { Help, List, Status, NozzleCheck, Clean, Jobs, Metrics };

struct ConsoleArgs {
    ConsoleCommand command = ConsoleCommand::Help;
    std::vector<std::string> printers;  // as named, each once, in the order given
    bool all = false;                   // every served printer (list, and status or metrics without names)
    bool json = false;
};

struct ArgsResult {
    bool ok = false;
    ConsoleArgs args;
    std::string error;  // why the arguments were refused
};

// The arguments after the program's name.
ArgsResult ParseConsoleArgs(const std::vector<std::string>& arguments);
const char* CommandName(ConsoleCommand command);
std::string ConsoleUsage();

}  // namespace trelwick
