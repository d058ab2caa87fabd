#include "status/StatusPage.h"

#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"
#include "resources/StatusPageIds.h"
#include "status/JobInfo.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

constexpr PageControl kControls[] = {
    {IDC_JOB_GROUP, {12, 11, 563, 119}, 60002},
    {IDC_DISPLAY_JOB, {23, 32, 146, 53}, 60101},
    {IDC_DISPLAY_JOB_TEXT, {165, 32, 552, 62}, 60003},
    {IDC_PRINT_JOB, {23, 77, 146, 98}, 60102},
    {IDC_PRINT_JOB_TEXT, {165, 77, 552, 107}, 60004},
    {IDC_CUSTOM_CONFIG_GROUP, {12, 134, 563, 190}, 60005},
    {IDC_PRINT_CUSTOM_CONFIG, {23, 156, 146, 177}, 60103},
    {IDC_PRINT_CUSTOM_CONFIG_TEXT, {165, 155, 552, 185}, 60006},
    {IDC_STATUS_SHEET_GROUP, {12, 206, 563, 262}, 60007},
    {IDC_PRINT_STATUS, {23, 228, 147, 249}, 60104},
    {IDC_PRINT_STATUS_TEXT, {165, 230, 552, 260}, 60008},
    HelpButton(StatusPage::kStatusPageHeight, 60100),
};

constexpr int kTextReading = 60300;
constexpr int kTextCannotRead = 60900;
constexpr int kTextRequestSent = 60901;

}  // namespace

int JobInfoOwner::TemplateId() const { return IDD_JOB_INFO_OWNER; }

bool JobInfoOwner::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    return true;
}

StatusPage::StatusPage(PageContext& context, const PageInfo& info) : FunctionPage(context, info), jobWindow_(context) {}

StatusPage::~StatusPage() { DestroyWindows(); }

std::span<const PageControl> StatusPage::Controls() const { return kControls; }

void StatusPage::OnPageInit() {
    // Both start hidden; the job window is owned by the hidden window, not by the page.
    Desktop& desktop = context_.platform.desktop;
    if (desktop.CreateModeless(owner_, 0) != 0) jobWindow_.Create(owner_.Window());
}

int StatusPage::OnActivate() {
    if (context_.IsReview()) Review({{kTextCannotRead, MessageIcon::Warning}, {kTextRequestSent, MessageIcon::Information}});
    return 1;
}

void StatusPage::OnLeave() { jobWindow_.Hide(); }

bool StatusPage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_DISPLAY_JOB: DisplayJob(); return true;
        case IDC_PRINT_JOB: PrintRequest(kSelectorJobInformation); return true;
        case IDC_PRINT_CUSTOM_CONFIG: PrintRequest(kSelectorCustomSettings); return true;
        case IDC_PRINT_STATUS: PrintRequest(kSelectorStatusSheet); return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

void StatusPage::DisplayJob() {
    const std::string& printer = context_.printer.printer;
    ProgressDialog readyWait(context_);
    CommandChannel channel(context_.Link(&readyWait));
    if (!PrinterReady(channel)) return;

    ProgressDialog progress(context_);
    // Without its window the read still runs; it just cannot be cancelled.
    const bool shown = progress.Start(context_.catalog.GetText(kTextReading), kReadTimeLimitMs, true, 0) != 0;
    int state = ProgressDialog::kRunning;
    JobRecordRead read;
    const std::int32_t handle = channel.Open(printer);
    if (handle > 0) {
        read = ReadJobRecords(channel, handle, [&] {
            state = shown ? progress.Pump() : ProgressDialog::kRunning;
            return state == ProgressDialog::kRunning;
        });
        channel.Close(handle);
    }
    const std::string text = JobInformationText(read.records, context_.catalog);
    const std::int32_t result = read.result;
    progress.Finish();

    if (state == ProgressDialog::kCancelled) return;
    // A printer that stops answering part way keeps what it already told; the warning
    // says the rest is missing.
    const bool failed = result < 0 && !context_.IsReview();
    if (!failed || !text.empty()) {
        jobWindow_.SetText(text);
        jobWindow_.Present(Window());
    }
    if (failed) Message(kTextCannotRead, MessageIcon::Warning);
}

void StatusPage::PrintRequest(int selector) {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    ProgressDialog wait(context_);
    CommandChannel channel(context_.Link(&wait));
    if (!PrinterReady(channel)) return;
    const int spooled = [&] {
        const WaitCursor busy(platform.desktop);
        const unsigned char request[6] = {'S', 'S', 0x02, 0x00, 0x00, static_cast<unsigned char>(selector)};
        CommandStream<128> stream;
        stream.Add(BuildEnterRemote).AddBytes(request, sizeof request).Add(BuildExitRemote).Add(BuildEndOfJob);
        const int result = SpoolRawJob(platform, printer, stream.Data(), stream.Size());
        platform.clock.Sleep(kPrintRequestPauseMs);
        return result;
    }();
    // A request the spooler refused is reported as a printer that cannot take it.
    Message(spooled == 0 ? kTextRequestSent : kTextPrinterNotReady,
            spooled == 0 ? MessageIcon::Information : MessageIcon::Warning);
}

void StatusPage::DestroyWindows() {
    jobWindow_.Destroy();
    if (const Handle owner = owner_.Window()) context_.platform.desktop.DestroyWindow(owner);
}

void StatusPage::OnDestroy() {
    DestroyWindows();
    FunctionPage::OnDestroy();
}

}  // namespace trelwick
