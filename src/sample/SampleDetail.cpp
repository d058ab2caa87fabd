/*
 * Runs the four sample-print dialogs opened from a custom paper entry or a custom file entry:
 * media type, paper feed, colour density and print quality. KindOf maps the chosen detail to its
 * template, layout, caption, help topic, bold caption line and settings names. OnInit must run
 * first: it stores dialog_, which every handler and rule uses, lays out the controls, restores the
 * picture choice and builds the detail's own controls. The command, key, mouse and draw handlers
 * keep the tried values and the Print button's state current, and updating_ marks edit text the
 * dialog writes itself. Print checks the printer and the picture; then, for each tried value,
 * PrintPage configures a fresh driver context and spools one captioned page, with SpoolEscBar jobs
 * around groups of pages on wide paper.
 */
#include "sample/SampleDetail.h"

#include <cstdlib>
#include <span>

#include "base/AppTexts.h"
#include "base/MultiByte.h"
#include "base/SettingsStore.h"
#include "base/TextCatalog.h"
#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"
#include "paper/CustomFile.h"
#include "paper/CustomPaperSet.h"
#include "paper/MediaTable.h"
#include "resources/SampleDialogIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// Layout of the media type dialog, handed to ApplyControls in OnInit together with the catalog. A
// -1 in the third field appears only on the list and the file name field.
constexpr PageControl kMediaControls[] = {
    {IDC_SAMPLE_MEDIA_LABEL, {12, 11, 300, 26}, 50201},   {IDC_SAMPLE_MEDIA_LIST, {12, 32, 383, 157}, -1},
    {IDC_SAMPLE_PRINT, {144, 168, 270, 189}, 50251},      {IDC_SAMPLE_IMAGE_GROUP, {12, 203, 378, 304}, 50202},
    {IDC_SAMPLE_STANDARD, {28, 225, 366, 243}, 50203},    {IDC_SAMPLE_USER, {28, 248, 366, 266}, 50204},
    {IDC_SAMPLE_FILE_NAME, {56, 273, 291, 291}, -1},      {IDC_SAMPLE_BROWSE, {301, 270, 366, 293}, 50252},
    {IDC_SAMPLE_HELP, {13, 317, 101, 338}, 50253},        {kIdCancel, {289, 317, 377, 338}, 50250},
};
// Layout of the paper feed dialog. PaperFeed's OnInit reads entry [3], the range control's
// rectangle, by index to place the RangeSelector, so inserting or reordering entries above it
// moves the selector.
constexpr PageControl kFeedControls[] = {
    {IDC_SAMPLE_FEED_LABEL, {12, 11, 300, 26}, 50501},
    {IDC_SAMPLE_FEED_LOWER_LABEL, {12, 34, 58, 48}, 50505},  // two pixels taller: a line of text
    {IDC_SAMPLE_FEED_UPPER_LABEL, {12, 72, 58, 86}, 50506},
    {IDC_SAMPLE_FEED_RANGE, {63, 30, 301, 88}, -1},
    {IDC_SAMPLE_FEED_LOWER, {308, 38, 354, 56}, -1},
    {IDC_SAMPLE_FEED_UPPER, {308, 65, 355, 83}, -1},
    {IDC_SAMPLE_FEED_LOW, {60, 93, 103, 107}, 50507},
    {IDC_SAMPLE_FEED_HIGH, {261, 93, 301, 107}, 50508},
    {IDC_SAMPLE_FEED_UNIT, {310, 92, 378, 106}, 50509},  // wider: the unit on one line
    {IDC_SAMPLE_FEED_POINTS_LABEL, {79, 110, 314, 124}, 50510},
    {IDC_SAMPLE_FEED_POINTS, {133, 134, 268, 149}, -1},
    {IDC_SAMPLE_PRINT, {138, 155, 264, 176}, 50551},
    {IDC_SAMPLE_IMAGE_GROUP, {12, 182, 378, 283}, 50502},
    {IDC_SAMPLE_STANDARD, {28, 204, 366, 222}, 50503},
    {IDC_SAMPLE_USER, {28, 227, 366, 245}, 50504},
    {IDC_SAMPLE_FILE_NAME, {56, 252, 291, 270}, -1},
    {IDC_SAMPLE_BROWSE, {301, 249, 366, 272}, 50552},
    {IDC_SAMPLE_HELP, {13, 294, 101, 315}, 50553},
    {kIdCancel, {291, 294, 379, 315}, 50550},
};
// Layout of the colour density dialog: a slider with an edit showing its value, then the shared
// picture choice, Print, Help and Cancel.
constexpr PageControl kDensityControls[] = {
    {IDC_SAMPLE_DENSITY_LABEL, {12, 11, 300, 26}, 50401}, {IDC_SAMPLE_DENSITY_SLIDER, {37, 36, 305, 65}, -1},
    {IDC_SAMPLE_DENSITY_VALUE, {313, 38, 364, 56}, -1},   {IDC_SAMPLE_DENSITY_LOW, {39, 72, 67, 86}, 50405},
    {IDC_SAMPLE_DENSITY_HIGH, {287, 72, 312, 86}, 50406}, {IDC_SAMPLE_DENSITY_UNIT, {319, 72, 356, 86}, 50407},
    {IDC_SAMPLE_PRINT, {128, 92, 254, 113}, 50451},       {IDC_SAMPLE_IMAGE_GROUP, {12, 123, 378, 224}, 50402},
    {IDC_SAMPLE_STANDARD, {28, 146, 366, 164}, 50403},    {IDC_SAMPLE_USER, {28, 168, 366, 186}, 50404},
    {IDC_SAMPLE_FILE_NAME, {56, 194, 291, 212}, -1},      {IDC_SAMPLE_BROWSE, {301, 191, 366, 214}, 50452},
    {IDC_SAMPLE_HELP, {13, 233, 101, 254}, 50453},        {kIdCancel, {289, 233, 377, 254}, 50450},
};
// Layout of the print quality dialog: four mode check boxes above the shared picture choice and
// buttons.
constexpr PageControl kQualityControls[] = {
    {IDC_SAMPLE_QUALITY_LABEL, {12, 11, 300, 26}, 50301}, {IDC_SAMPLE_QUALITY_MODE1, {80, 36, 300, 54}, 50160},
    {IDC_SAMPLE_QUALITY_MODE2, {80, 60, 300, 78}, 50161}, {IDC_SAMPLE_QUALITY_MODE3, {80, 84, 300, 102}, 50162},
    {IDC_SAMPLE_QUALITY_MODE4, {80, 108, 300, 126}, 50163}, {IDC_SAMPLE_PRINT, {128, 135, 254, 156}, 50351},
    {IDC_SAMPLE_IMAGE_GROUP, {12, 174, 378, 275}, 50302}, {IDC_SAMPLE_STANDARD, {28, 197, 366, 215}, 50303},
    {IDC_SAMPLE_USER, {28, 219, 366, 237}, 50304},        {IDC_SAMPLE_FILE_NAME, {56, 245, 291, 263}, -1},
    {IDC_SAMPLE_BROWSE, {301, 242, 366, 265}, 50352},     {IDC_SAMPLE_HELP, {13, 287, 101, 308}, 50353},
    {kIdCancel, {289, 287, 377, 308}, 50350},
};

// What each dialog is: template, caption, height, controls, bold line (file entry / slot),
// help topic (from the custom file page / the registration page) and the settings store
// names of its picture choice.
struct Kind {
    // Dialog template id that TemplateId returns.
    int templateId;
    // Catalog text id of the dialog's caption, read through GetText in OnInit.
    int caption;
    // Client height that OnInit passes to SetClientSize; every kind uses a width of 396.
    int height;
    // The controls that ApplyControls lays out for this kind.
    std::span<const PageControl> controls;
    // Index into the caption's lines of the line that PrintPage replaces with the tried value. The
    // first field applies to file entries and the second to paper entries.
    int boldFile, boldPaper;
    // Help topic passed to ShowManual together with kManualPageFile or kManualPagePaper, chosen by
    // the entry's origin.
    int helpFile, helpPaper;
    // Settings store value name of the user picture path. ChoiceKey appends "R" to it for the
    // standard-or-user choice, so "SampleMedia" becomes "SampleMediaR".
    const char* keyFile;
    const char* keyPaper;
};

// Returns the static row for a detail by using the enum's value as the array index, so the rows
// must stay in the enum's order and detail must be one of the four values.
const Kind& KindOf(SampleDetail detail) {
    // Density and quality have -1 and "" in their paper fields. Those fields are never read,
    // because the paper-entry OpenSampleDetail rejects both kinds before a dialog exists.
    static const Kind kinds[] = {
        {IDD_SAMPLE_MEDIA, 50200, 372, kMediaControls, 0, 0, 1, 1, "CFileSampleMedia", "SampleMedia"},
        {IDD_SAMPLE_FEED, 50500, 348, kFeedControls, 5, 3, 4, 2, "CFileSampleFeeding", "SampleFeeding"},
        {IDD_SAMPLE_DENSITY, 50400, 288, kDensityControls, 4, -1, 3, -1, "CFileSampleCardinality", ""},
        {IDD_SAMPLE_QUALITY, 50300, 345, kQualityControls, 3, -1, 2, -1, "CFileSamplePrintMode", ""},
    };
    return kinds[static_cast<int>(detail)];
}

// Manual pages given to ShowManual for dialogs opened from a custom file entry and from a paper
// entry.
constexpr int kManualPageFile = 5;
constexpr int kManualPagePaper = 3;
constexpr int kTextPictureMissing = 50950;
constexpr int kTextNoSuchFile = 50951;
constexpr int kTextPictureUnreadable = 50952;
constexpr int kTextPictureWrongSize = 50953;
constexpr int kTextPrintFailed = 50954;
// Bounds of the feed range selector and its two edits; the edits' normalization uses the same
// bounds.
constexpr int kFeedMinimum = -70, kFeedMaximum = 70;
// Bounds of the density slider and of the number typed in its edit.
constexpr int kDensityMinimum = -50, kDensityMaximum = 50;
// The mode check boxes in mode order: index mode - 1 holds the box for mode 1 to 4, as OnInit,
// TriedValues and PrintRule assume.
constexpr int kQualityModeIds[] = {IDC_SAMPLE_QUALITY_MODE1, IDC_SAMPLE_QUALITY_MODE2, IDC_SAMPLE_QUALITY_MODE3,
                                   IDC_SAMPLE_QUALITY_MODE4};


// Builds one caption line such as "<label text>=3,". PrintPage passes the tried value through this
// for the bold line.
std::string Format(const TextCatalog& catalog, int label, const std::string& value) {
    return catalog.GetText(label) + "=" + value + ",";
}

}  // namespace

// Starts from QueueWaitLimits' own defaults and replaces each one only where the settings store
// holds a number for it. Print calls this before its page loop.
QueueWaitLimits ReadQueueWaitLimits(PageContext& context) {
    QueueWaitLimits limits;
    SettingsStore store(context.platform.registry, kRegCurrentUser, kSettingsKey);
    limits.emptyQueueMs = store.ReadNumber(kSettingsSection, "SampleQueueEmptyWaitMs", limits.emptyQueueMs);
    limits.totalMs = store.ReadNumber(kSettingsSection, "SampleQueueTotalWaitMs", limits.totalMs);
    return limits;
}

// Opens a sample dialog for a custom paper entry. Only the media type and paper feed kinds are
// accepted; the others return -1 and show nothing. Otherwise the result is the modal run's end
// code.
int OpenSampleDetail(PageContext& context, Handle owner, SampleDetail detail, const CustomPaperEntry& entry) {
    if (detail != SampleDetail::MediaType && detail != SampleDetail::PaperFeed) return -1;
    SampleDetailDialog dialog(context, detail, &entry, nullptr);
    return context.platform.desktop.RunModal(dialog, owner);
}

// Opens a sample dialog for a custom file entry. All four kinds are accepted here.
int OpenSampleDetail(PageContext& context, Handle owner, SampleDetail detail, const CustomFileEntry& entry) {
    SampleDetailDialog dialog(context, detail, nullptr, &entry);
    return context.platform.desktop.RunModal(dialog, owner);
}

// Holds pointers to the entry without copying it, so the entry must outlive the dialog. Each
// OpenSampleDetail passes exactly one non-null entry.
SampleDetailDialog::SampleDetailDialog(PageContext& context, SampleDetail detail, const CustomPaperEntry* paper,
                                       const CustomFileEntry* file)
    : context_(context), detail_(detail), paper_(paper), file_(file) {}

int SampleDetailDialog::TemplateId() const { return KindOf(detail_).templateId; }

std::string SampleDetailDialog::PathKey() const {
    const Kind& kind = KindOf(detail_);
    return FromFile() ? kind.keyFile : kind.keyPaper;
}

std::string SampleDetailDialog::ChoiceKey() const { return PathKey() + "R"; }

// dialog_ is stored first because PictureRule, PrintRule and the feed selector's callback all go
// through it.
bool SampleDetailDialog::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    const Kind& kind = KindOf(detail_);
    TextCatalog& catalog = context_.catalog;
    dialog.SetClientSize(396, kind.height);
    ApplyControls(dialog, catalog, kind.controls);
    dialog.CenterOverParent();
    dialog.SetCaption(catalog.GetText(kind.caption));

    SettingsStore store(context_.platform.registry, kRegCurrentUser, kSettingsKey);
    // Any stored value other than IDC_SAMPLE_USER, and a missing value, selects the standard
    // picture.
    const std::uint32_t choice = store.ReadNumber(kSettingsSection, ChoiceKey(), IDC_SAMPLE_STANDARD);
    userPath_ = store.ReadString(kSettingsSection, PathKey());
    dialog.SetChecked(IDC_SAMPLE_STANDARD, choice != IDC_SAMPLE_USER);
    dialog.SetChecked(IDC_SAMPLE_USER, choice == IDC_SAMPLE_USER);
    dialog.SetText(IDC_SAMPLE_FILE_NAME, FileNameOf(userPath_));
    // Must follow the two SetChecked calls, because it reads the user button to enable Browse and
    // the file name field.
    PictureRule();

    switch (detail_) {
        case SampleDetail::MediaType: {
            // Keeps only the driver's media ids that the media table knows, in the table's sort
            // order. Without a media table, keys stay empty and the list is left empty.
            DriverMediaList list(context_.driverSettings, context_.printer);
            std::vector<std::uint16_t> keys;
            for (int i = 0; i < list.Count(); ++i) {
                const int id = list.IdAt(i);
                if (context_.media && context_.media->IdOf(id) != -1) keys.push_back(static_cast<std::uint16_t>(id));
            }
            // With more than one key the table's order replaces the driver's order. media_ and the
            // list items are appended together below, so list index i and media_[i] always
            // describe the same media.
            if (context_.media && !keys.empty()) context_.media->SortKeys(keys.data(), static_cast<int>(keys.size()));
            bool class2 = false;
            {
                // The driver context is scoped so that it is released before the list is filled.
                DriverContext driver(context_.driverSettings, context_.printer);
                class2 = driver.GetQualityClass() == 2;
            }
            for (std::uint16_t key : keys) {
                // context_.media is dereferenced only when keys is non-empty, and keys can be
                // filled only when media is set. Under quality class 2, restricted media are added
                // but cannot be toggled.
                const bool restricted = class2 && context_.media->HasClass2Restriction(key);
                media_.push_back({key, !restricted, false});
                dialog.AddItem(IDC_SAMPLE_MEDIA_LIST, list.NameOf(key), key);
            }
            if (!media_.empty()) dialog.Select(IDC_SAMPLE_MEDIA_LIST, 0);
            // Routes the list's key and mouse input to OnControlKeyDown and OnControlClick, where
            // space and a click in the check box column toggle items.
            dialog.RouteControlInput(IDC_SAMPLE_MEDIA_LIST);
            break;
        }
        case SampleDetail::PaperFeed:
            // updating_ keeps OnCommand from normalizing these self-written texts as if they had
            // been typed.
            updating_ = true;
            dialog.SetText(IDC_SAMPLE_FEED_LOWER, std::to_string(kFeedMinimum));
            dialog.SetText(IDC_SAMPLE_FEED_UPPER, std::to_string(kFeedMaximum));
            updating_ = false;
            range_.SetGeometry(&dialog, kFeedControls[3].rect);
            range_.SetRange(kFeedMaximum, kFeedMinimum);
            // When a thumb is dragged, its value is written into the matching edit under updating_
            // and the points line is refreshed. The dialog_ check guards a callback that arrives
            // after the pointer is cleared.
            range_.onChange = [this](int message, int value) {
                if (!dialog_) return;
                updating_ = true;
                dialog_->SetText(message == RangeSelector::kLowerChanged ? IDC_SAMPLE_FEED_LOWER : IDC_SAMPLE_FEED_UPPER,
                                 std::to_string(value));
                updating_ = false;
                RefreshPoints();
            };
            // Routes Enter in the feed edits to OnControlKeyDown, which applies the typed number
            // instead of letting the dialog handle the key.
            dialog.RouteControlInput(IDC_SAMPLE_FEED_LOWER);
            dialog.RouteControlInput(IDC_SAMPLE_FEED_UPPER);
            RefreshPoints();
            break;
        case SampleDetail::ColourDensity:
            // The slider starts at 0, inside -50..50, and its edit shows the same value.
            dialog.SetSliderRange(IDC_SAMPLE_DENSITY_SLIDER, kDensityMinimum, kDensityMaximum);
            dialog.SetSliderPosition(IDC_SAMPLE_DENSITY_SLIDER, 0);
            updating_ = true;
            dialog.SetText(IDC_SAMPLE_DENSITY_VALUE, "0");
            updating_ = false;
            break;
        case SampleDetail::PrintQuality:
            // A mode is offered only where the media table has a value for this entry's media key
            // and that mode. Without a media table all four boxes stay disabled.
            for (int mode = 1; mode <= 4; ++mode) {
                const int key = file_ ? file_->mediaKey : 0;
                dialog.EnableControl(kQualityModeIds[mode - 1],
                                     context_.media && context_.media->MwOf(key, mode) != -1);
            }
            break;
    }
    // Must run after the kind's controls are filled, since it counts checked items and boxes.
    PrintRule();
    return true;
}

// The browse button and the file name field are usable only while the user picture is chosen.
void SampleDetailDialog::PictureRule() {
    const bool user = dialog_->IsChecked(IDC_SAMPLE_USER);
    dialog_->EnableControl(IDC_SAMPLE_BROWSE, user);
    dialog_->EnableControl(IDC_SAMPLE_FILE_NAME, user);
}

// Print is enabled only when at least one media item or quality mode is checked. Feed and density
// always have a value to try, so for them Print stays enabled.
void SampleDetailDialog::PrintRule() {
    bool any = true;
    if (detail_ == SampleDetail::MediaType) {
        any = false;
        for (const MediaItem& item : media_) any |= item.checked;
    } else if (detail_ == SampleDetail::PrintQuality) {
        any = false;
        for (int id : kQualityModeIds) any |= dialog_->IsChecked(id);
    }
    dialog_->EnableControl(IDC_SAMPLE_PRINT, any);
}

// Shows the sample points between the two thumbs. It does nothing before OnInit or for the other
// kinds.
void SampleDetailDialog::RefreshPoints() {
    if (detail_ != SampleDetail::PaperFeed || !dialog_) return;
    dialog_->SetText(IDC_SAMPLE_FEED_POINTS, SamplePointsText(TriedValues()));
}

// The values to print, one page each: checked, enabled media ids; the feed points between the
// thumbs; the single slider position; or the checked mode numbers 1 to 4. Empty lists are possible
// for media and quality.
std::vector<int> SampleDetailDialog::TriedValues() const {
    std::vector<int> values;
    switch (detail_) {
        case SampleDetail::MediaType:
            for (const MediaItem& item : media_)
                if (item.checked && item.enabled) values.push_back(item.id);
            break;
        case SampleDetail::PaperFeed: values = SamplePoints(range_.Lower(), range_.Upper()); break;
        case SampleDetail::ColourDensity:
            if (dialog_) values.push_back(dialog_->SliderPosition(IDC_SAMPLE_DENSITY_SLIDER));
            break;
        case SampleDetail::PrintQuality:
            for (int mode = 1; mode <= 4; ++mode)
                if (dialog_ && dialog_->IsChecked(kQualityModeIds[mode - 1])) values.push_back(mode);
            break;
    }
    return values;
}

// Leaving a feed edit, or Enter in it, moves its thumb to the typed number.
void SampleDetailDialog::ApplyEdit(int id) {
    const std::string text = dialog_->GetText(id);
    // An empty edit, or a lone minus typed as the start of a negative number, leaves the thumb
    // where it is.
    if (text.empty() || text == "-") return;
    const int value = std::atoi(text.c_str());
    range_.SetValue(id == IDC_SAMPLE_FEED_LOWER ? RangeSelector::Thumb::Lower : RangeSelector::Thumb::Upper, value,
                    true);
    RefreshPoints();
}

// Normalizes the text to -50..50 as it is typed. It rewrites the edit only if normalization
// changed the text, with the caret moved to the end so typing continues there.
void SampleDetailDialog::DensityTyped() {
    std::string text = dialog_->GetText(IDC_SAMPLE_DENSITY_VALUE);
    const std::string typed = text;
    NormalizeNumberText(text, kDensityMinimum, kDensityMaximum, false);
    if (text != typed) {
        updating_ = true;
        dialog_->SetText(IDC_SAMPLE_DENSITY_VALUE, text);
        dialog_->MoveCaretToEnd(IDC_SAMPLE_DENSITY_VALUE);
        updating_ = false;
    }
    // The slider follows only a complete number; an empty edit or a lone "-" leaves it in place.
    if (!text.empty() && text != "-") dialog_->SetSliderPosition(IDC_SAMPLE_DENSITY_SLIDER, std::atoi(text.c_str()));
}

bool SampleDetailDialog::OnCommand(int id, int code) {
    switch (id) {
        case IDC_SAMPLE_STANDARD:
        case IDC_SAMPLE_USER:
            if (code == kButtonClicked) PictureRule();
            return true;
        case IDC_SAMPLE_BROWSE:
            if (code == kButtonClicked) Browse();
            return true;
        case IDC_SAMPLE_HELP:
            // Help opens the manual page and topic that match the entry's origin, taken from the
            // Kind row.
            if (code == kButtonClicked)
                context_.catalog.ShowManual(dialog_->Window(), FromFile() ? kManualPageFile : kManualPagePaper,
                                            FromFile() ? KindOf(detail_).helpFile : KindOf(detail_).helpPaper);
            return true;
        case IDC_SAMPLE_PRINT:
            if (code == kButtonClicked) Print();
            return true;
        // Cancel is the only command that ends the dialog; its result is what OpenSampleDetail
        // returns.
        case kIdCancel: dialog_->End(kIdCancel); return true;
        case kIdOk:
            // Enter closes nothing: in a feed edit it takes the typed numbers.
            if (detail_ == SampleDetail::PaperFeed) {
                // Both edits are applied, because this command does not say which edit had the
                // focus.
                ApplyEdit(IDC_SAMPLE_FEED_LOWER);
                ApplyEdit(IDC_SAMPLE_FEED_UPPER);
            }
            return true;
        default: break;
    }
    if (detail_ == SampleDetail::PaperFeed && (id == IDC_SAMPLE_FEED_LOWER || id == IDC_SAMPLE_FEED_UPPER)) {
        // Typed text is clamped to the feed range while it changes. This is skipped during a thumb
        // drag and for text the dialog wrote itself, which would otherwise be normalized again.
        if (code == kEditChange && !updating_ && !range_.IsDragging()) {
            std::string text = dialog_->GetText(id);
            const std::string typed = text;
            NormalizeNumberText(text, kFeedMinimum, kFeedMaximum, true);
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
    if (detail_ == SampleDetail::ColourDensity) {
        // Both moving and releasing the slider copy its position into the edit. updating_ keeps
        // that write from reaching DensityTyped.
        if (id == IDC_SAMPLE_DENSITY_SLIDER && (code == kSliderMoved || code == kSliderReleased)) {
            updating_ = true;
            dialog_->SetText(IDC_SAMPLE_DENSITY_VALUE,
                             std::to_string(dialog_->SliderPosition(IDC_SAMPLE_DENSITY_SLIDER)));
            updating_ = false;
            return true;
        }
        if (id == IDC_SAMPLE_DENSITY_VALUE && code == kEditChange && !updating_) {
            DensityTyped();
            return true;
        }
    }
    // Any button click on the quality dialog that reaches this point is claimed, and a click on a
    // mode box also updates Print's state.
    if (detail_ == SampleDetail::PrintQuality && code == kButtonClicked) {
        for (int box : kQualityModeIds)
            if (box == id) PrintRule();
        return true;
    }
    return false;
}

bool SampleDetailDialog::OnControlKeyDown(int id, int key) {
    // Space toggles the selected media item, the keyboard counterpart of clicking its check box.
    if (id == IDC_SAMPLE_MEDIA_LIST && key == ' ') {
        ToggleItem(dialog_->Selection(IDC_SAMPLE_MEDIA_LIST));
        return true;
    }
    if ((id == IDC_SAMPLE_FEED_LOWER || id == IDC_SAMPLE_FEED_UPPER) && key == kKeyReturn) {
        ApplyEdit(id);
        return true;  // Enter is taken here, never by the dialog
    }
    return false;
}

// A press on an item's check box turns its check over.
void SampleDetailDialog::OnControlClick(int id, Point at) {
    // Only presses left of kItemHeight + 2 pixels count, which covers the check box drawn from
    // left + 2 to left + kItemHeight - 2. The toggled item is the list's current selection.
    if (id != IDC_SAMPLE_MEDIA_LIST || at.x >= kItemHeight + 2) return;
    ToggleItem(dialog_->Selection(IDC_SAMPLE_MEDIA_LIST));
}

void SampleDetailDialog::ToggleItem(int index) {
    // Out-of-range indexes, including -1 for no selection, and disabled items are ignored, so a
    // restricted media can never become checked.
    if (index < 0 || index >= static_cast<int>(media_.size()) || !media_[static_cast<std::size_t>(index)].enabled)
        return;
    media_[static_cast<std::size_t>(index)].checked = !media_[static_cast<std::size_t>(index)].checked;
    // Repaints the list so that OnDrawItem shows the new check mark, then re-evaluates Print.
    dialog_->Invalidate(IDC_SAMPLE_MEDIA_LIST);
    PrintRule();
}

void SampleDetailDialog::OnPaint(Canvas& canvas) {
    if (detail_ == SampleDetail::PaperFeed) range_.Paint(canvas);
}

// Only the paper feed dialog has a range selector; mouse input on the other kinds is dropped.
void SampleDetailDialog::OnMouse(Mouse action, int x, int y) {
    if (detail_ != SampleDetail::PaperFeed) return;
    switch (action) {
        case Mouse::Down: range_.MouseDown(x, y); break;
        case Mouse::Move: range_.MouseMove(x, y); break;
        case Mouse::Up: range_.MouseUp(); break;
    }
}

// Gives the media list items a height of kItemHeight. Their square check box and the click test in
// OnControlClick rely on that height.
int SampleDetailDialog::OnMeasureItem(int id) { return id == IDC_SAMPLE_MEDIA_LIST ? kItemHeight : 0; }

void SampleDetailDialog::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    if (id != IDC_SAMPLE_MEDIA_LIST || item.index < 0 || item.index >= static_cast<int>(media_.size())) return;
    const MediaItem& media = media_[static_cast<std::size_t>(item.index)];
    // The list itself is never disabled here; only its items are.
    const bool plain = media.enabled;
    // Disabled items are drawn with this grey box and text and are never highlighted, even when
    // selected.
    const Color grey = Rgb(178, 178, 178);
    const Color window = canvas.GetSystemColor(SystemColor::Window);
    const bool highlighted = plain && item.selected;
    // The check box at the left, the text right of it.
    const Rect box{item.rect.left + 2, item.rect.top + 2, item.rect.left + kItemHeight - 2, item.rect.bottom - 2};
    canvas.FillRect(item.rect, window);
    const Color edge = plain ? canvas.GetSystemColor(SystemColor::WindowText) : grey;
    canvas.DrawLine(box.left, box.top, box.right, box.top, edge);
    canvas.DrawLine(box.right, box.top, box.right, box.bottom, edge);
    canvas.DrawLine(box.right, box.bottom, box.left, box.bottom, edge);
    canvas.DrawLine(box.left, box.bottom, box.left, box.top, edge);
    if (media.checked) {
        // Two strokes, each drawn twice one pixel apart, form a thick check mark in the box's edge
        // colour.
        canvas.DrawLine(box.left + 2, box.top + 5, box.left + 5, box.bottom - 2, edge);
        canvas.DrawLine(box.left + 5, box.bottom - 2, box.right - 1, box.top + 2, edge);
        canvas.DrawLine(box.left + 3, box.top + 5, box.left + 5, box.bottom - 3, edge);
        canvas.DrawLine(box.left + 5, box.bottom - 3, box.right - 2, box.top + 2, edge);
    }
    const Rect text{item.rect.left + kItemHeight + 2, item.rect.top, item.rect.right, item.rect.bottom};
    // Only the text part takes the highlight colour; the check box column keeps the window colour.
    canvas.FillRect(text, highlighted ? canvas.GetSystemColor(SystemColor::Highlight) : window);
    const Color ink = !plain ? grey
                      : highlighted ? canvas.GetSystemColor(SystemColor::HighlightText)
                                    : canvas.GetSystemColor(SystemColor::WindowText);
    canvas.DrawText(dialog_ ? dialog_->ItemText(IDC_SAMPLE_MEDIA_LIST, item.index) : std::string(),
                    {text.left + 2, text.top, text.right, text.bottom}, item.font, ink, TextAlign::Left);
}

void SampleDetailDialog::Browse() {
    OpenFileRequest request;
    // Only bitmap files are offered. A cancelled choice keeps the previous path and file name.
    request.filter = "Bitmap File(*.BMP)|*.BMP||";
    request.defaultExtension = "BMP";
    request.hideReadOnly = true;
    std::string path;
    if (!context_.platform.desktop.ChooseFileToOpen(dialog_->Window(), request, path)) return;
    userPath_ = path;
    dialog_->SetText(IDC_SAMPLE_FILE_NAME, FileNameOf(path));
}

// Logs the message with the dialog's template id before showing it as a warning with an OK button.
int SampleDetailDialog::Message(int textId) {
    context_.platform.log.Write("sample dialog " + std::to_string(TemplateId()) + ": message " +
                                std::to_string(textId));
    const TextCatalog& catalog = context_.catalog;
    return dialog_->ShowMessage(catalog.GetText(textId), catalog.GetText(kTextAppTitle), MessageIcon::Warning,
                                MessageButtons::Ok);
}

void SampleDetailDialog::SpoolEscBar(int value) {
    // The bar is built in a zeroed 128-byte buffer, and only the size that BuildEscBar reports is
    // spooled to the selected printer.
    unsigned char buffer[128] = {};
    const std::size_t size = BuildEscBar(buffer, sizeof buffer, value);
    SpoolRawJob(context_.platform, context_.printer.printer, buffer, size);
}

void SampleDetailDialog::Print() {
    // Without an entry there is nothing to configure, because PrintPage reads the media key and
    // settings from it.
    if (!paper_ && !file_) return;
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    // Outside review mode, the printer must report that printing may start before any checks of
    // the picture.
    if (!context_.IsReview()) {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        if (!MayPrint(channel.WaitReady(printer, true, dialog_->Window()))) {
            Message(kTextPrinterNotReady);
            return;
        }
    }
    std::string picture;
    // The standard picture comes from a path derived from the module's file name, and the user
    // picture from the last stored or browsed path.
    if (dialog_->IsChecked(IDC_SAMPLE_STANDARD))
        picture = StandardSampleImagePath(platform.files.ModuleFileName());
    else if (dialog_->IsChecked(IDC_SAMPLE_USER))
        picture = userPath_;
    if (picture.empty()) {
        Message(kTextPictureMissing);
        return;
    }
    if (!platform.files.Exists(picture)) {
        Message(kTextNoSuchFile);
        return;
    }
    const int check = CheckSampleBitmap(platform.files, picture);
    // CheckSampleBitmap returns -1 for a bitmap of the wrong size and any other non-zero value for
    // one that cannot be read.
    if (check != 0) {
        Message(check == -1 ? kTextPictureWrongSize : kTextPictureUnreadable);
        return;
    }
    {
        // The picture choice is stored only after the picture has passed the checks. The user path
        // is stored only when the user picture is in use, so a stored path survives a switch back
        // to the standard picture.
        SettingsStore store(platform.registry, kRegCurrentUser, kSettingsKey);
        const bool user = dialog_->IsChecked(IDC_SAMPLE_USER);
        store.WriteNumber(kSettingsSection, ChoiceKey(), user ? IDC_SAMPLE_USER : IDC_SAMPLE_STANDARD);
        if (user) store.WriteString(kSettingsSection, PathKey(), userPath_);
    }
    const std::vector<int> values = TriedValues();
    // Nothing to print, such as no checked media, returns before the wait cursor is set.
    if (values.empty()) return;
    const int n = static_cast<int>(values.size());
    platform.desktop.SetWaitCursor(true);

    // Density tries a single value, so one context both probes the quality class and prints the
    // page.
    if (detail_ == SampleDetail::ColourDensity) {
        // One page on one context that also probes.
        DriverContext driver(context_.driverSettings, context_.printer);
        const int quality = driver.SetItem20() == 0 ? driver.GetQualityClass() : -1;
        const bool bit3 = quality == 1 && driver.GetItem205Bit3() == 1;
        std::string name;
        if (quality < 0 || !PrintPage(driver, values[0], bit3, quality, picture, name)) Message(kTextPrintFailed);
        platform.desktop.SetWaitCursor(false);
        return;
    }

    int quality = -1, group = 1;
    bool bit3 = false;
    {
        DriverContext probe(context_.driverSettings, context_.printer);
        if (probe.SetItem20() == 0) quality = probe.GetQualityClass();
        if (quality == 1) {
            bit3 = probe.GetItem205Bit3() == 1;
        } else if (quality > 1) {
            const int width = probe.GetPaperDimension2();
            // Wide paper prints in groups of width / 1300 pages. For example, a width of 2700
            // gives groups of 2, while 1300 or less gives 1, which means no grouping.
            group = width <= 1300 ? 1 : width / 1300;
        }
    }
    if (quality < 0) {
        platform.desktop.SetWaitCursor(false);
        Message(kTextPrintFailed);
        return;
    }
    const QueueWaitLimits limits = ReadQueueWaitLimits(context_);
    // Grouping never applies to a single page or to quality class 1.
    const bool grouping = n > 1 && quality != 1 && group > 1;
    std::string previous;
    for (int m = 1; m <= n; ++m) {
        if (grouping) {
            // Group 2 and five pages, traced: page 1 spools bar 1 with nothing to wait for; page 2
            // waits for page 1's document and spools bar 0; page 3 waits and spools bar 1; page 4
            // waits and spools bar 0; page 5 is the last page and takes the else branch, waiting
            // and spooling bar 0.
            if (m % group == 1 && m < n) {
                // previous holds the document name from the last PrintPage, so each wait is for
                // the page spooled just before.
                if (!previous.empty()) WaitForQueuedDocument(platform, printer, previous, limits);
                SpoolEscBar(1);
            } else if (m % group == 0 || m == n) {
                WaitForQueuedDocument(platform, printer, previous, limits);
                SpoolEscBar(0);
            }
        }
        // With several pages only the last keeps the driver's own bit.
        const bool pageBit = n > 1 && m < n ? false : bit3;
        // Each page gets a fresh driver context, so settings from one page do not carry over to
        // the next.
        DriverContext driver(context_.driverSettings, context_.printer);
        if (!PrintPage(driver, values[static_cast<std::size_t>(m - 1)], pageBit, quality, picture, previous)) {
            Message(kTextPrintFailed);
            // A failed page stops the loop but still reaches the closing bar and the cursor reset
            // below.
            break;
        }
    }
    // Bar 2 is spooled after every run on a class other than 1, whether or not grouping was used.
    if (quality != 1) SpoolEscBar(2);
    platform.desktop.SetWaitCursor(false);
}

bool SampleDetailDialog::PrintPage(DriverContext& driver, int value, bool bit3, int qualityClass,
                                   const std::string& picture, std::string& documentName) {
    const TextCatalog& catalog = context_.catalog;
    // Each step returns false at the first driver call that fails, before anything is spooled.
    if (driver.SetItem20() != 0) return false;
    int mediaKey = paper_ ? paper_->mediaKey : file_->mediaKey;
    // Paper entries print with mode 2, file entries with their own mode. The media type and
    // quality dialogs then replace the key or the mode with the value being tried.
    int mode = paper_ ? 2 : file_->Mode;
    if (detail_ == SampleDetail::MediaType) {
        mediaKey = value;
        mode = 2;
    } else if (detail_ == SampleDetail::PrintQuality) {
        mode = value;
    }
    if (driver.SetMedia(mediaKey, mode) != 0) return false;

    if (qualityClass == 1) {
        if (driver.SetQualityMode1() == 0) driver.SetItem205Bit3(bit3);
    } else if (qualityClass == 2) {
        if (driver.SetQualityMode2() == 0) driver.ClearItem204Bit1();
    } else if (qualityClass == 3) {
        if (driver.SetQualityMode3() == 0) driver.ClearItem204Bit1();
    }

    const int first = driver.GetPaperDimension1();
    // Sets a user paper size from the driver's first paper dimension and its sample dimension. A
    // negative first dimension fails the page.
    if (first < 0 || driver.SetUserPaperSize(first, driver.SamplePaperDimension()) < 0) return false;

    PaperSettingsRecord record{};
    record[0] = 1;
    record[4] = 20;
    // The record is filled in before GetPaperSettings, and the bytes the entry supplies are then
    // overwritten before it is written back.
    if (driver.GetPaperSettings(record) != 0) return false;
    // Each setting keeps only its low byte, so -5 is stored as 0xFB.
    const auto low = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    if (file_) {
        record[8] = low(file_->Density);
        record[9] = low(file_->Forward);
        record[10] = low(file_->Drytime);
        record[11] = low(file_->Paperthick);
        record[12] = PaperDrawByte(file_->Paperdraw);
        record[13] = low(file_->PaperCut);
        record[15] = low(file_->Platen);
        record[16] = low(file_->Roller);
    } else {
        // Paper entries do not set byte 8, which keeps the value the driver read.
        record[9] = low(paper_->paperFeed);
        record[10] = low(paper_->dryingTime);
        record[11] = low(paper_->thickness);
        record[12] = PaperDrawByte(paper_->paperDraw);
        record[13] = low(paper_->paperCut);
        record[15] = low(paper_->platenGap);
        record[16] = low(paper_->roller);
    }
    // The tried feed or density value replaces the entry's own byte.
    if (detail_ == SampleDetail::PaperFeed) record[9] = low(value);
    if (detail_ == SampleDetail::ColourDensity) record[8] = low(value);
    if (driver.SetPaperSettings(record) != 0) return false;

    std::string mediaName, triedName;
    {
        DriverMediaList list(context_.driverSettings, context_.printer);
        // The caption names the entry's own media, even on the media type dialog, where the tried
        // media goes into the bold line instead.
        mediaName = list.NameOf(paper_ ? paper_->mediaKey : file_->mediaKey);
    }
    if (detail_ == SampleDetail::MediaType) {
        // The tried media type is named as its item shows it.
        for (std::size_t i = 0; i < media_.size(); ++i)
            if (media_[i].id == value) triedName = dialog_->ItemText(IDC_SAMPLE_MEDIA_LIST, static_cast<int>(i));
    }
    SampleCaption caption = file_ ? BuildFileEntryCaption(catalog, mediaName, *file_)
                                  : BuildPaperEntryCaption(catalog, mediaName, *paper_);
    const Kind& kind = KindOf(detail_);
    caption.bold = file_ ? kind.boldFile : kind.boldPaper;
    // The bold line chosen by the Kind row is replaced with "label=value," for the tried value.
    // Print quality takes its text from the catalog entry numbered by the mode.
    std::string& line = caption.lines[static_cast<std::size_t>(caption.bold)];
    switch (detail_) {
        case SampleDetail::MediaType: line = Format(catalog, 50004, triedName); break;
        case SampleDetail::PaperFeed: line = Format(catalog, 30009, std::to_string(value)); break;
        case SampleDetail::ColourDensity: line = Format(catalog, 50011, std::to_string(value)); break;
        case SampleDetail::PrintQuality: line = Format(catalog, 50010, catalog.GetText(50159 + value)); break;
    }
    // The bold line becomes the document name that Print waits for in the printer queue before the
    // next group.
    documentName = caption.BoldLine();
    const PrinterSelection& selection = context_.printer;
    // A negative result from PrintSamplePage fails the page; zero and above count as printed.
    return driver.PrintSamplePage(context_.platform, catalog.BaseFontDescription(), selection.driver,
                                  selection.printer, picture, caption) >= 0;
}

}  // namespace trelwick
