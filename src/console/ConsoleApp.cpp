#include "console/ConsoleApp.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "base/AppTexts.h"
#include "base/MultiByte.h"
#include "base/RequiredFiles.h"
#include "base/ServedDrivers.h"
#include "base/TextCatalog.h"
#include "console/ConsoleArgs.h"
#include "console/ConsoleOutput.h"
#include "console/PrinterWork.h"
#include "link/LinkLibrary.h"
#include "paper/MaintenanceHistory.h"

namespace trelwick {

namespace {

// What the printers' threads use, held by each of them: a thread still blocked in a
// library call when the run's time is up keeps the texts and the bound library alive.
struct SharedWork {
    SharedWork(Platform& platform, const std::string& folder)
        : catalog(platform.files, platform.desktop, folder), link(platform.modules) {}
    TextCatalog catalog;
    LinkLibrary link;
};

// What the command reports: metrics (to the --output file, whole, or to standard output),
// one JSON document, or text.
void Report(Platform& platform, const ConsoleArgs& args, const std::vector<PrinterReport>& reports,
            ConsoleRun& run) {
    if (args.command == ConsoleCommand::Metrics) {
        const std::string metrics = MetricsReport(reports, {platform.clock.UnixSeconds(), run.exitCode});
        if (args.output.empty()) {
            run.out = metrics;
            run.outIsUtf8 = true;
        } else if (!platform.files.WriteWhole(args.output, metrics)) {
            run.err += "Trelwick2c: cannot write " + args.output + "\n";
            run.exitCode = ConsoleApp::kCannotRun;
        }
    } else if (args.json) {
        run.out = JsonReport(args.command, reports, run.exitCode, args.timeoutSeconds);
        run.outIsUtf8 = true;
    } else {
        run.out = TextReport(args.command, reports);
    }
}

}  // namespace

ConsoleRun ConsoleApp::Run(const std::vector<std::string>& arguments) {
    ConsoleRun run;
    const std::uint64_t started = platform_.clock.NowMs();
    const ArgsResult parsed = ParseConsoleArgs(arguments);
    if (!parsed.ok) {
        run.err = "Trelwick2c: " + parsed.error + "\nRun \"Trelwick2c.exe --help\" for the usage.\n";
        run.exitCode = kBadArguments;
        return run;
    }
    const ConsoleArgs& args = parsed.args;
    if (args.command == ConsoleCommand::Help) {
        run.out = ConsoleUsage(args.helpFor);
        return run;
    }
    if (args.command == ConsoleCommand::Version) {
        run.out = std::string("Trelwick2c ") + ProgramVersion() + "\n";
        return run;
    }

    const std::string folder = FolderOf(platform_.files.ModuleFileName());
    if (!HasRequiredFiles(platform_.files, folder + "\\Settings")) {
        run.err = std::string("Trelwick2c: ") + kMissingFileMessage + "\n";
        run.exitCode = kCannotRun;
        Report(platform_, args, {}, run);
        return run;
    }
    const auto shared = std::make_shared<SharedWork>(platform_, folder);
    const TextCatalog& catalog = shared->catalog;
    platform_.log.Write(std::string("console: ") + CommandName(args.command) +
                        (args.all ? " on every served printer" : " on " + std::to_string(args.printers.size()) +
                                                                      " printer(s)") +
                        ", time limit " + std::to_string(args.timeoutSeconds) + " s");

    // The same binding as the window program's: QLAPI.DLL by name, the same entry points.
    platform_.log.Write(shared->link.Load() ? "console: link library loaded"
                                            : "console: link library missing or incomplete");

    // The printers to work on, in the spooler's order (--all) or as named; a printer named
    // twice (in two spellings Windows takes for one) is worked on once.
    const std::vector<PrinterRecord> installed = platform_.spooler.EnumeratePrinters();
    std::vector<const PrinterRecord*> targets;
    std::vector<std::string> missing;  // by target: the name of one that is not installed
    if (args.all) {
        for (const PrinterRecord& record : installed) {
            if (IsServedDriver(catalog, record.driverName)) targets.push_back(&record);
        }
        if (targets.empty()) {
            run.err = "Trelwick2c: " + catalog.GetText(kTextNoPrinter) + "\n";
            run.exitCode = 3;
            Report(platform_, args, {}, run);
            return run;
        }
        missing.resize(targets.size());
    } else {
        for (const std::string& name : args.printers) {
            const auto found = std::find_if(installed.begin(), installed.end(), [&](const PrinterRecord& record) {
                return SameName(record.printerName, name);
            });
            const PrinterRecord* target = found == installed.end() ? nullptr : &*found;
            if (target && std::find(targets.begin(), targets.end(), target) != targets.end()) continue;
            targets.push_back(target);
            missing.push_back(target ? std::string() : name);
        }
    }

    // Each printer on its own thread with its own channel; a printer that does not
    // answer holds up only itself, and the run as a whole ends at its time limit.
    std::vector<std::shared_ptr<PrinterReport>> slots(targets.size());
    std::vector<std::function<void()>> tasks;
    std::vector<std::size_t> taskOf(targets.size(), SIZE_MAX);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i]) continue;
        slots[i] = std::make_shared<PrinterReport>();
        taskOf[i] = tasks.size();
        tasks.push_back([shared, slot = slots[i], &platform = platform_, command = args.command,
                         printer = *targets[i]] {
            *slot = RunOnPrinter(WorkContext{platform, shared->catalog, &shared->link}, command, printer);
        });
    }
    const std::uint64_t limit = std::uint64_t{args.timeoutSeconds} * 1000;
    const std::uint64_t spent = platform_.clock.NowMs() - started;
    const std::vector<bool> ended = runner_.RunAll(std::move(tasks), limit > spent ? limit - spent : 0);

    std::vector<PrinterReport> reports;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i]) reports.push_back(MissingPrinter(missing[i]));
        else if (ended[taskOf[i]]) reports.push_back(*slots[i]);
        else reports.push_back(UnfinishedPrinter(*targets[i], args.timeoutSeconds));
    }

    // The maintenance history beside the log, in the order of the printers: every record
    // of a printer that finished.
    MaintenanceHistory history(platform_.files, platform_.locks, platform_.log.Folder());
    std::vector<PrinterOutcome> outcomes;
    for (const PrinterReport& report : reports) {
        outcomes.push_back(report.outcome);
        if (report.record && history.IsKept() && !history.Append(*report.record))
            platform_.log.Write("console: maintenance history: record not written");
        platform_.log.Write("console: \"" + report.name + "\": " + report.result);
    }
    run.exitCode = ConsoleExitCode(outcomes);

    if (args.command == ConsoleCommand::Metrics) {
        for (const PrinterReport& report : reports) {
            if (!report.modelPassed || !report.statusRead)
                run.err += "Trelwick2c: " + PrintableLine(report.name) + ": " + report.result + "\n";
        }
    }
    Report(platform_, args, reports, run);
    // A library still at work on a thread stays loaded: the program ends around it.
    if (!runner_.HasUnfinished()) shared->link.Unload();
    return run;
}

}  // namespace trelwick
