/*
 * Sets up a sample dialog that prints one trial of the colour density, whose value comes from a
 * slider mirrored by an edit box. The two controls are kept in step both ways: slider moves
 * rewrite the edit, and typed text is normalized and then moves the slider. The updating_ flag is
 * raised around every SetText the code makes, so the edit-change notice it causes is not handled
 * as typing. The base SampleDialog calls TriedValues for the values to print, PutTriedValue to
 * write each into the paper record and TriedLine for each caption.
 */
#include "custompaper/ColourDensitySampleDialog.h"

#include <cstdlib>

#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "paper/ValueRanges.h"
#include "resources/SampleDialogIds.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextSampleDensityLabel = 50401;
constexpr int kTextDensityLow = 50405;
constexpr int kTextDensityHigh = 50406;
constexpr int kTextDensityUnit = 50407;
constexpr int kTextPrint = 50451;
constexpr int kTextImageGroup = 50402;
constexpr int kTextStandard = 50403;
constexpr int kTextUser = 50404;
constexpr int kTextBrowse = 50452;
constexpr int kTextHelp = 50453;
constexpr int kTextPreview = 50454;
constexpr int kTextCancel = 50450;

constexpr PageControl kControls[] = {
    {IDC_SAMPLE_DENSITY_LABEL, {12, 11, 300, 26}, kTextSampleDensityLabel}, {IDC_SAMPLE_DENSITY_SLIDER, {37, 36, 305, 65}, kNoText},
    {IDC_SAMPLE_DENSITY_VALUE, {313, 38, 364, 56}, kNoText},   {IDC_SAMPLE_DENSITY_LOW, {39, 72, 67, 86}, kTextDensityLow},
    {IDC_SAMPLE_DENSITY_HIGH, {287, 72, 312, 86}, kTextDensityHigh}, {IDC_SAMPLE_DENSITY_UNIT, {319, 72, 356, 86}, kTextDensityUnit},
    {IDC_SAMPLE_PRINT, {128, 92, 254, 113}, kTextPrint},       {IDC_SAMPLE_IMAGE_GROUP, {12, 123, 378, 224}, kTextImageGroup},
    {IDC_SAMPLE_STANDARD, {28, 146, 366, 164}, kTextStandard},    {IDC_SAMPLE_USER, {28, 168, 366, 186}, kTextUser},
    {IDC_SAMPLE_FILE_NAME, {56, 194, 291, 212}, kNoText},      {IDC_SAMPLE_BROWSE, {301, 191, 366, 214}, kTextBrowse},
    {IDC_SAMPLE_HELP, {13, 233, 101, 254}, kTextHelp},        {IDC_SAMPLE_PREVIEW, {151, 233, 239, 254}, kTextPreview},
    {kIdCancel, {289, 233, 377, 254}, kTextCancel},
};

constexpr SampleDialogKind kKind{
    .templateId = IDD_SAMPLE_DENSITY,
    .caption = 50400,
    .clientSize = {396, 288},
    .controls = kControls,
    .fromFile = {.boldLine = 4, .help = {5, 3}, .pictureKey = "CFileSampleCardinality"},
    .fromPaper = {},
};

// The caption line of the tried density.
constexpr int kTextDensityLabel = 50011;

}  // namespace

ColourDensitySampleDialog::ColourDensitySampleDialog(PageContext& context, const CustomFileEntry& entry)
    : SampleDialog(context, kKind, SampleEntry(entry)) {}

bool ColourDensitySampleDialog::OnInit() {
    SampleDialog::OnInit();
    // The slider spans kColourDensityRange and starts at 0, so the edit is set to "0" to match it.
    GetDialog().SetSliderRange(IDC_SAMPLE_DENSITY_SLIDER, kColourDensityRange.low, kColourDensityRange.high);
    GetDialog().SetSliderPosition(IDC_SAMPLE_DENSITY_SLIDER, 0);
    // Without the flag, this SetText would reach OnCommand as an edit change and run DensityTyped
    // on text the code wrote itself.
    updating_ = true;
    GetDialog().SetText(IDC_SAMPLE_DENSITY_VALUE, "0");
    updating_ = false;
    return true;
}

std::vector<int> ColourDensitySampleDialog::TriedValues() const {
    // The one tried value is the slider position, not the edit text; typed text counts only once
    // DensityTyped has moved the slider.
    return {GetDialog().SliderPosition(IDC_SAMPLE_DENSITY_SLIDER)};
}

void ColourDensitySampleDialog::PutTriedValue(int value, PaperSettingsRecord& record) const {
    PutPaperByte(record, PaperByte::Density, value);
}

std::string ColourDensitySampleDialog::TriedLine(int value) const {
    return ValueLine(kTextDensityLabel, std::to_string(value));
}

bool ColourDensitySampleDialog::OnCommand(int id, int code) {
    // Both the moving and the released notices copy the position into the edit, so the number
    // follows a drag as it happens.
    if (id == IDC_SAMPLE_DENSITY_SLIDER && (code == kSliderMoved || code == kSliderReleased)) {
        updating_ = true;
        GetDialog().SetText(IDC_SAMPLE_DENSITY_VALUE, std::to_string(GetDialog().SliderPosition(IDC_SAMPLE_DENSITY_SLIDER)));
        updating_ = false;
        return true;
    }
    // Edit changes made while updating_ is set come from this dialog's own SetText calls and are
    // ignored.
    if (id == IDC_SAMPLE_DENSITY_VALUE && code == kEditChange && !updating_) {
        DensityTyped();
        return true;
    }
    return SampleDialog::OnCommand(id, code);
}

void ColourDensitySampleDialog::DensityTyped() {
    std::string text = GetDialog().GetText(IDC_SAMPLE_DENSITY_VALUE);
    const std::string typed = text;
    // NormalizeNumberText may rewrite the text to stay within the range; the edit is rewritten
    // only when it changed, with the caret put at the end so typing can go on.
    NormalizeNumberText(text, kColourDensityRange.low, kColourDensityRange.high, false);
    if (text != typed) {
        updating_ = true;
        GetDialog().SetText(IDC_SAMPLE_DENSITY_VALUE, text);
        GetDialog().MoveCaretToEnd(IDC_SAMPLE_DENSITY_VALUE);
        updating_ = false;
    }
    // An empty edit or a lone "-" is a number still being typed, so the slider stays where it is;
    // otherwise atoi of the normalized text sets its position.
    if (!text.empty() && text != "-") GetDialog().SetSliderPosition(IDC_SAMPLE_DENSITY_SLIDER, std::atoi(text.c_str()));
}

}  // namespace trelwick
