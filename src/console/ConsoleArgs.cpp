/*
 * Turns the console program's arguments into a checked ConsoleArgs and writes its usage and help
 * texts. One table of command words drives both: the parser finds commands in it whatever their
 * case, and the usage is built from its synopsis and help lines. Parsing runs in passes: a help
 * word anywhere wins, then --version anywhere, then a left-to-right walk over options and the one
 * command word, and last the checks that tie options to the command. Each refusal returns at once
 * with its message, for the caller to print.
 */
#include "console/ConsoleArgs.h"

#include <algorithm>
#include <iterator>

namespace trelwick {

namespace {

// One command as its lower-case word, with the texts its help shows.
struct CommandWord {
    const char* word;
    ConsoleCommand command;
    const char* synopsis;  // after "Trelwick2c.exe "
    const char* help;      // what it does, a few lines
};

// The order here is the order of the commands in the usage. Help and Version have no entry, so
// FindCommand gives null for them.
constexpr CommandWord kCommands[] = {
    {"list", ConsoleCommand::List, "list [--json] [--timeout SECONDS]",
     "Every printer of the served drivers, each with its model check, status, ink levels and\n"
     "maintenance tank level. A printer that does not answer is listed as such.\n"},
    {"status", ConsoleCommand::Status, "status [--printer NAME]... [--json] [--timeout SECONDS]",
     "The same for the printers named (every served printer when none is named).\n"},
    {"nozzle-check", ConsoleCommand::NozzleCheck,
     "nozzle-check (--printer NAME... | --all) [--json] [--timeout SECONDS]",
     "Prints the nozzle check pattern, as the cleaning page does: the ready wait, then the\n"
     "pattern. Refused (busy) while another program works on the printer.\n"},
    {"clean", ConsoleCommand::Clean, "clean (--printer NAME... | --all) [--json] [--timeout SECONDS]",
     "Cleans the print head, as the cleaning page does: the ready wait, the status read, then\n"
     "the cleaning. Refused while an ink cartridge is nearly empty or the maintenance tank is\n"
     "full, and (busy) while another program works on the printer.\n"},
    {"jobs", ConsoleCommand::Jobs, "jobs (--printer NAME... | --all) [--json] [--timeout SECONDS]",
     "The printer's last ten jobs, as the job information window shows them.\n"},
    {"metrics", ConsoleCommand::Metrics, "metrics [--printer NAME]... [--output FILE] [--timeout SECONDS]",
     "Status, ink and tank levels in the Prometheus text format (UTF-8), with the program's\n"
     "version and the time of the run. --output writes FILE whole and then puts it in place\n"
     "(a file beside it, then one move), on every run, also when no printer answers or the\n"
     "program cannot run.\n"},
};

// A linear search by value; null for Help and Version.
const CommandWord* FindCommand(ConsoleCommand command) {
    for (const CommandWord& c : kCommands) {
        if (c.command == command) return &c;
    }
    return nullptr;
}

// A failed result: ok false, default arguments, and the reason.
ArgsResult Refused(std::string why) { return {false, {}, std::move(why)}; }

// ASCII only: bytes outside A to Z, those of other code pages too, stay as they are, so "LIST"
// matches "list" but letters beyond ASCII are compared as typed.
std::string Lower(const std::string& word) {
    std::string lower = word;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Takes a word already lowered: "-H" arrives as "-h"; "-?" and "/?" have no case.
bool IsHelpWord(const std::string& lower) { return lower == "--help" || lower == "-h" || lower == "-?" || lower == "/?"; }

// A word that is an option, never a value: every "--" word and the short help words.
bool IsOptionWord(const std::string& word) {
    // rfind at position 0 tests a prefix: "--Json" counts as an option word, while "-" or "-5" do
    // not and can be taken as a value.
    const std::string lower = Lower(word);
    return lower.rfind("--", 0) == 0 || IsHelpWord(lower);
}

// Null for any word that is not a command, option words included.
const CommandWord* CommandOfWord(const std::string& word) {
    const std::string lower = Lower(word);
    const auto found =
        std::find_if(std::begin(kCommands), std::end(kCommands), [&](const CommandWord& c) { return lower == c.word; });
    return found == std::end(kCommands) ? nullptr : &*found;
}

// A whole number of seconds from 1 to the longest; false for anything else.
bool ParseSeconds(const std::string& text, std::uint32_t& seconds) {
    // Six digits at most keeps stoul far from overflow, and the digit test lets no sign or space
    // through; "0" fails the lower bound, "86401" the upper, "1000000" the length.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long value = std::stoul(text);
    if (value < 1 || value > kLongestTimeoutSeconds) return false;
    seconds = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

const char* ProgramVersion() { return TRELWICK_VERSION; }

const char* CommandName(ConsoleCommand command) {
    // Help and Version are not in the table, so they are named here; any other value missing from
    // the table also reads "help".
    if (const CommandWord* c = FindCommand(command)) return c->word;
    return command == ConsoleCommand::Version ? "version" : "help";
}

ArgsResult ParseConsoleArgs(const std::vector<std::string>& arguments) {
    // Asking for help wins over anything else on the line; with a command, its help.
    for (const std::string& argument : arguments) {
        // A help word counts wherever it stands, even where a value would go, so "--printer -h"
        // gives the usage rather than a refusal.
        if (!IsHelpWord(Lower(argument))) continue;
        ArgsResult help{true, {}, {}};
        // The first command word on the line, read from the start, picks the help; a printer name
        // spelt like a command counts too, so "--printer list clean -h" gives list's help.
        for (const std::string& word : arguments) {
            if (const CommandWord* c = CommandOfWord(word)) {
                help.args.helpFor = c->command;
                break;
            }
        }
        return help;
    }
    ConsoleArgs args;
    // Looked for only after help, so "--version --help" gives the usage.
    for (const std::string& argument : arguments) {
        if (Lower(argument) != "--version") continue;
        args.command = ConsoleCommand::Version;
        return {true, args, {}};
    }
    // haveTimeout tells an omitted --timeout from a given one; the default is set only after the
    // walk.
    bool haveCommand = false, haveTimeout = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string lower = Lower(argument);
        // An option that takes a value: "--name VALUE" or "--name=VALUE". A missing value
        // leaves `missing` saying what stood in its place.
        std::string value, missing;
        // takes() moves i onto the value it consumes, and the loop's ++i then goes past it. A
        // value that is an option word is not consumed, and the error names it.
        auto takes = [&](const std::string& name) {
            if (lower == name) {
                // "--timeout -5" consumes "-5" as the value, since it is not an option word, and
                // ParseSeconds then refuses it.
                if (i + 1 < arguments.size() && !IsOptionWord(arguments[i + 1])) {
                    value = arguments[++i];
                } else {
                    // "--printer --json" gives "--printer needs a printer name, not the option
                    // --json"; "--printer" as the last word gives the message alone.
                    missing = i + 1 < arguments.size() ? ", not the option " + arguments[i + 1] : "";
                    value.clear();
                }
                return true;
            }
            // The "--name=VALUE" form: the value is everything after "=", in its own case, so
            // "--printer=" reaches the empty-value refusal with no extra text.
            if (lower.rfind(name + "=", 0) != 0) return false;
            value = argument.substr(name.size() + 1);
            return true;
        };
        if (lower == "--all") {
            args.all = true;
        } else if (lower == "--json") {
            args.json = true;
        } else if (takes("--printer")) {
            if (value.empty()) return Refused("--printer needs a printer name" + missing);
            // Names are compared byte for byte here; two spellings Windows takes for one printer
            // both stay and are folded when the printers are matched.
            if (std::find(args.printers.begin(), args.printers.end(), value) == args.printers.end())
                args.printers.push_back(value);
        } else if (takes("--timeout")) {
            if (!ParseSeconds(value, args.timeoutSeconds))
                return Refused("--timeout needs a whole number of seconds from 1 to " +
                               std::to_string(kLongestTimeoutSeconds) + missing);
            haveTimeout = true;
        } else if (takes("--output")) {
            if (value.empty()) return Refused("--output needs a file name" + missing);
            args.output = value;
        } else if (!argument.empty() && argument[0] == '-') {
            return Refused("unknown option " + argument);
        } else if (haveCommand) {
            // Only one command word per line; a second bare word is refused.
            return Refused("unexpected argument \"" + argument + "\" (printer names follow --printer)");
        } else {
            const CommandWord* c = CommandOfWord(argument);
            if (!c) return Refused("unknown command \"" + argument + "\"");
            args.command = c->command;
            haveCommand = true;
        }
    }
    // The checks run in this order and the first that fails names the fault.
    if (!haveCommand) return Refused("no command given");
    if (!haveTimeout) args.timeoutSeconds = kDefaultTimeoutSeconds;
    // Tested before the switch below, which itself sets all for list, and for status and metrics
    // without names.
    if (args.all && !args.printers.empty()) return Refused("name printers with --printer or use --all, not both");
    if (!args.output.empty() && args.command != ConsoleCommand::Metrics)
        return Refused("--output is for metrics only (other commands write to standard output)");
    switch (args.command) {
        case ConsoleCommand::List:
            // list always covers every served printer.
            if (!args.printers.empty()) return Refused("list takes no --printer: it lists every served printer");
            args.all = true;
            break;
        case ConsoleCommand::Status:
            // Without names, status covers every served printer, as metrics does below.
            if (args.printers.empty()) args.all = true;
            break;
        case ConsoleCommand::Metrics:
            if (args.json) return Refused("metrics are written in the Prometheus text format, not as JSON");
            if (args.printers.empty()) args.all = true;
            break;
        case ConsoleCommand::NozzleCheck:
        case ConsoleCommand::Clean:
        case ConsoleCommand::Jobs:
            // These commands act on printers, so none is chosen by default.
            if (!args.all && args.printers.empty())
                return Refused(std::string(CommandName(args.command)) + " needs --printer NAME or --all");
            break;
        case ConsoleCommand::Help:
        case ConsoleCommand::Version: break;
    }
    return {true, args, {}};
}

namespace {

// Shared by the usage and every command's help.
constexpr const char* kOptions =
    "Options:\n"
    "  --printer NAME     a printer to work on; may be given more than once; the name is\n"
    "                     matched as Windows matches printer names (whatever the case);\n"
    "                     --printer=NAME for a name that begins with \"--\"\n"
    "  --all              every printer of the served drivers, all asked at once\n"
    "  --json             one JSON document (UTF-8) instead of text\n"
    "  --timeout SECONDS  the longest the whole run may take (default 180): printers still\n"
    "                     working then are reported as not finished, the others as done\n"
    "  --output FILE      metrics: write FILE whole, then put it in place\n"
    "  --help, -h, -?, /? this text; after a command, that command's help\n"
    "  --version          the program's version\n";

constexpr const char* kExitCodes =
    "Exit codes:\n"
    "  0  done on every printer (list, status and metrics: every printer reported)\n"
    "  1  the program cannot run (its settings files are missing), or its output (standard\n"
    "     output, the --output file) could not be written\n"
    "  2  bad arguments\n"
    "  3  a printer not found, not a Calder LX9, not ready, or busy with another program\n"
    "  4  refused: an ink cartridge nearly empty or the maintenance tank full\n"
    "  5  done on some printers and not on others\n"
    "  6  the time limit (--timeout) was reached before the printers finished\n";

}  // namespace

// A command with a table entry gets its synopsis, its help, then the shared options and exit
// codes; Help, Version or none fall through to the general usage.
std::string ConsoleUsage(std::optional<ConsoleCommand> command) {
    if (command) {
        if (const CommandWord* c = FindCommand(*command))
            return std::string("Usage: Trelwick2c.exe ") + c->synopsis + "\n\n" + c->help + "\n" + kOptions + "\n" +
                   kExitCodes;
    }
    std::string usage =
        "Usage: Trelwick2c.exe COMMAND [--printer NAME]... [--all] [--json] [--timeout SECONDS]\n"
        "       Trelwick2c.exe COMMAND --help\n"
        "       Trelwick2c.exe --version\n"
        "\n"
        "Commands (\"Trelwick2c.exe COMMAND --help\" tells more):\n";
    for (const CommandWord& c : kCommands) {
        std::string line = std::string("  ") + c.word;
        // Pads "  word" with spaces to 16 columns so the first help lines line up: "
        // nozzle-check" is 14 characters and gets two spaces, "  list" gets ten.
        line.resize(16, ' ');
        const std::string help = c.help;
        // Only the first line of each help; a help without a line break would be taken whole,
        // since find gives npos.
        usage += line + help.substr(0, help.find('\n')) + "\n";
    }
    return usage + "\n" + kOptions + "\n" + kExitCodes;
}

// The argument is put in as given, without escaping.
std::string NotInCodePageMessage(const std::string& utf8) {
    return "the argument \"" + utf8 +
           "\" has characters that this computer's code page for programs (ANSI) cannot hold; the\n"
           "printer link library takes printer names in that code page, so such a printer cannot be\n"
           "worked on from here: rename the printer, or change the system locale for non-Unicode\n"
           "programs";
}

}  // namespace trelwick
