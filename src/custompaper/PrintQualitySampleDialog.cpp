#include "custompaper/PrintQualitySampleDialog.h"

#include "base/TextCatalog.h"
#include "paper/CustomFile.h"
#include "paper/MediaTable.h"
#include "resources/SampleDialogIds.h"

namespace trelwick {

namespace {

constexpr PageControl kControls[] = {
    {IDC_SAMPLE_QUALITY_LABEL, {12, 11, 300, 26}, 50301}, {IDC_SAMPLE_QUALITY_MODE1, {80, 36, 300, 54}, 50160},
    {IDC_SAMPLE_QUALITY_MODE2, {80, 60, 300, 78}, 50161}, {IDC_SAMPLE_QUALITY_MODE3, {80, 84, 300, 102}, 50162},
    {IDC_SAMPLE_QUALITY_MODE4, {80, 108, 300, 126}, 50163}, {IDC_SAMPLE_PRINT, {128, 135, 254, 156}, 50351},
    {IDC_SAMPLE_IMAGE_GROUP, {12, 174, 378, 275}, 50302}, {IDC_SAMPLE_STANDARD, {28, 197, 366, 215}, 50303},
    {IDC_SAMPLE_USER, {28, 219, 366, 237}, 50304},        {IDC_SAMPLE_FILE_NAME, {56, 245, 291, 263}, -1},
    {IDC_SAMPLE_BROWSE, {301, 242, 366, 265}, 50352},     {IDC_SAMPLE_HELP, {13, 287, 101, 308}, 50353},
    {IDC_SAMPLE_PREVIEW, {151, 287, 239, 308}, 50354},    {kIdCancel, {289, 287, 377, 308}, 50350},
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
constexpr int kModes = 4;
// The caption line of the tried mode, and the names of modes 1 to 4 from this text on.
constexpr int kTextQualityLabel = 50010;
constexpr int kTextFirstMode = 50160;

}  // namespace

PrintQualitySampleDialog::PrintQualitySampleDialog(PageContext& context, const CustomFileEntry& entry)
    : SampleDialog(context, kKind, SampleEntry(entry)), file_(entry) {}

bool PrintQualitySampleDialog::OnInit() {
    SampleDialog::OnInit();
    for (int mode = 1; mode <= kModes; ++mode)
        GetDialog().EnableControl(kModeBoxes[mode - 1], context_.media && context_.media->MwOf(file_.mediaKey, mode) != -1);
    return true;
}

bool PrintQualitySampleDialog::CanPrint() const {
    for (int box : kModeBoxes)
        if (GetDialog().IsChecked(box)) return true;
    return false;
}

std::vector<int> PrintQualitySampleDialog::TriedValues() const {
    std::vector<int> values;
    for (int mode = 1; mode <= kModes; ++mode)
        if (GetDialog().IsChecked(kModeBoxes[mode - 1])) values.push_back(mode);
    return values;
}

void PrintQualitySampleDialog::ChooseMedia(int value, int& /*mediaKey*/, int& mode) const { mode = value; }

std::string PrintQualitySampleDialog::TriedLine(int value) const {
    return ValueLine(kTextQualityLabel, context_.catalog.GetText(kTextFirstMode + value - 1));
}

bool PrintQualitySampleDialog::OnCommand(int id, int code) {
    for (int box : kModeBoxes) {
        if (box != id) continue;
        if (code == kButtonClicked) PrintRule();
        return true;
    }
    return SampleDialog::OnCommand(id, code);
}

}  // namespace trelwick
