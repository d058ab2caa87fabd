#include "console/ConsoleApp.h"

#include <algorithm>
#include <functional>

#include "base/AppTexts.h"
#include "base/MultiByte.h"
#include "base/RequiredFiles.h"
#include "base/TextCatalog.h"
#include "console/ConsoleArgs.h"
#include "console/ConsoleOutput.h"
#include "console/PrinterWork.h"
#include "link/LinkLibrary.h"
#include "link/MaintenanceHistory.h"

namespace trelwick {

namespace {

std::string ProgramFolder(Files& files) {
    return FolderOf(files.ModuleFileName());
}

}  // namespace

int ConsoleApp::Run(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
    const ArgsResult parsed = ParseConsoleArgs(arguments);
    if (!parsed.ok) {
        err += "Trelwick2c: " + parsed.error + "\nRun \"Trelwick2c.exe --help\" for the usage.\n";
        return kBadArguments;
    }
    const ConsoleArgs& args = parsed.args;
    if (args.command == ConsoleCommand::Help) {
        out += ConsoleUsage();
        return 0;
    }

    const std::string folder = ProgramFolder(platform_.files);
    if (!HasRequiredFiles(platform_.files, folder + "\\Settings")) {
        err += std::string("Trelwick2c: ") + kMissingFileMessage + "\n";
        return kCannotRun;
    }
    TextCatalog catalog(platform_.files, platform_.desktop, folder);
    platform_.log.Write(std::string("console: ") + CommandName(args.command) +
                        (args.all ? " on every served printer" : " on " + std::to_string(args.printers.size()) +
                                                                      " printer(s)"));

    // The same binding as the window program's: QLAPI.DLL by name, the same entry points.
    LinkLibrary link(platform_.modules);
    platform_.log.Write(link.Load() ? "console: link library loaded" : "console: link library missing or incomplete");

    // The printers to work on, in the spooler's order (--all) or as named.
    const std::vector<PrinterRecord> installed = platform_.spooler.EnumeratePrinters();
    std::vector<const PrinterRecord*> targets;
    std::vector<PrinterReport> reports;
    if (args.all) {
        for (const PrinterRecord& record : installed) {
            if (IsServedDriver(catalog, record.driverName)) targets.push_back(&record);
        }
        if (targets.empty()) {
            err += "Trelwick2c: " + catalog.GetText(kTextNoPrinter) + "\n";
            if (args.command == ConsoleCommand::Metrics) out += MetricsReport({});
            if (args.json) out += JsonReport(args.command, {}, 3);
            return 3;
        }
    } else {
        for (const std::string& name : args.printers) {
            const auto found = std::find_if(installed.begin(), installed.end(),
                                            [&](const PrinterRecord& record) { return record.printerName == name; });
            targets.push_back(found == installed.end() ? nullptr : &*found);
        }
    }

    // Each printer on its own thread with its own channel; a printer that does not
    // answer holds up only itself.
    reports.resize(targets.size());
    const WorkContext work{platform_, catalog, &link};
    std::vector<std::function<void()>> tasks;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i]) {
            reports[i] = MissingPrinter(args.printers[i]);
            continue;
        }
        tasks.push_back([&, i] { reports[i] = RunOnPrinter(work, args.command, *targets[i]); });
    }
    runner_.RunAll(tasks);

    // The maintenance history beside the log, in the order the printers were named.
    const std::string logFolder = platform_.log.Folder();
    MaintenanceHistory history(platform_.files, logFolder);
    std::vector<PrinterOutcome> outcomes;
    for (const PrinterReport& report : reports) {
        outcomes.push_back(report.outcome);
        if (report.record && history.IsKept() && !history.Append(*report.record))
            platform_.log.Write("console: maintenance history: record not written");
        platform_.log.Write("console: \"" + report.name + "\": " + report.result);
    }
    const int exitCode = ConsoleExitCode(outcomes);

    if (args.command == ConsoleCommand::Metrics) {
        out += MetricsReport(reports);
        for (const PrinterReport& report : reports) {
            if (!report.modelPassed || !report.statusRead) err += "Trelwick2c: " + report.name + ": " + report.result + "\n";
        }
    } else if (args.json) {
        out += JsonReport(args.command, reports, exitCode);
    } else {
        out += TextReport(args.command, reports);
    }
    link.Unload();
    return exitCode;
}

}  // namespace trelwick
