/*
 * Runs sample dialog 164, where a paper feed range is chosen on a RangeSelector painted on the
 * dialog and mirrored in two edits. Thumb moves write the edits through SetEditText, whose
 * updating_ flag stops OnCommand from normalising text the code set itself. Typed text is
 * normalised to the feed range as it changes, and moves a thumb only when the edit loses focus, on
 * Enter, or on OK. After each change the points line is refreshed from TriedValues, which
 * SamplePoints derives from the two thumbs. Each tried value goes into the record's paper feed
 * byte and is captioned with its number.
 */
#include "custompaper/PaperFeedSampleDialog.h"

#include <cstdlib>

#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "paper/ValueRanges.h"
#include "resources/SampleDialogIds.h"

namespace trelwick {

namespace {

// The same rectangle places the range control in kControls and the selector's drawing, so the
// painted selector covers that control.
constexpr Rect kRangeTrack{63, 30, 301, 88};

// The texts of the controls.
constexpr int kTextSampleFeedLabel = 50501;
constexpr int kTextFeedLowerLabel = 50505;
constexpr int kTextFeedUpperLabel = 50506;
constexpr int kTextFeedLow = 50507;
constexpr int kTextFeedHigh = 50508;
constexpr int kTextFeedUnit = 50509;
constexpr int kTextFeedPointsLabel = 50510;
constexpr int kTextPrint = 50551;
constexpr int kTextImageGroup = 50502;
constexpr int kTextStandard = 50503;
constexpr int kTextUser = 50504;
constexpr int kTextBrowse = 50552;
constexpr int kTextHelp = 50553;
constexpr int kTextPreview = 50554;
constexpr int kTextCancel = 50550;

constexpr PageControl kControls[] = {
    {IDC_SAMPLE_FEED_LABEL, {12, 11, 300, 26}, kTextSampleFeedLabel},
    {IDC_SAMPLE_FEED_LOWER_LABEL, {12, 34, 58, 48}, kTextFeedLowerLabel},  // two pixels taller: a whole line of text
    {IDC_SAMPLE_FEED_UPPER_LABEL, {12, 72, 58, 86}, kTextFeedUpperLabel},
    {IDC_SAMPLE_FEED_RANGE, kRangeTrack, kNoText},
    {IDC_SAMPLE_FEED_LOWER, {308, 38, 354, 56}, kNoText},
    {IDC_SAMPLE_FEED_UPPER, {308, 65, 355, 83}, kNoText},
    {IDC_SAMPLE_FEED_LOW, {60, 93, 103, 107}, kTextFeedLow},
    {IDC_SAMPLE_FEED_HIGH, {261, 93, 301, 107}, kTextFeedHigh},
    {IDC_SAMPLE_FEED_UNIT, {310, 92, 363, 106}, kTextFeedUnit},
    {IDC_SAMPLE_FEED_POINTS_LABEL, {79, 110, 314, 124}, kTextFeedPointsLabel},
    {IDC_SAMPLE_FEED_POINTS, {133, 134, 268, 149}, kNoText},
    {IDC_SAMPLE_PRINT, {138, 155, 264, 176}, kTextPrint},
    {IDC_SAMPLE_IMAGE_GROUP, {12, 182, 378, 283}, kTextImageGroup},
    {IDC_SAMPLE_STANDARD, {28, 204, 366, 222}, kTextStandard},
    {IDC_SAMPLE_USER, {28, 227, 366, 245}, kTextUser},
    {IDC_SAMPLE_FILE_NAME, {56, 252, 291, 270}, kNoText},
    {IDC_SAMPLE_BROWSE, {301, 249, 366, 272}, kTextBrowse},
    {IDC_SAMPLE_HELP, {13, 294, 101, 315}, kTextHelp},
    {IDC_SAMPLE_PREVIEW, {152, 294, 240, 315}, kTextPreview},
    {kIdCancel, {291, 294, 379, 315}, kTextCancel},
};

// The bold line and the help pair differ between a setting from a file and one from the paper
// list.
constexpr SampleDialogKind kKind{
    .templateId = IDD_SAMPLE_FEED,
    .caption = 50500,
    .clientSize = {396, 348},
    .controls = kControls,
    .fromFile = {.boldLine = 5, .help = {5, 4}, .pictureKey = "CFileSampleFeeding"},
    .fromPaper = {.boldLine = 3, .help = {3, 2}, .pictureKey = "SampleFeeding"},
};

// The caption line of the tried paper feed.
constexpr int kTextFeedLabel = 30009;

}  // namespace

PaperFeedSampleDialog::PaperFeedSampleDialog(PageContext& context, const CustomPaperEntry& entry)
    : SampleDialog(context, kKind, SampleEntry(entry)) {}

PaperFeedSampleDialog::PaperFeedSampleDialog(PageContext& context, const CustomFileEntry& entry)
    : SampleDialog(context, kKind, SampleEntry(entry)) {}

void PaperFeedSampleDialog::SetEditText(int id, const std::string& text) {
    // The kEditChange that SetText raises finds updating_ set and is ignored by OnCommand.
    updating_ = true;
    GetDialog().SetText(id, text);
    updating_ = false;
}

bool PaperFeedSampleDialog::OnInit() {
    SampleDialog::OnInit();
    // The edits start at the two ends of the paper feed range, matching the thumbs set just below.
    SetEditText(IDC_SAMPLE_FEED_LOWER, std::to_string(kPaperFeedRange.low));
    SetEditText(IDC_SAMPLE_FEED_UPPER, std::to_string(kPaperFeedRange.high));
    range_.SetGeometry(&GetDialog().Drawing(), kRangeTrack);
    range_.SetRange(kPaperFeedRange.high, kPaperFeedRange.low);
    // The message says which thumb moved; its edit is written quietly, so dragging never runs the
    // typing rule.
    range_.onChange = [this](int message, int value) {
        SetEditText(message == RangeSelector::kLowerChanged ? IDC_SAMPLE_FEED_LOWER : IDC_SAMPLE_FEED_UPPER,
                    std::to_string(value));
        RefreshPoints();
    };
    GetDialog().Input().RouteControlInput(IDC_SAMPLE_FEED_LOWER);
    GetDialog().Input().RouteControlInput(IDC_SAMPLE_FEED_UPPER);
    // The points line is filled once before any thumb moves.
    RefreshPoints();
    return true;
}

// Worked out again from the current thumbs on every call; nothing is cached.
std::vector<int> PaperFeedSampleDialog::TriedValues() const { return SamplePoints(range_.Lower(), range_.Upper()); }

void PaperFeedSampleDialog::PutTriedValue(int value, PaperSettingsRecord& record) const {
    PutPaperByte(record, PaperByte::PaperFeed, value);
}

std::string PaperFeedSampleDialog::TriedLine(int value) const {
    return ValueLine(kTextFeedLabel, std::to_string(value));
}

void PaperFeedSampleDialog::RefreshPoints() {
    GetDialog().SetText(IDC_SAMPLE_FEED_POINTS, SamplePointsText(TriedValues()));
}

// Leaving a feed edit, or Enter in it, moves its thumb to the typed number.
void PaperFeedSampleDialog::ApplyEdit(int id) {
    const std::string text = GetDialog().GetText(id);
    // Empty text or a lone minus sign, both allowed while typing, holds no number, so the thumb
    // stays where it is.
    if (text.empty() || text == "-") return;
    // The text has already been normalised to the feed range by the change rule, so atoi gets a
    // number in the range.
    const int value = std::atoi(text.c_str());
    range_.SetValue(id == IDC_SAMPLE_FEED_LOWER ? RangeSelector::Thumb::Lower : RangeSelector::Thumb::Upper, value,
                    true);
    RefreshPoints();
}

bool PaperFeedSampleDialog::OnCommand(int id, int code) {
    if (id == kIdOk) {
        // Enter closes nothing: it takes the typed numbers.
        ApplyEdit(IDC_SAMPLE_FEED_LOWER);
        // The lower edit is applied before the upper one.
        ApplyEdit(IDC_SAMPLE_FEED_UPPER);
        return true;
    }
    if (id != IDC_SAMPLE_FEED_LOWER && id != IDC_SAMPLE_FEED_UPPER) return SampleDialog::OnCommand(id, code);
    // Changes made by the code itself, or while a thumb is being dragged, skip normalising.
    if (code == kEditChange && !updating_ && !range_.IsDragging()) {
        std::string text = GetDialog().GetText(id);
        const std::string typed = text;
        // Clamps the text to the paper feed range and allows an empty edit, with the same
        // arguments ApplySliderValue uses.
        NormalizeNumberText(text, kPaperFeedRange.low, kPaperFeedRange.high, true);
        // The edit is rewritten only when normalising changed it, and the caret goes to the end so
        // typing can go on.
        if (text != typed) {
            updating_ = true;
            GetDialog().SetText(id, text);
            GetDialog().MoveCaretToEnd(id);
            updating_ = false;
        }
    } else if (code == kEditKillFocus) {
        ApplyEdit(id);
    }
    return true;
}

bool PaperFeedSampleDialog::OnControlKeyDown(int id, int key) {
    // Only Return in one of the two feed edits is taken; every other key keeps its usual handling.
    if ((id != IDC_SAMPLE_FEED_LOWER && id != IDC_SAMPLE_FEED_UPPER) || key != kKeyReturn) return false;
    ApplyEdit(id);
    return true;  // Enter is taken here, never by the dialog
}

// Only the selector is painted here; the controls paint themselves.
void PaperFeedSampleDialog::OnPaint(Canvas& canvas) { range_.Paint(canvas); }

void PaperFeedSampleDialog::OnMouse(Mouse action, int x, int y) {
    // Mouse actions go straight to the selector, which reports moves through onChange.
    switch (action) {
        case Mouse::Down: range_.MouseDown(x, y); break;
        case Mouse::Move: range_.MouseMove(x, y); break;
        case Mouse::Up: range_.MouseUp(); break;
    }
}

}  // namespace trelwick
