#include "maintenance/CleaningPage.h"

#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"
#include "resources/CleaningPageIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

constexpr PageControl kControls[] = {
    {IDC_NOZZLE_CHECK_GROUP, {20, 16, 290, 330}, 20004},
    {IDC_NOZZLE_CHECK, {119, 48, 191, 120}, -1},
    {IDC_NOZZLE_CHECK_TEXT, {36, 136, 274, 316}, 20002},
    {IDC_CLEANING_GROUP, {310, 16, 580, 330}, 20005},
    {IDC_CLEANING, {409, 48, 481, 120}, -1},
    {IDC_CLEANING_TEXT, {326, 136, 564, 316}, 20003},
    {IDC_PAGE_HELP, {11, 360, 124, 382}, 20100},
};

// The manual's topic for this page's help button.
constexpr int kHelpTopic = 2;

// The head cleaning command: "CH", parameter length 2, parameters 00 10.
constexpr unsigned char kCleaningCommand[6] = {'C', 'H', 0x02, 0x00, 0x00, 0x10};

constexpr int kTextCleaningStarted = 20900;
constexpr int kTextCleaningUnsure = 20901;
constexpr int kTextNozzleCheckPrinted = 20902;
constexpr int kTextInkLow = 20903;
constexpr int kTextTankFull = 20904;

}  // namespace

std::span<const PageControl> CleaningPage::Controls() const { return kControls; }

void CleaningPage::OnPageInit() {
    Desktop& desktop = context_.platform.desktop;
    nozzleCheckPicture_ = LoadOwnedBitmap(desktop, IDB_NOZZLE_CHECK);
    cleaningPicture_ = LoadOwnedBitmap(desktop, IDB_CLEANING);
    if (nozzleCheckPicture_) dialog_->SetButtonBitmap(IDC_NOZZLE_CHECK, nozzleCheckPicture_.Get());
    if (cleaningPicture_) dialog_->SetButtonBitmap(IDC_CLEANING, cleaningPicture_.Get());
}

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
        case IDC_NOZZLE_CHECK: NozzleCheck(); return true;
        case IDC_CLEANING: HeadCleaning(); return true;
        case IDC_PAGE_HELP:
            context_.catalog.ShowManual(context_.mainWindow, IndexOf(PageId::Cleaning), kHelpTopic);
            return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

void CleaningPage::NozzleCheck() {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    // Not ready stops here; no link library (-1) lets the pattern go to the spooler.
    if (!PrinterReady(channel)) return;
    platform.desktop.SetWaitCursor(true);
    CommandStream<128> stream;
    stream.Add(BuildEnterRemote).Add(BuildNC, 0).Add(BuildVI).Add(BuildExitRemote).Add(BuildEndOfJob);
    const int spooled = SpoolRawJob(platform, printer, stream.Data(), stream.Size());
    platform.clock.Sleep(kNozzleCheckPauseMs);
    platform.desktop.SetWaitCursor(false);
    // A spooler that refused the document is reported as a printer that cannot take it.
    Message(spooled == 0 ? kTextNozzleCheckPrinted : kTextPrinterNotReady,
            spooled == 0 ? MessageIcon::Information : MessageIcon::Warning);
}

void CleaningPage::HeadCleaning() {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    if (!context_.IsReview()) {
        if (!PrinterReady(channel)) return;
        const std::int32_t handle = channel.Open(printer);
        if (handle <= 0) {
            Message(kTextPrinterNotReady, MessageIcon::Warning);
            return;
        }
        PrinterStatus status;
        const std::int32_t read = channel.ReadStatus(handle, status);
        channel.Close(handle);
        if (read < 0) {
            Message(kTextPrinterNotReady, MessageIcon::Warning);
            return;
        }
        if (status.HasLowLevelEntry()) {
            Message(kTextInkLow, MessageIcon::Warning);
            return;
        }
        if (status.IsType13Low()) {
            Message(kTextTankFull, MessageIcon::Warning);
            return;
        }
    }
    CommandStream<128> stream;
    stream.Add(BuildEnterRemote).AddBytes(kCleaningCommand, sizeof kCleaningCommand).Add(BuildExitRemote);
    const int spooled = SpoolRawJob(platform, printer, stream.Data(), stream.Size());
    Message(spooled == 0 ? kTextCleaningStarted : kTextPrinterNotReady,
            spooled == 0 ? MessageIcon::Information : MessageIcon::Warning);
}

void CleaningPage::OnDestroy() {
    nozzleCheckPicture_.Reset();
    cleaningPicture_.Reset();
    FunctionPage::OnDestroy();
}

}  // namespace trelwick
