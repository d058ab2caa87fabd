#include "maintenance/CleaningPage.h"

#include "app/ServiceApp.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"

namespace trelwick {

namespace {

constexpr int kCleaningPicture = 159;
constexpr int kNozzleCheckPicture = 160;

constexpr PageControl kControls[] = {
    {1160, {20, 16, 290, 330}, 20004},
    {CleaningPage::kNozzleCheckButton, {119, 48, 191, 120}, -1},
    {1040, {36, 136, 274, 316}, 20002},
    {1161, {310, 16, 580, 330}, 20005},
    {CleaningPage::kCleaningButton, {409, 48, 481, 120}, -1},
    {1041, {326, 136, 564, 316}, 20003},
    {CleaningPage::kHelpButton, {11, 360, 124, 382}, 20100},
};

// The head cleaning command: "CH", parameter length 2, parameters 00 10.
constexpr unsigned char kCleaningCommand[6] = {'C', 'H', 0x02, 0x00, 0x00, 0x10};

constexpr int kTextCleaningStarted = 20900;
constexpr int kTextCleaningUnsure = 20901;
constexpr int kTextNozzleCheckPrinted = 20902;
constexpr int kTextInkLow = 20903;
constexpr int kTextTankFull = 20904;

}  // namespace

CleaningPage::~CleaningPage() { FreePictures(); }

std::pair<const PageControl*, int> CleaningPage::Controls() const {
    return {kControls, static_cast<int>(std::size(kControls))};
}

void CleaningPage::OnPageInit() {
    Desktop& desktop = app_.GetPlatform().desktop;
    pictures_[0] = desktop.LoadBitmap(kNozzleCheckPicture);
    pictures_[1] = desktop.LoadBitmap(kCleaningPicture);
    if (pictures_[0]) dialog_->SetButtonBitmap(kNozzleCheckButton, pictures_[0]);
    if (pictures_[1]) dialog_->SetButtonBitmap(kCleaningButton, pictures_[1]);
}

int CleaningPage::OnActivate() {
    if (app_.IsReview()) {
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
        case kNozzleCheckButton: NozzleCheck(); return true;
        case kCleaningButton: HeadCleaning(); return true;
        case kHelpButton: app_.Catalog().ShowManual(app_.MainWindowHandle(), 2, 2); return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

void CleaningPage::NozzleCheck() {
    Platform& platform = app_.GetPlatform();
    CommandChannel channel(app_);
    // Not ready stops here; no link library (-1) lets the pattern go to the spooler.
    if (!app_.IsReview() && channel.WaitReady(app_.PrinterName(), true, 0) == 0) {
        Message(kTextPrinterNotReady, MessageIcon::Warning);
        return;
    }
    platform.desktop.SetWaitCursor(true);
    CommandStream<128> stream;
    stream.Add(BuildEnterRemote).Add(BuildNC, 0).Add(BuildVI).Add(BuildExitRemote).Add(BuildEndOfJob);
    const int spooled = SpoolRawJob(platform.spooler, app_.PrinterName(), stream.Data(), stream.Size());
    platform.clock.Sleep(kNozzleCheckPauseMs);
    platform.desktop.SetWaitCursor(false);
    // A spooler that refused the document is reported as a printer that cannot take it.
    Message(spooled == 0 ? kTextNozzleCheckPrinted : kTextPrinterNotReady,
            spooled == 0 ? MessageIcon::Information : MessageIcon::Warning);
}

void CleaningPage::HeadCleaning() {
    Platform& platform = app_.GetPlatform();
    CommandChannel channel(app_);
    if (!app_.IsReview()) {
        const std::string& printer = app_.PrinterName();
        if (channel.WaitReady(printer, true, 0) == 0) {
            Message(kTextPrinterNotReady, MessageIcon::Warning);
            return;
        }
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
    const int spooled = SpoolRawJob(platform.spooler, app_.PrinterName(), stream.Data(), stream.Size());
    Message(spooled == 0 ? kTextCleaningStarted : kTextPrinterNotReady,
            spooled == 0 ? MessageIcon::Information : MessageIcon::Warning);
}

void CleaningPage::FreePictures() {
    Desktop& desktop = app_.GetPlatform().desktop;
    for (Handle& picture : pictures_) {
        if (picture) desktop.FreeBitmap(picture);
        picture = 0;
    }
}

void CleaningPage::OnDestroy() {
    FreePictures();
    FunctionPage::OnDestroy();
}

}  // namespace trelwick
