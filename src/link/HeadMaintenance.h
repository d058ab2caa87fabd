// The head cleaning and the nozzle check, as the cleaning page and the console program
// both run them: the same ready wait, the same checks of the status block before a
// cleaning (ink nearly empty, maintenance tank full), the same streams, spooled as one
// raw document each. The page puts its messages, wait cursor and pause between the steps;
// the console runs them in one go.
#pragma once

#include <string>

#include "link/PrinterStatus.h"
#include "link/RemoteCommands.h"

namespace trelwick {

class CommandChannel;
struct Platform;

enum class HeadOperation { NozzleCheck, Cleaning };
enum class HeadResult { Done, NotReady, InkLow, TankFull, NotSpooled };

// Enter remote, "NC" 0, "VI", exit remote, end of job: 36 bytes.
CommandStream<128> NozzleCheckStream();
// Enter remote, "CH" 00 10, exit remote (no end-of-job tail): 25 bytes.
CommandStream<128> CleaningStream();

// The text a result shows: 20902 or 20900 when done, 20903, 20904, else 901.
int HeadResultText(HeadOperation operation, HeadResult result);
// Names for the history and the console's output: "nozzle-check", "clean"; "done",
// "not-ready", "ink-low", "tank-full", "not-spooled".
const char* HeadOperationName(HeadOperation operation);
const char* HeadResultName(HeadResult result);

class HeadMaintenance {
public:
    HeadMaintenance(Platform& platform, CommandChannel& channel, const std::string& printer)
        : platform_(platform), channel_(channel), printer_(printer) {}

    // The ready wait before either operation: false only when the printer did not
    // become ready; a missing link library lets the operation go on.
    bool WaitReady(bool showProgress);
    // The cleaning's checks after the ready wait: NotReady when no channel opens or the
    // status cannot be read, InkLow when an ink entry is below kCleaningMinimumInkLevel,
    // TankFull when the tank's free capacity is below kCleaningMinimumTankSpace (the ink
    // test first); Done when it may start.
    HeadResult CheckBeforeCleaning();
    // Spools the operation's stream: Done, or NotSpooled when the spooler refused it.
    HeadResult Send(HeadOperation operation);
    // The whole operation without a wait display: ready wait, the cleaning's checks, the
    // stream. Nothing is sent unless every check passed.
    HeadResult Run(HeadOperation operation);

    // The last status block read (by the ready wait or the cleaning's checks).
    const PrinterStatus& Status() const { return status_; }

private:
    Platform& platform_;
    CommandChannel& channel_;
    const std::string& printer_;
    PrinterStatus status_;
};

}  // namespace trelwick
