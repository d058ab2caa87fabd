/*
 * Implements what the sample-print dialogs share. SampleEntry answers the media key, mode, caption
 * and settings from either a custom file entry or a printer slot, and SampleDialog runs the
 * picture choice, the printer-ready wait, the print loop and the preview plan around it. A
 * subclass supplies TriedValues and TriedLine, and may override ChooseMedia, PutTriedValue,
 * CanPrint and OnOneContext. Print and PlanPreview both take PrintedValues through PlanSampleRun,
 * so the preview shows the same pages and groups a print would make. Each printed page gets its
 * own DriverContext, and the picture choice is stored only once a print passes the ready wait and
 * the picture check.
 */
#include "sample/SampleDialog.h"

#include "base/MultiByte.h"
#include "base/SettingsStore.h"
#include "base/TextCatalog.h"
#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"
#include "paper/CustomFile.h"
#include "paper/CustomPaperSet.h"
#include "resources/SampleDialogIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// A printer slot keeps no print quality mode: its samples print in this one.
constexpr int kSlotMode = 2;

}  // namespace

// Each constructor sets exactly one pointer, so when file_ is null the slot pointer is the one in
// use.
int SampleEntry::MediaKey() const { return file_ ? file_->mediaKey : paper_->mediaKey; }

// A file entry carries its own mode; a printer slot always prints in kSlotMode.
int SampleEntry::Mode() const { return file_ ? file_->Mode : kSlotMode; }

SampleCaption SampleEntry::Caption(const TextCatalog& catalog, const std::string& mediaName) const {
    return file_ ? BuildFileEntryCaption(catalog, mediaName, *file_) : BuildPaperEntryCaption(catalog, mediaName, *paper_);
}

void SampleEntry::PutSettings(PaperSettingsRecord& record) const {
    if (file_)
        PutEntrySettings(record, *file_);
    else
        PutEntrySettings(record, *paper_);
}

// Each read passes the current default as its fallback, so a value missing from the settings store
// leaves that limit unchanged.
QueueWaitLimits ReadQueueWaitLimits(PageContext& context) {
    QueueWaitLimits limits;
    SettingsStore store(context.platform.registry, kRegCurrentUser, kSettingsKey);
    limits.emptyQueueMs = store.ReadNumber(kSettingsSection, "SampleQueueEmptyWaitMs", limits.emptyQueueMs);
    limits.totalMs = store.ReadNumber(kSettingsSection, "SampleQueueTotalWaitMs", limits.totalMs);
    return limits;
}

SampleDialog::SampleDialog(PageContext& context, const SampleDialogKind& kind, SampleEntry entry)
    : ModalDialog(context), kind_(kind), entry_(entry) {}

int SampleDialog::HelpButton() const { return IDC_SAMPLE_HELP; }

std::string SampleDialog::LogName() const { return "sample dialog " + std::to_string(TemplateId()); }

// Any stored choice other than IDC_SAMPLE_USER checks the standard button, so exactly one of the
// two starts checked. The stored path is shown even under the standard choice; PictureRule then
// greys it out.
bool SampleDialog::OnInit() {
    ModalDialog::OnInit();
    SettingsStore store(context_.platform.registry, kRegCurrentUser, kSettingsKey);
    const std::uint32_t choice = store.ReadNumber(kSettingsSection, ChoiceKey(), IDC_SAMPLE_STANDARD);
    userPath_ = store.ReadString(kSettingsSection, PathKey());
    GetDialog().SetChecked(IDC_SAMPLE_STANDARD, choice != IDC_SAMPLE_USER);
    GetDialog().SetChecked(IDC_SAMPLE_USER, choice == IDC_SAMPLE_USER);
    GetDialog().SetText(IDC_SAMPLE_FILE_NAME, FileNameOf(userPath_));
    PictureRule();
    PrintRule();
    return true;
}

bool SampleDialog::OnCommand(int id, int code) {
    switch (id) {
        case IDC_SAMPLE_STANDARD:
        case IDC_SAMPLE_USER:
            if (code == kButtonClicked) PictureRule();
            return true;
        case IDC_SAMPLE_BROWSE:
            if (code == kButtonClicked) Browse();
            return true;
        case IDC_SAMPLE_PRINT:
            if (code == kButtonClicked) Print();
            return true;
        case IDC_SAMPLE_PREVIEW:
            if (code == kButtonClicked) Preview();
            return true;
        // Enter is swallowed here, so it never closes the dialog.
        case kIdOk: return true;
        default: return ModalDialog::OnCommand(id, code);
    }
}

void SampleDialog::PictureRule() {
    const bool user = GetDialog().IsChecked(IDC_SAMPLE_USER);
    GetDialog().EnableControl(IDC_SAMPLE_BROWSE, user);
    GetDialog().EnableControl(IDC_SAMPLE_FILE_NAME, user);
}

void SampleDialog::PrintRule() {
    const bool can = CanPrint();
    GetDialog().EnableControl(IDC_SAMPLE_PRINT, can);
    GetDialog().EnableControl(IDC_SAMPLE_PREVIEW, can);
}

std::string SampleDialog::ValueLine(int label, const std::string& value) const {
    return context_.catalog.GetText(label) + "=" + value + ",";
}

void SampleDialog::Browse() {
    OpenFileRequest request;
    request.filter = "Bitmap File(*.BMP)|*.BMP||";
    request.defaultExtension = "BMP";
    request.hideReadOnly = true;
    std::string path;
    // A cancelled file choice leaves userPath_ and the shown name as they were.
    if (!context_.platform.desktop.FileChoice().ChooseFileToOpen(Window(), request, path)) return;
    userPath_ = path;
    GetDialog().SetText(IDC_SAMPLE_FILE_NAME, FileNameOf(path));
}

int SampleDialog::Warn(int textId) { return Message(textId, MessageIcon::Warning); }

// The standard picture lies next to the module file; the user picture is the last browsed or
// stored path.
std::string SampleDialog::CheckedPicture() {
    Platform& platform = context_.platform;
    std::string picture;
    if (GetDialog().IsChecked(IDC_SAMPLE_STANDARD))
        picture = StandardSampleImagePath(platform.files.ModuleFileName());
    else if (GetDialog().IsChecked(IDC_SAMPLE_USER))
        picture = userPath_;
    // The checks run in order and only the first problem is reported: nothing chosen, then the
    // file missing, then the bitmap check.
    int problem = 0;
    if (picture.empty()) {
        problem = kTextNoPictureChosen;
    } else if (!platform.files.Exists(picture)) {
        problem = kTextPictureNotFound;
    } else if (const int check = CheckSampleBitmap(platform.files, picture); check != 0) {
        // CheckSampleBitmap's -1 means a wrong size; any other nonzero result counts as
        // unreadable.
        problem = check == -1 ? kTextPictureWrongSize : kTextPictureUnreadable;
    }
    if (problem == 0) return picture;
    Warn(problem);
    return {};
}

SampleCaption SampleDialog::CaptionFor(int value) const {
    std::string mediaName;
    {
        // The braces end the media list's lifetime as soon as the name has been read.
        DriverMediaList list(context_.driverSettings, context_.printer);
        mediaName = list.NameOf(entry_.MediaKey());
    }
    SampleCaption caption = entry_.Caption(context_.catalog, mediaName);
    caption.bold = Origin().boldLine;
    // The tried value replaces the origin's bold line. For example, with boldLine 2, lines[2]
    // becomes TriedLine(value) and the other lines keep the entry's text.
    caption.lines[static_cast<std::size_t>(caption.bold)] = TriedLine(value);
    return caption;
}

void SampleDialog::SpoolEscBar(int value) {
    unsigned char buffer[128] = {};
    // BuildEscBar fills the zeroed buffer and returns how many bytes to send; those bytes go to
    // the printer as a raw job.
    const std::size_t size = BuildEscBar(buffer, sizeof buffer, value);
    SpoolRawJob(context_.platform, context_.printer.printer, buffer, size);
}

void SampleDialog::Print() {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    // In review mode the printer-ready wait is skipped entirely.
    if (!context_.IsReview()) {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        if (!MayPrint(channel.WaitReady(printer, true, Window()))) {
            Warn(kTextPrinterNotReady);
            return;
        }
    }
    // The picture is checked only after the printer is ready. An empty result means a message has
    // already been shown.
    const std::string picture = CheckedPicture();
    if (picture.empty()) return;
    {
        SettingsStore store(platform.registry, kRegCurrentUser, kSettingsKey);
        const bool user = GetDialog().IsChecked(IDC_SAMPLE_USER);
        // The choice and path are saved only here, after a successful check. The path is written
        // only for the user picture, so choosing standard keeps the last user path.
        store.WriteNumber(kSettingsSection, ChoiceKey(), user ? IDC_SAMPLE_USER : IDC_SAMPLE_STANDARD);
        if (user) store.WriteString(kSettingsSection, PathKey(), userPath_);
    }
    const std::vector<int> values = PrintedValues();
    if (values.empty()) return;
    WaitCursor cursor(platform.desktop);

    // A one-context dialog prints a single page on the same context that asked for the quality
    // class. The quality is -1 when SetItem20 fails, and that is reported as a failed sample.
    if (OnOneContext()) {
        DriverContext driver(context_.driverSettings, context_.printer);
        const int quality = driver.SetItem20() == 0 ? driver.GetQualityClass() : -1;
        const bool bit3 = quality == kQualityClass1 && driver.GetItem205Bit3() == 1;
        std::string name;
        if (quality < 0 || !PrintPage(driver, values[0], bit3, quality, picture, name)) Warn(kTextSampleFailed);
        return;
    }

    // The probe context decides the run: class 1 reads bit 3, classes above 1 size their groups
    // from the second paper dimension, and any other class keeps groups of one.
    int quality = -1, group = 1;
    bool bit3 = false;
    {
        DriverContext probe(context_.driverSettings, context_.printer);
        if (probe.SetItem20() == 0) quality = probe.GetQualityClass();
        if (quality == kQualityClass1)
            bit3 = probe.GetItem205Bit3() == 1;
        else if (quality > kQualityClass1)
            group = SampleGroupSize(probe.GetPaperDimension2());
    }
    if (quality < 0) {
        Warn(kTextSampleFailed);
        return;
    }
    const QueueWaitLimits limits = ReadQueueWaitLimits(context_);
    const SampleRun run = PlanSampleRun(static_cast<int>(values.size()), quality, group, bit3);
    std::string previous;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const SampleStep& step = run.steps[i];
        // Before a step that starts with an ESC bar, the loop waits, within the limits, for the
        // previous page's document (named by PrintPage) to reach the queue. On the first step
        // there is no name yet, so it does not wait.
        if (step.escBarBefore >= 0) {
            if (!previous.empty()) WaitForQueuedDocument(platform, printer, previous, limits);
            SpoolEscBar(step.escBarBefore);
        }
        // Each page gets a fresh driver context.
        DriverContext driver(context_.driverSettings, context_.printer);
        if (!PrintPage(driver, values[i], step.item205Bit3, quality, picture, previous)) {
            Warn(kTextSampleFailed);
            // A failed page stops the loop, but the closing ESC bar below is still spooled when
            // the run plans one.
            break;
        }
    }
    if (run.escBarAfter) SpoolEscBar(kEscBarRunEnd);
}

std::vector<int> SampleDialog::PrintedValues() const {
    const std::vector<int> values = TriedValues();
    // A one-context dialog prints only the first tried value.
    if (OnOneContext() && !values.empty()) return {values.front()};
    return values;
}

SamplePreview SampleDialog::PlanPreview(const std::string& picture) const {
    const std::vector<int> values = PrintedValues();
    SamplePreview preview;
    preview.picture = picture;
    int quality = -1, group = 1;
    std::vector<unsigned char> devMode;
    {
        // Asked, never set: a preview leaves the driver's settings as they are.
        DriverContext probe(context_.driverSettings, context_.printer);
        // The quality class is read without calling SetItem20 first, and bit 3 is always passed as
        // false, so the preview's grouping depends only on the class and the paper dimension.
        quality = probe.GetQualityClass();
        if (quality > kQualityClass1 && !OnOneContext()) group = SampleGroupSize(probe.GetPaperDimension2());
        devMode = probe.DevMode();
    }
    const PrinterSelection& selection = context_.printer;
    // When the probe gives no device mode, the one held in the printer selection is used.
    if (devMode.empty()) devMode = selection.devMode;
    preview.pageKnown = !selection.printer.empty() &&
                        context_.platform.spooler.ReadPageGeometry(selection.driver, selection.printer, devMode,
                                                                  preview.page);
    // When no printer is selected or its geometry cannot be read, a fixed page is used and
    // pageKnown stays false. The preview dialog then shows its note.
    if (!preview.pageKnown) preview.page = kStandInPage;
    const SampleRun run = PlanSampleRun(static_cast<int>(values.size()), quality, group, false);
    preview.groups = run.groups;
    for (std::size_t i = 0; i < values.size(); ++i)
        preview.pages.push_back({values[i], CaptionFor(values[i]), run.steps[i].group});
    return preview;
}

void SampleDialog::Preview() {
    const std::string picture = CheckedPicture();
    // Preview opens nothing when the picture check fails or there are no values to print.
    if (picture.empty() || PrintedValues().empty()) return;
    SamplePreview preview;
    {
        WaitCursor cursor(context_.platform.desktop);
        preview = PlanPreview(picture);
    }
    SamplePreviewDialog dialog(context_, std::move(preview));
    context_.platform.desktop.RunModal(dialog, Window());
}

bool SampleDialog::PrintPage(DriverContext& driver, int value, bool bit3, int qualityClass,
                             const std::string& picture, std::string& documentName) {
    // The driver calls run in a fixed order. Any failure returns false at once and leaves the
    // remaining steps undone.
    if (driver.SetItem20() != 0) return false;
    int mediaKey = entry_.MediaKey();
    int mode = entry_.Mode();
    // ChooseMedia may replace the entry's media key and mode for the tried value; by default they
    // stay as the entry has them.
    ChooseMedia(value, mediaKey, mode);
    if (driver.SetMedia(mediaKey, mode) != 0) return false;

    // A quality mode that fails to set is not fatal. Only the bit that goes with it is skipped.
    if (qualityClass == kQualityClass1) {
        if (driver.SetQualityMode1() == 0) driver.SetItem205Bit3(bit3);
    } else if (qualityClass == kQualityClass2) {
        if (driver.SetQualityMode2() == 0) driver.ClearItem204Bit1();
    } else if (qualityClass == kQualityClass3) {
        if (driver.SetQualityMode3() == 0) driver.ClearItem204Bit1();
    }

    const int first = driver.GetPaperDimension1();
    // The user paper size is set only when the first dimension is not negative.
    if (first < 0 || driver.SetUserPaperSize(first, driver.SamplePaperDimension()) < 0) return false;

    PaperSettingsRecord record{};
    if (driver.GetPaperSettings(record) != 0) return false;
    // The entry's settings go in first, so PutTriedValue overwrites just the tried value's part of
    // the record.
    entry_.PutSettings(record);
    PutTriedValue(value, record);
    if (driver.SetPaperSettings(record) != 0) return false;

    const SampleCaption caption = CaptionFor(value);
    // The document name is the bold line. Print hands it to the next step's queue wait.
    documentName = caption.BoldLine();
    const PrinterSelection& selection = context_.printer;
    return driver.PrintSamplePage(context_.platform, context_.catalog.BaseFontDescription(), selection.driver,
                                  selection.printer, picture, caption) >= 0;
}

}  // namespace trelwick
