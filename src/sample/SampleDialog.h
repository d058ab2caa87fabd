// What the four sample-print dialogs share: the custom paper setting they take their
// values from, the picture choice, the ready wait, the print loop with its groups, and
// their messages. Each dialog (next to the pages that open it) holds only its own
// controls, the values it tries and where a tried value goes on its page.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "driver/SamplePrint.h"
#include "sample/SamplePreviewDialog.h"
#include "ui/ModalDialog.h"

namespace trelwick {

class DriverContext;
struct CustomFileEntry;
struct CustomPaperEntry;

// The sample dialogs' messages.
inline constexpr int kTextNoPictureChosen = 50950;
inline constexpr int kTextPictureNotFound = 50951;
inline constexpr int kTextPictureUnreadable = 50952;
inline constexpr int kTextPictureWrongSize = 50953;
inline constexpr int kTextSampleFailed = 50954;

// The custom paper setting a sample takes every value from but the tried one: a printer
// slot being edited (registration page) or an entry of a custom file (custom file page).
// Only read; it must outlive the dialog.
class SampleEntry {
public:
    explicit SampleEntry(const CustomPaperEntry& paper) : paper_(&paper) {}
    explicit SampleEntry(const CustomFileEntry& file) : file_(&file) {}

    bool FromFile() const { return file_ != nullptr; }
    int MediaKey() const;
    // The print quality mode the driver is set to: the file entry's, 2 for a slot.
    int Mode() const;
    // The caption lines of the entry; mediaName: the driver's name of its media type.
    SampleCaption Caption(const TextCatalog& catalog, const std::string& mediaName) const;
    void PutSettings(PaperSettingsRecord& record) const;

private:
    const CustomPaperEntry* paper_ = nullptr;
    const CustomFileEntry* file_ = nullptr;
};

// How a sample dialog behaves when one of the two pages opens it.
struct SampleOrigin {
    // The caption line that the tried value replaces, and that names the page.
    int boldLine;
    HelpTopic help;
    // The settings store value of the user picture's path; with "R" appended, the
    // picture button chosen.
    const char* pictureKey;
};

// What tells one sample dialog from another besides its own controls' behaviour.
struct SampleDialogKind {
    int templateId;
    int caption;
    Size clientSize;
    std::span<const PageControl> controls;
    SampleOrigin fromFile;
    SampleOrigin fromPaper;  // for the dialogs the registration page opens
};

// How long a sample print waits for its pages to reach the queue: the settings store's
// "SampleQueueEmptyWaitMs" and "SampleQueueTotalWaitMs", else the defaults.
QueueWaitLimits ReadQueueWaitLimits(PageContext& context);

class SampleDialog : public ModalDialog {
public:
    int TemplateId() const final { return kind_.templateId; }
    // The picture choice, then "Sample Print"'s rule; a dialog's own set-up follows it.
    bool OnInit() override;
    // The picture choice, Print and Preview; Enter closes nothing. A dialog handles its own
    // controls (and Enter, when it takes it) before it calls this.
    bool OnCommand(int id, int code) override;

    // The values one press of "Sample Print" tries, in order.
    virtual std::vector<int> TriedValues() const = 0;
    // The caption of the page that tries the value.
    SampleCaption CaptionFor(int value) const;
    // The pages a press of "Sample Print" would print with the picture, as "Preview"
    // shows them.
    SamplePreview PlanPreview(const std::string& picture) const;

protected:
    SampleDialog(PageContext& context, const SampleDialogKind& kind, SampleEntry entry);

    // Whether "Sample Print" may be pressed (PrintRule asks this).
    virtual bool CanPrint() const { return true; }

    // Where the tried value goes: the media type and mode the driver is set to, the byte of
    // the paper settings record, and the caption line that names it.
    virtual void ChooseMedia(int /*value*/, int& /*mediaKey*/, int& /*mode*/) const {}
    virtual void PutTriedValue(int /*value*/, PaperSettingsRecord& /*record*/) const {}
    virtual std::string TriedLine(int value) const = 0;
    // One page on the one driver context that also asks for the quality class: no
    // groups and no closing ESC |.
    virtual bool OnOneContext() const { return false; }

    // Enables "Sample Print" as CanPrint says.
    void PrintRule();
    // A caption line "label=value,".
    std::string ValueLine(int label, const std::string& value) const;
    const SampleEntry& Entry() const { return entry_; }

private:
    int CaptionText() const final { return kind_.caption; }
    std::span<const PageControl> Controls() const final { return kind_.controls; }
    Size ClientSize() const final { return kind_.clientSize; }
    int HelpButton() const final;
    HelpTopic Help() const final { return Origin().help; }
    std::string LogName() const final;

    const SampleOrigin& Origin() const { return entry_.FromFile() ? kind_.fromFile : kind_.fromPaper; }
    std::string PathKey() const { return Origin().pictureKey; }
    std::string ChoiceKey() const { return PathKey() + "R"; }
    void PictureRule();
    void Browse();
    // The chosen picture when it passes the picture check, else empty after its message.
    std::string CheckedPicture();
    // The values a print takes: the tried ones, the first alone for a one-page sample.
    std::vector<int> PrintedValues() const;
    void Print();
    void Preview();
    // One page: false when it failed (the caller tells the user).
    bool PrintPage(DriverContext& driver, int value, bool bit3, int qualityClass, const std::string& picture,
                   std::string& documentName);
    void SpoolEscBar(int value);
    int Warn(int textId);

    const SampleDialogKind& kind_;
    SampleEntry entry_;
    std::string userPath_;
};

// Runs a sample dialog of the type modally over owner for the entry; its result.
template <class SampleDialogType, class EntryType>
int OpenSampleDialog(PageContext& context, Handle owner, const EntryType& entry) {
    SampleDialogType dialog(context, entry);
    return context.platform.desktop.RunModal(dialog, owner);
}

}  // namespace trelwick
