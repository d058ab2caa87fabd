/*
 * Builds one sample page per print quality mode the operator checks, out of modes 1 to 4, for the
 * custom file entry's media type. On set-up a mode's check box is enabled only when the media
 * table has an entry for that media type and mode. Printing is allowed while any box is checked.
 * Each tried value is the mode number itself: ChooseMedia turns it into the sample's mode, and
 * TriedLine labels that sample with the mode's name. A click on a mode box runs the base dialog's
 * PrintRule again.
 */
#include "custompaper/PrintQualitySampleDialog.h"

#include "base/TextCatalog.h"
#include "paper/CustomFile.h"
#include "paper/MediaTable.h"
#include "resources/SampleDialogIds.h"

namespace trelwick {

namespace {

// The caption line of the tried mode, and the names of modes 1 to 4 from this text on.
constexpr int kTextQualityLabel = 50010;
// Mode n's name is text kTextFirstMode + n - 1, so mode 1 reads 50160 and mode 4 reads 50163;
// kControls and TriedLine both count on this order.
constexpr int kTextFirstMode = 50160;

// The texts of the controls.
constexpr int kTextSampleQualityLabel = 50301;
constexpr int kTextPrint = 50351;
constexpr int kTextImageGroup = 50302;
constexpr int kTextStandard = 50303;
constexpr int kTextUser = 50304;
constexpr int kTextBrowse = 50352;
constexpr int kTextHelp = 50353;
constexpr int kTextPreview = 50354;
constexpr int kTextCancel = 50350;

constexpr PageControl kControls[] = {
    {IDC_SAMPLE_QUALITY_LABEL, {12, 11, 300, 26}, kTextSampleQualityLabel}, {IDC_SAMPLE_QUALITY_MODE1, {80, 36, 300, 54}, kTextFirstMode},
    {IDC_SAMPLE_QUALITY_MODE2, {80, 60, 300, 78}, kTextFirstMode + 1}, {IDC_SAMPLE_QUALITY_MODE3, {80, 84, 300, 102}, kTextFirstMode + 2},
    {IDC_SAMPLE_QUALITY_MODE4, {80, 108, 300, 126}, kTextFirstMode + 3}, {IDC_SAMPLE_PRINT, {128, 135, 254, 156}, kTextPrint},
    {IDC_SAMPLE_IMAGE_GROUP, {12, 174, 378, 275}, kTextImageGroup}, {IDC_SAMPLE_STANDARD, {28, 197, 366, 215}, kTextStandard},
    {IDC_SAMPLE_USER, {28, 219, 366, 237}, kTextUser},        {IDC_SAMPLE_FILE_NAME, {56, 245, 291, 263}, kNoText},
    {IDC_SAMPLE_BROWSE, {301, 242, 366, 265}, kTextBrowse},     {IDC_SAMPLE_HELP, {13, 287, 101, 308}, kTextHelp},
    {IDC_SAMPLE_PREVIEW, {151, 287, 239, 308}, kTextPreview},    {kIdCancel, {289, 287, 377, 308}, kTextCancel},
};

constexpr SampleDialogKind kKind{
    .templateId = IDD_SAMPLE_QUALITY,
    .caption = 50300,
    .clientSize = {396, 345},
    .controls = kControls,
    .fromFile = {.boldLine = 3, .help = {5, 2}, .pictureKey = "CFileSamplePrintMode"},
    .fromPaper = {},
};

// The check boxes of modes 1 to 4.
constexpr int kModeBoxes[] = {IDC_SAMPLE_QUALITY_MODE1, IDC_SAMPLE_QUALITY_MODE2, IDC_SAMPLE_QUALITY_MODE3,
                              IDC_SAMPLE_QUALITY_MODE4};
// kModeBoxes[mode - 1] is the box of mode `mode`, so kModes must stay equal to the length of
// kModeBoxes.
constexpr int kModes = 4;

}  // namespace

PrintQualitySampleDialog::PrintQualitySampleDialog(PageContext& context, const CustomFileEntry& entry)
    : SampleDialog(context, kKind, SampleEntry(entry)), file_(entry) {}

bool PrintQualitySampleDialog::OnInit() {
    SampleDialog::OnInit();
    // With no media table every box stays disabled; otherwise a box is enabled only when MwOf does
    // not return -1 for the entry's media key and that mode.
    for (int mode = 1; mode <= kModes; ++mode)
        GetDialog().EnableControl(kModeBoxes[mode - 1], context_.media && context_.media->MwOf(file_.mediaKey, mode) != -1);
    return true;
}

bool PrintQualitySampleDialog::CanPrint() const {
    // One checked box is enough to allow printing; all four unchecked blocks it.
    for (int box : kModeBoxes)
        if (GetDialog().IsChecked(box)) return true;
    return false;
}

std::vector<int> PrintQualitySampleDialog::TriedValues() const {
    std::vector<int> values;
    // Modes come out in ascending order, e.g. boxes 2 and 4 checked give {2, 4}, which means two
    // samples.
    for (int mode = 1; mode <= kModes; ++mode)
        if (GetDialog().IsChecked(kModeBoxes[mode - 1])) values.push_back(mode);
    return values;
}

// Only the mode is set from the tried value; the media key is left as the caller passed it.
void PrintQualitySampleDialog::ChooseMedia(int value, int& /*mediaKey*/, int& mode) const { mode = value; }

std::string PrintQualitySampleDialog::TriedLine(int value) const {
    // Value 3 reads text kTextFirstMode + 2, the third mode's name, as the value under the caption
    // kTextQualityLabel.
    return ValueLine(kTextQualityLabel, context_.catalog.GetText(kTextFirstMode + value - 1));
}

bool PrintQualitySampleDialog::OnCommand(int id, int code) {
    // Every notification from a mode box is consumed here and never reaches SampleDialog; only a
    // click runs PrintRule.
    for (int box : kModeBoxes) {
        if (box != id) continue;
        if (code == kButtonClicked) PrintRule();
        return true;
    }
    return SampleDialog::OnCommand(id, code);
}

}  // namespace trelwick
