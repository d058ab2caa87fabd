// What the console program does for one printer, on a thread of its own: the menu
// page's checks (served driver, driver list, device ID), then the command, with the
// cleaning page's checks, refusals and streams and the status page's job read. All of
// it through a command channel of its own; nothing here is shared with another printer
// but the platform, the texts and the bound link library, which are only read. A nozzle
// check or cleaning holds the printer's system-wide lock from its ready wait to its end,
// so that no other program (the window, another console run) works on the printer
// meanwhile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/ConsoleArgs.h"
#include "link/PrinterStatus.h"
#include "paper/MaintenanceHistory.h"
#include "platform/Platform.h"
#include "status/JobInfo.h"

namespace trelwick {

class LinkLibrary;
class TextCatalog;

// How a printer's command ended, for the exit code.
enum class PrinterOutcome {
    Done,      // 0
    NotFound,  // 3: not installed, not a served driver, driver not listed, not a Calder LX9
    NotReady,  // 3: does not answer, not ready, busy with another program, the spooler refused the stream
    Refused,   // 4: ink nearly empty, maintenance tank full
    NotFinished,  // 6: still at work when the run's time was up
};

struct PrinterReport {
    std::string name;
    std::string driver;
    std::string port;
    bool found = false;        // installed in the spooler
    bool modelPassed = false;  // served driver, in the driver list, device ID names it
    bool statusRead = false;
    PrinterStatus status;
    PrinterOutcome outcome = PrinterOutcome::NotFound;
    std::string result;   // "done", "not-found", "not-served", "driver-not-installed", "wrong-model",
                          // "not-ready", "busy", "ink-low", "tank-full", "not-spooled", "jobs-not-read",
                          // "not-finished"
    std::string message;  // the text the window shows for it
    std::vector<JobRecord> jobs;
    std::string jobText;  // the jobs as the job information window shows them
    // The maintenance history's record of a nozzle check or cleaning.
    std::optional<MaintenanceRecord> record;
};

struct WorkContext {
    Platform& platform;
    const TextCatalog& catalog;
    LinkLibrary* link = nullptr;
};

// Runs the command on one installed printer.
PrinterReport RunOnPrinter(const WorkContext& context, ConsoleCommand command, const PrinterRecord& printer);
// The report of a printer named on the command line that is not installed.
PrinterReport MissingPrinter(const std::string& name);
// The report of a printer whose work had not ended when the run's time was up.
PrinterReport UnfinishedPrinter(const PrinterRecord& printer, std::uint32_t timeoutSeconds);

// 0 when every printer's command was done; with one printer (or none done) its code
// (3 for not found or not ready, 4 for refused, 6 for not finished; 3 when they differ);
// with several, 5 when some were done and some not. No printer at all: 3.
int ConsoleExitCode(const std::vector<PrinterOutcome>& outcomes);

// "ready", "error", "busy" (any other state the block reports), or "" when unread.
std::string StatusName(const PrinterReport& report);

}  // namespace trelwick
