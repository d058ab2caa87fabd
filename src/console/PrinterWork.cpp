/*
 * Does one console command on one printer and fills a PrinterReport with what happened.
 * RunOnPrinter first repeats the model checks and then branches on the command. Status reads, head
 * maintenance under a system-wide printer lock, and job-record reads all go through one
 * CommandChannel made for this call. Finish sets outcome, result and message together.
 * ConsoleExitCode folds every printer's outcome into the process exit code, and StatusName turns a
 * read status block into a word for the reports.
 */
#include "console/PrinterWork.h"

#include "base/AppTexts.h"
#include "base/ServedDrivers.h"
#include "base/SharedLocks.h"
#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/HeadMaintenance.h"
#include "link/PrinterChecks.h"

namespace trelwick {

namespace {

constexpr int kTextJobsNotRead = 60900;
// Said of a printer named on the command line that the spooler does not know.
constexpr const char* kNoSuchPrinter = "There is no printer of this name on this computer.";
// Said, after the window's not-ready text, of a printer another program works on.
constexpr const char* kPrinterBusy =
    "Another program (the Trelwick 2 window or another console run) is working on this printer; nothing was sent.";

// Sets the three members together, so outcome, result word and message always agree.
void Finish(PrinterReport& report, PrinterOutcome outcome, const std::string& result, std::string message) {
    report.outcome = outcome;
    report.result = result;
    report.message = std::move(message);
}

// One status read, as the status page's ready wait asks it; true when a block came.
bool ReadStatusOnce(CommandChannel& channel, PrinterReport& report) {
    // A handle of zero or less means the printer could not be opened, so no status was read.
    const std::int32_t handle = channel.Open(report.name);
    if (handle <= 0) return false;
    const std::int32_t read = channel.ReadStatus(handle, report.status);
    channel.Close(handle);
    // The handle is closed before the result is judged, so it is released even when the read
    // failed.
    return read > 0 && report.status.HasBlock();
}

}  // namespace

PrinterReport MissingPrinter(const std::string& name) {
    PrinterReport report;
    report.name = name;
    Finish(report, PrinterOutcome::NotFound, "not-found", kNoSuchPrinter);
    return report;
}

// found is true because the printer is installed; modelPassed stays false and no status is filled
// in.
PrinterReport UnfinishedPrinter(const PrinterRecord& printer, std::uint32_t timeoutSeconds) {
    PrinterReport report;
    report.name = printer.printerName;
    report.driver = printer.driverName;
    report.port = printer.portName;
    report.found = true;
    Finish(report, PrinterOutcome::NotFinished, "not-finished",
           "The printer had not finished when the run's time limit (--timeout " + std::to_string(timeoutSeconds) +
               " s) was reached; what it was doing may still happen.");
    return report;
}

PrinterReport RunOnPrinter(const WorkContext& context, ConsoleCommand command, const PrinterRecord& printer) {
    PrinterReport report;
    report.name = printer.printerName;
    report.driver = printer.driverName;
    report.port = printer.portName;
    report.found = true;
    const TextCatalog& catalog = context.catalog;
    // list and metrics report whatever state a printer is in: that is their work done.
    const bool inventory = command == ConsoleCommand::List || command == ConsoleCommand::Metrics;
    // For list and metrics, a printer that fails the model checks still counts as Done, which
    // keeps the exit code at 0. Every other command counts it as NotFound, giving exit code 3.
    const PrinterOutcome failed = inventory ? PrinterOutcome::Done : PrinterOutcome::NotFound;

    // The menu page's checks: a printer of a served driver, in the driver list, whose
    // device ID names that driver.
    if (!IsServedDriver(catalog, printer.driverName)) {
        Finish(report, failed, "not-served", catalog.GetText(kTextWrongModel));
        return report;
    }
    CommandChannel channel(LinkContext{context.platform, context.link, 0, nullptr});
    const ModelCheck check = CheckModel(context.platform.registry, channel, report.name, report.driver);
    if (check != ModelCheck::Passed) {
        Finish(report, failed, check == ModelCheck::DriverNotInstalled ? "driver-not-installed" : "wrong-model",
               catalog.GetText(ModelCheckText(check)));
        return report;
    }
    report.modelPassed = true;

    switch (command) {
        case ConsoleCommand::List:
        case ConsoleCommand::Status:
        case ConsoleCommand::Metrics:
            report.statusRead = ReadStatusOnce(channel, report);
            if (report.statusRead)
                Finish(report, PrinterOutcome::Done, "done", "");
            else
                Finish(report, inventory ? PrinterOutcome::Done : PrinterOutcome::NotReady, "not-ready",
                       catalog.GetText(kTextPrinterNotReady));
            break;

        case ConsoleCommand::NozzleCheck:
        case ConsoleCommand::Clean: {
            const HeadOperation operation =
                command == ConsoleCommand::Clean ? HeadOperation::Cleaning : HeadOperation::NozzleCheck;
            // The ready wait and what it lets through are one step for every program.
            const HeldLock printerLock(context.platform.locks, PrinterLockName(report.name), 0);
            // When another program holds the lock, no head command is sent. The message joins the
            // window's not-ready text and kPrinterBusy with CR LF.
            if (!printerLock.Held()) {
                Finish(report, PrinterOutcome::NotReady, "busy",
                       catalog.GetText(kTextPrinterNotReady) + "\r\n" + kPrinterBusy);
            } else {
                HeadMaintenance maintenance(context.platform, channel, report.name);
                const HeadResult result = maintenance.Run(operation);
                report.status = maintenance.Status();
                report.statusRead = report.status.HasBlock();
                // Done maps to Done. InkLow and TankFull become Refused, which gives exit code 4.
                // Every other head result becomes NotReady, which gives 3.
                const PrinterOutcome outcome = result == HeadResult::Done ? PrinterOutcome::Done
                                               : result == HeadResult::InkLow || result == HeadResult::TankFull
                                                   ? PrinterOutcome::Refused
                                                   : PrinterOutcome::NotReady;
                Finish(report, outcome, HeadResultName(result), catalog.GetText(HeadResultText(operation, result)));
            }
            // The maintenance record is built in both branches, so a busy printer is recorded too,
            // with result "busy".
            report.record = MakeMaintenanceRecord(context.platform.clock.LocalNow(), report.name,
                                                  HeadOperationName(operation), report.result, report.status,
                                                  "console");
            break;
        }

        case ConsoleCommand::Jobs: {
            // As the status page: the ready wait first, then the ten records.
            if (!MayPrint(channel.WaitReady(report.name, false, 0, &report.status))) {
                report.statusRead = report.status.HasBlock();
                Finish(report, PrinterOutcome::NotReady, "not-ready", catalog.GetText(kTextPrinterNotReady));
                break;
            }
            report.statusRead = report.status.HasBlock();
            JobRecordRead read;
            const std::int32_t handle = channel.Open(report.name);
            // Job records are read only when the printer opens; otherwise read keeps its default
            // value.
            if (handle > 0) {
                read = ReadJobRecords(channel, handle, {});
                channel.Close(handle);
            }
            report.jobs = std::move(read.records);
            report.jobText = JobInformationText(report.jobs, catalog);
            // A negative read result gives "jobs-not-read", but report.jobs and report.jobText
            // keep whatever records were read.
            if (read.result < 0)
                Finish(report, PrinterOutcome::NotReady, "jobs-not-read", catalog.GetText(kTextJobsNotRead));
            else
                Finish(report, PrinterOutcome::Done, "done", "");
            break;
        }

        case ConsoleCommand::Help:
        // These commands do no printer work here, and Finish is not called.
        case ConsoleCommand::Version: break;
    }
    return report;
}

// Examples: {Done, Done} gives 0. {Done, Refused} gives 5. {Refused} gives 4. {Refused,
// NotFinished} gives 3 because the failures differ. {NotFound, NotReady} gives 3 because both map
// to 3.
int ConsoleExitCode(const std::vector<PrinterOutcome>& outcomes) {
    auto codeOf = [](PrinterOutcome outcome) {
        switch (outcome) {
            case PrinterOutcome::Done: return 0;
            case PrinterOutcome::Refused: return 4;
            case PrinterOutcome::NotFinished: return 6;
            case PrinterOutcome::NotFound:
            case PrinterOutcome::NotReady: break;
        }
        return 3;
    };
    // No printer at all gives exit code 3.
    if (outcomes.empty()) return 3;
    int done = 0, firstFailure = -1;
    bool sameFailure = true;
    for (PrinterOutcome outcome : outcomes) {
        const int code = codeOf(outcome);
        if (code == 0) {
            ++done;
        } else if (firstFailure < 0) {
            firstFailure = code;
        } else if (code != firstFailure) {
            sameFailure = false;
        }
    }
    if (done == static_cast<int>(outcomes.size())) return 0;
    if (done > 0) return 5;
    return sameFailure ? firstFailure : 3;
}

std::string StatusName(const PrinterReport& report) {
    // An empty name means no status block was read. Ready is tested before error, and anything
    // else is reported as "busy".
    if (!report.statusRead) return {};
    if (report.status.IsReady()) return "ready";
    if (report.status.IsError()) return "error";
    return "busy";
}

}  // namespace trelwick
