/*
 * Runs the head cleaning page: two picture buttons start a nozzle check or a head cleaning, each
 * through HeadMaintenance over a command channel to the selected printer. Each operation takes the
 * printer lock first, shows one message for its outcome, and records it in the maintenance history
 * with the printer status. In review mode the readiness wait and the pre-cleaning check are
 * skipped. The button pictures are loaded on init and released on destroy.
 */
#include "maintenance/CleaningPage.h"

#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/HeadMaintenance.h"
#include "resources/CleaningPageIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextCleaningNozzleCheckGroup = 20004;
constexpr int kTextCleaningNozzleCheckText = 20002;
constexpr int kTextCleaningGroup = 20005;
constexpr int kTextCleaningText = 20003;
constexpr int kTextHelp = 20100;

// The two picture buttons are 72-pixel squares (191 - 119, 120 - 48), centred in mirrored groups
// 270 wide at x 20 and 310.
constexpr PageControl kControls[] = {
    {IDC_CLEANING_NOZZLE_CHECK_GROUP, {20, 16, 290, 330}, kTextCleaningNozzleCheckGroup},
    {IDC_CLEANING_NOZZLE_CHECK, {119, 48, 191, 120}, kNoText},
    {IDC_CLEANING_NOZZLE_CHECK_TEXT, {36, 136, 274, 316}, kTextCleaningNozzleCheckText},
    {IDC_CLEANING_GROUP, {310, 16, 580, 330}, kTextCleaningGroup},
    {IDC_CLEANING, {409, 48, 481, 120}, kNoText},
    {IDC_CLEANING_TEXT, {326, 136, 564, 316}, kTextCleaningText},
    HelpButton(kPageHeight, kTextHelp),
};

constexpr int kTextCleaningStarted = 20900;
constexpr int kTextCleaningUnsure = 20901;
constexpr int kTextNozzleCheckPrinted = 20902;
constexpr int kTextInkLow = 20903;
constexpr int kTextTankFull = 20904;

}  // namespace

std::span<const PageControl> CleaningPage::Controls() const { return kControls; }

// A bitmap that fails to load leaves its button without a picture; init still succeeds.
bool CleaningPage::OnInit() {
    FunctionPage::OnInit();
    Desktop& desktop = context_.platform.desktop;
    nozzleCheckPicture_ = LoadOwnedBitmap(desktop, IDB_NOZZLE_CHECK);
    cleaningPicture_ = LoadOwnedBitmap(desktop, IDB_CLEANING);
    if (nozzleCheckPicture_) GetDialog().SetButtonBitmap(IDC_CLEANING_NOZZLE_CHECK, nozzleCheckPicture_.Get());
    if (cleaningPicture_) GetDialog().SetButtonBitmap(IDC_CLEANING, cleaningPicture_.Get());
    return true;
}

// In review mode the five messages the two operations can show are offered with their icons.
int CleaningPage::OnActivate() {
    if (context_.IsReview()) {
        Review({{kTextCleaningStarted, MessageIcon::Information},
                {kTextCleaningUnsure, MessageIcon::Warning},
                {kTextNozzleCheckPrinted, MessageIcon::Information},
                {kTextInkLow, MessageIcon::Warning},
                {kTextTankFull, MessageIcon::Warning}});
    }
    return 1;
}

bool CleaningPage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_CLEANING_NOZZLE_CHECK: NozzleCheck(); return true;
        case IDC_CLEANING: HeadCleaning(); return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

// A busy printer is recorded as "busy" without status, since no channel is open yet.
void CleaningPage::NozzleCheck() {
    Platform& platform = context_.platform;
    HeldLock printerLock;
    if (!LockPrinter(printerLock)) {
        RecordMaintenance(HeadOperationName(HeadOperation::NozzleCheck), "busy");
        return;
    }
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    HeadMaintenance maintenance(platform, channel, context_.printer.printer);
    // Not ready stops here; no link library (-1) lets the pattern go to the spooler.
    if (!context_.IsReview() && !maintenance.WaitReady(true)) {
        Message(kTextPrinterNotReady, MessageIcon::Warning);
        RecordMaintenance(HeadOperationName(HeadOperation::NozzleCheck), HeadResultName(HeadResult::NotReady),
                          &maintenance.Status());
        return;
    }
    // The result is held back for kNozzleCheckPauseMs (3000 ms) under the wait cursor, so the
    // message comes after the printer has had time to start the pattern. Done gives an information
    // icon, any other result a warning.
    const HeadResult result = [&] {
        const WaitCursor busy(platform.desktop);
        const HeadResult sent = maintenance.Send(HeadOperation::NozzleCheck);
        platform.clock.Sleep(kNozzleCheckPauseMs);
        return sent;
    }();
    Message(HeadResultText(HeadOperation::NozzleCheck, result),
            result == HeadResult::Done ? MessageIcon::Information : MessageIcon::Warning);
    RecordMaintenance(HeadOperationName(HeadOperation::NozzleCheck), HeadResultName(result), &maintenance.Status());
}

// Outside review mode the result becomes NotReady when the printer never gets ready, else whatever
// CheckBeforeCleaning reports. In review mode it stays Done, so the cleaning is sent without
// checks.
void CleaningPage::HeadCleaning() {
    HeldLock printerLock;
    if (!LockPrinter(printerLock)) {
        RecordMaintenance(HeadOperationName(HeadOperation::Cleaning), "busy");
        return;
    }
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    HeadMaintenance maintenance(context_.platform, channel, context_.printer.printer);
    HeadResult result = HeadResult::Done;
    if (!context_.IsReview()) {
        result = maintenance.WaitReady(true) ? maintenance.CheckBeforeCleaning() : HeadResult::NotReady;
    }
    // Nothing is sent unless every check passed.
    if (result == HeadResult::Done) result = maintenance.Send(HeadOperation::Cleaning);
    Message(HeadResultText(HeadOperation::Cleaning, result),
            result == HeadResult::Done ? MessageIcon::Information : MessageIcon::Warning);
    RecordMaintenance(HeadOperationName(HeadOperation::Cleaning), HeadResultName(result), &maintenance.Status());
}

// The bitmaps are released before the base page is destroyed.
void CleaningPage::OnDestroy() {
    nozzleCheckPicture_.Reset();
    cleaningPicture_.Reset();
    FunctionPage::OnDestroy();
}

}  // namespace trelwick
