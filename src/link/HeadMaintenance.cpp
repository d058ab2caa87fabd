/*
 * Builds the two head maintenance streams, maps results to text identifiers and log names, and
 * runs an operation through HeadMaintenance. Run waits for the printer through the channel, checks
 * the status block before a cleaning, and then spools the stream as one raw job. status_ keeps the
 * block that the wait or the check last read.
 */
#include "link/HeadMaintenance.h"

#include "base/AppTexts.h"
#include "link/CommandChannel.h"
#include "platform/Platform.h"

namespace trelwick {

namespace {

// The head cleaning command: "CH", parameter length 2, parameters 00 10.
constexpr unsigned char kCleaningCommand[6] = {'C', 'H', 0x02, 0x00, 0x00, 0x10};

constexpr int kTextCleaningStarted = 20900;
constexpr int kTextNozzleCheckPrinted = 20902;
constexpr int kTextInkLow = 20903;
constexpr int kTextTankFull = 20904;

}  // namespace

CommandStream<128> NozzleCheckStream() {
    CommandStream<128> stream;
    stream.Add(BuildEnterRemote).Add(BuildNC, 0).Add(BuildVI).Add(BuildExitRemote).Add(BuildEndOfJob);
    return stream;
}

CommandStream<128> CleaningStream() {
    CommandStream<128> stream;
    // The cleaning bytes are added raw between enter and exit remote.
    stream.Add(BuildEnterRemote).AddBytes(kCleaningCommand, sizeof kCleaningCommand).Add(BuildExitRemote);
    return stream;
}

int HeadResultText(HeadOperation operation, HeadResult result) {
    switch (result) {
        case HeadResult::Done:
            return operation == HeadOperation::Cleaning ? kTextCleaningStarted : kTextNozzleCheckPrinted;
        case HeadResult::InkLow: return kTextInkLow;
        case HeadResult::TankFull: return kTextTankFull;
        case HeadResult::NotReady:
        case HeadResult::NotSpooled: break;
    }
    // A spooler that refused the document is reported as a printer that cannot take it.
    return kTextPrinterNotReady;
}

const char* HeadOperationName(HeadOperation operation) {
    return operation == HeadOperation::Cleaning ? "clean" : "nozzle-check";
}

const char* HeadResultName(HeadResult result) {
    switch (result) {
        case HeadResult::Done: return "done";
        case HeadResult::NotReady: return "not-ready";
        case HeadResult::InkLow: return "ink-low";
        case HeadResult::TankFull: return "tank-full";
        case HeadResult::NotSpooled: return "not-spooled";
    }
    return "?";
}

bool HeadMaintenance::WaitReady(bool showProgress) {
    // Owner 0 lets the ready wait fall back to the context's main window; status_ is cleared and
    // then holds the block the final read brought, if any.
    return MayPrint(channel_.WaitReady(printer_, showProgress, 0, &status_));
}

HeadResult HeadMaintenance::CheckBeforeCleaning() {
    const std::int32_t handle = channel_.Open(printer_);
    if (handle <= 0) return HeadResult::NotReady;
    PrinterStatus status;
    // No blockRead is requested, so the result alone decides whether the checks go on.
    const std::int32_t read = channel_.ReadStatus(handle, status);
    channel_.Close(handle);
    // Only a negative read fails here; a result of 0 goes on to the checks with whatever status
    // was parsed.
    if (read < 0) return HeadResult::NotReady;
    status_ = status;
    // Ink is tested before the tank, so a printer short of both reports InkLow.
    if (status.HasLowLevelEntry()) return HeadResult::InkLow;
    if (status.IsType13Low()) return HeadResult::TankFull;
    return HeadResult::Done;
}

HeadResult HeadMaintenance::Send(HeadOperation operation) {
    const CommandStream<128> stream = operation == HeadOperation::Cleaning ? CleaningStream() : NozzleCheckStream();
    // A SpoolRawJob result of 0 is success; any other value gives NotSpooled.
    return SpoolRawJob(platform_, printer_, stream.Data(), stream.Size()) == 0 ? HeadResult::Done
                                                                               : HeadResult::NotSpooled;
}

HeadResult HeadMaintenance::Run(HeadOperation operation) {
    // A failed wait stops before the cleaning's checks; only a Done from every step reaches Send.
    if (!WaitReady(false)) return HeadResult::NotReady;
    if (operation == HeadOperation::Cleaning) {
        const HeadResult checked = CheckBeforeCleaning();
        if (checked != HeadResult::Done) return checked;
    }
    return Send(operation);
}

}  // namespace trelwick
