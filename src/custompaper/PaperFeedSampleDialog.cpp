#include "custompaper/PaperFeedSampleDialog.h"

#include <cstdlib>

#include "base/TextCatalog.h"
#include "paper/ValueRanges.h"
#include "resources/SampleDialogIds.h"

namespace trelwick {

namespace {

constexpr Rect kRangeTrack{63, 30, 301, 88};

constexpr PageControl kControls[] = {
    {IDC_SAMPLE_FEED_LABEL, {12, 11, 300, 26}, 50501},
    {IDC_SAMPLE_FEED_LOWER_LABEL, {12, 34, 58, 48}, 50505},  // two pixels taller: a whole line of text
    {IDC_SAMPLE_FEED_UPPER_LABEL, {12, 72, 58, 86}, 50506},
    {IDC_SAMPLE_FEED_RANGE, kRangeTrack, -1},
    {IDC_SAMPLE_FEED_LOWER, {308, 38, 354, 56}, -1},
    {IDC_SAMPLE_FEED_UPPER, {308, 65, 355, 83}, -1},
    {IDC_SAMPLE_FEED_LOW, {60, 93, 103, 107}, 50507},
    {IDC_SAMPLE_FEED_HIGH, {261, 93, 301, 107}, 50508},
    {IDC_SAMPLE_FEED_UNIT, {310, 92, 363, 106}, 50509},
    {IDC_SAMPLE_FEED_POINTS_LABEL, {79, 110, 314, 124}, 50510},
    {IDC_SAMPLE_FEED_POINTS, {133, 134, 268, 149}, -1},
    {IDC_SAMPLE_PRINT, {138, 155, 264, 176}, 50551},
    {IDC_SAMPLE_IMAGE_GROUP, {12, 182, 378, 283}, 50502},
    {IDC_SAMPLE_STANDARD, {28, 204, 366, 222}, 50503},
    {IDC_SAMPLE_USER, {28, 227, 366, 245}, 50504},
    {IDC_SAMPLE_FILE_NAME, {56, 252, 291, 270}, -1},
    {IDC_SAMPLE_BROWSE, {301, 249, 366, 272}, 50552},
    {IDC_SAMPLE_HELP, {13, 294, 101, 315}, 50553},
    {IDC_SAMPLE_PREVIEW, {152, 294, 240, 315}, 50554},
    {kIdCancel, {291, 294, 379, 315}, 50550},
};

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
    updating_ = true;
    dialog_->SetText(id, text);
    updating_ = false;
}

void PaperFeedSampleDialog::OnSampleInit() {
    SetEditText(IDC_SAMPLE_FEED_LOWER, std::to_string(kPaperFeedRange.low));
    SetEditText(IDC_SAMPLE_FEED_UPPER, std::to_string(kPaperFeedRange.high));
    range_.SetGeometry(dialog_, kRangeTrack);
    range_.SetRange(kPaperFeedRange.high, kPaperFeedRange.low);
    range_.onChange = [this](int message, int value) {
        if (!dialog_) return;
        SetEditText(message == RangeSelector::kLowerChanged ? IDC_SAMPLE_FEED_LOWER : IDC_SAMPLE_FEED_UPPER,
                    std::to_string(value));
        RefreshPoints();
    };
    dialog_->RouteControlInput(IDC_SAMPLE_FEED_LOWER);
    dialog_->RouteControlInput(IDC_SAMPLE_FEED_UPPER);
    RefreshPoints();
}

std::vector<int> PaperFeedSampleDialog::TriedValues() const { return SamplePoints(range_.Lower(), range_.Upper()); }

void PaperFeedSampleDialog::PutTriedValue(int value, PaperSettingsRecord& record) const {
    PutPaperByte(record, PaperByte::PaperFeed, value);
}

std::string PaperFeedSampleDialog::TriedLine(int value) const {
    return ValueLine(kTextFeedLabel, std::to_string(value));
}

void PaperFeedSampleDialog::RefreshPoints() {
    if (dialog_) dialog_->SetText(IDC_SAMPLE_FEED_POINTS, SamplePointsText(TriedValues()));
}

// Leaving a feed edit, or Enter in it, moves its thumb to the typed number.
void PaperFeedSampleDialog::ApplyEdit(int id) {
    const std::string text = dialog_->GetText(id);
    if (text.empty() || text == "-") return;
    const int value = std::atoi(text.c_str());
    range_.SetValue(id == IDC_SAMPLE_FEED_LOWER ? RangeSelector::Thumb::Lower : RangeSelector::Thumb::Upper, value,
                    true);
    RefreshPoints();
}

// Enter closes nothing: it takes the typed numbers.
void PaperFeedSampleDialog::OnEnter() {
    ApplyEdit(IDC_SAMPLE_FEED_LOWER);
    ApplyEdit(IDC_SAMPLE_FEED_UPPER);
}

bool PaperFeedSampleDialog::OnSampleCommand(int id, int code) {
    if (id != IDC_SAMPLE_FEED_LOWER && id != IDC_SAMPLE_FEED_UPPER) return false;
    if (code == kEditChange && !updating_ && !range_.IsDragging()) {
        std::string text = dialog_->GetText(id);
        const std::string typed = text;
        NormalizeNumberText(text, kPaperFeedRange.low, kPaperFeedRange.high, true);
        if (text != typed) {
            updating_ = true;
            dialog_->SetText(id, text);
            dialog_->MoveCaretToEnd(id);
            updating_ = false;
        }
    } else if (code == kEditKillFocus) {
        ApplyEdit(id);
    }
    return true;
}

bool PaperFeedSampleDialog::OnControlKeyDown(int id, int key) {
    if ((id != IDC_SAMPLE_FEED_LOWER && id != IDC_SAMPLE_FEED_UPPER) || key != kKeyReturn) return false;
    ApplyEdit(id);
    return true;  // Enter is taken here, never by the dialog
}

void PaperFeedSampleDialog::OnPaint(Canvas& canvas) { range_.Paint(canvas); }

void PaperFeedSampleDialog::OnMouse(Mouse action, int x, int y) {
    switch (action) {
        case Mouse::Down: range_.MouseDown(x, y); break;
        case Mouse::Move: range_.MouseMove(x, y); break;
        case Mouse::Up: range_.MouseUp(); break;
    }
}

}  // namespace trelwick
