#include "console/ConsoleArgs.h"

#include <algorithm>
#include <iterator>

namespace trelwick {

namespace {

struct CommandWord {
    const char* word;
    ConsoleCommand command;
};

constexpr CommandWord kCommands[] = {
    {"list", ConsoleCommand::List},          {"status", ConsoleCommand::Status},
    {"nozzle-check", ConsoleCommand::NozzleCheck}, {"clean", ConsoleCommand::Clean},
    {"jobs", ConsoleCommand::Jobs},          {"metrics", ConsoleCommand::Metrics},
};

ArgsResult Refused(std::string why) { return {false, {}, std::move(why)}; }

}  // namespace

const char* CommandName(ConsoleCommand command) {
    for (const CommandWord& c : kCommands) {
        if (c.command == command) return c.word;
    }
    return "help";
}

ArgsResult ParseConsoleArgs(const std::vector<std::string>& arguments) {
    // Asking for help wins over anything else on the line.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "/?" || argument == "-h") return {true, {}, {}};
    }
    ConsoleArgs args;
    bool haveCommand = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--all") {
            args.all = true;
        } else if (argument == "--json") {
            args.json = true;
        } else if (argument == "--printer" || argument.rfind("--printer=", 0) == 0) {
            std::string name;
            if (argument == "--printer") {
                if (i + 1 >= arguments.size()) return Refused("--printer needs a printer name");
                name = arguments[++i];
            } else {
                name = argument.substr(10);
            }
            if (name.empty()) return Refused("--printer needs a printer name");
            if (std::find(args.printers.begin(), args.printers.end(), name) == args.printers.end())
                args.printers.push_back(name);
        } else if (!argument.empty() && argument[0] == '-') {
            return Refused("unknown option " + argument);
        } else if (haveCommand) {
            return Refused("unexpected argument \"" + argument + "\" (printer names follow --printer)");
        } else {
            const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                            [&](const CommandWord& c) { return argument == c.word; });
            if (found == std::end(kCommands)) return Refused("unknown command \"" + argument + "\"");
            args.command = found->command;
            haveCommand = true;
        }
    }
    if (!haveCommand) return Refused("no command given");
    if (args.all && !args.printers.empty()) return Refused("name printers with --printer or use --all, not both");
    switch (args.command) {
        case ConsoleCommand::List:
            if (!args.printers.empty()) return Refused("list takes no --printer: it lists every served printer");
            args.all = true;
            break;
        case ConsoleCommand::Status:
            if (args.printers.empty()) args.all = true;
            break;
        case ConsoleCommand::Metrics:
            if (args.json) return Refused("metrics are written in the Prometheus text format, not as JSON");
            if (args.printers.empty()) args.all = true;
            break;
        case ConsoleCommand::NozzleCheck:
        case ConsoleCommand::Clean:
        case ConsoleCommand::Jobs:
            if (!args.all && args.printers.empty())
                return Refused(std::string(CommandName(args.command)) + " needs --printer NAME or --all");
            break;
        case ConsoleCommand::Help: break;
    }
    return {true, args, {}};
}

std::string ConsoleUsage() {
    return "Usage: Trelwick2c.exe COMMAND [--printer NAME]... [--all] [--json]\n"
           "\n"
           "Commands:\n"
           "  list          every printer of the served drivers: model check, status, ink and\n"
           "                maintenance tank levels\n"
           "  status        the same for the printers named (default: all)\n"
           "  nozzle-check  print the nozzle check pattern\n"
           "  clean         clean the print head (refused while an ink cartridge is nearly empty\n"
           "                or the maintenance tank is full)\n"
           "  jobs          the printer's last ten jobs, as the job information window shows them\n"
           "  metrics       status, ink and tank levels in the Prometheus text format\n"
           "\n"
           "Options:\n"
           "  --printer NAME  a printer to work on; may be given more than once\n"
           "  --all           every printer of the served drivers, all asked at once\n"
           "  --json          one JSON document instead of text\n"
           "  --help, /?      this text\n"
           "\n"
           "Exit codes: 0 done on every printer; 2 bad arguments; 3 a printer not found, not a\n"
           "Calder LX9 or not ready; 4 refused (ink nearly empty, maintenance tank full); 5 done\n"
           "on some printers and not on others. metrics and list end with 0 once they have\n"
           "reported every printer that is installed, whether it answered or not.\n";
}

}  // namespace trelwick
