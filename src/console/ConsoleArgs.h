// The console program's command line:
//   Trelwick2c.exe COMMAND [--printer NAME]... [--all] [--json] [--timeout SECONDS]
//                  [--output FILE]
//   Trelwick2c.exe [COMMAND] --help      (also -h, -? or /?)
//   Trelwick2c.exe --version
// Commands and options are taken whatever their case. The word after an option that
// takes a value is never itself an option ("--printer --json" is refused); a name that
// begins with "--" is given as --printer=NAME.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelwick {

enum class ConsoleCommand { Help, Version, List, Status, NozzleCheck, Clean, Jobs, Metrics };

struct ConsoleArgs {
    ConsoleCommand command = ConsoleCommand::Help;
    // With Help: the command whose help was asked for ("clean --help"); none for the usage.
    std::optional<ConsoleCommand> helpFor;
    std::vector<std::string> printers;  // as named, each once, in the order given
    bool all = false;                   // every served printer (list, and status or metrics without names)
    bool json = false;
    // The whole run ends within this time, whatever a printer or a library call does.
    std::uint32_t timeoutSeconds = 0;
    std::string output;  // metrics: the file written whole in place of standard output
};

struct ArgsResult {
    bool ok = false;
    ConsoleArgs args;
    std::string error;  // why the arguments were refused
};

inline constexpr std::uint32_t kDefaultTimeoutSeconds = 180;
inline constexpr std::uint32_t kLongestTimeoutSeconds = 86400;

// The program's version, as its version resource says it ("2.1.0").
const char* ProgramVersion();

// The arguments after the program's name.
ArgsResult ParseConsoleArgs(const std::vector<std::string>& arguments);
const char* CommandName(ConsoleCommand command);
// The usage, or one command's help.
std::string ConsoleUsage(std::optional<ConsoleCommand> command = std::nullopt);
// What the program says of an argument the system code page cannot hold (the link
// library takes printer names in that code page); utf8: the argument as typed.
std::string NotInCodePageMessage(const std::string& utf8);

}  // namespace trelwick
