/*
 * Builds the check list of sample dialog 163 and tells SampleDialog which media types to try.
 * OnInit lists each driver media id that the media table knows, in the table's sort order, and
 * greys those the table restricts when the driver reports quality class 2. The operator checks
 * items with space or a click on the check box, and each toggle reruns PrintRule. TriedValues
 * hands back the checked ids, ChooseMedia prints each in mode 2, and TriedLine captions each with
 * its item's text. The items are drawn here: a box, a tick when checked, and grey for items that
 * cannot be checked.
 */
#include "custompaper/MediaTypeSampleDialog.h"

#include <cstdint>

#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "paper/MediaTable.h"
#include "resources/SampleDialogIds.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextSampleMediaLabel = 50201;
constexpr int kTextPrint = 50251;
constexpr int kTextImageGroup = 50202;
constexpr int kTextStandard = 50203;
constexpr int kTextUser = 50204;
constexpr int kTextBrowse = 50252;
constexpr int kTextHelp = 50253;
constexpr int kTextPreview = 50254;
constexpr int kTextCancel = 50250;

constexpr PageControl kControls[] = {
    {IDC_SAMPLE_MEDIA_LABEL, {12, 11, 300, 26}, kTextSampleMediaLabel},   {IDC_SAMPLE_MEDIA_LIST, {12, 32, 383, 157}, kNoText},
    {IDC_SAMPLE_PRINT, {144, 168, 270, 189}, kTextPrint},      {IDC_SAMPLE_IMAGE_GROUP, {12, 203, 378, 304}, kTextImageGroup},
    {IDC_SAMPLE_STANDARD, {28, 225, 366, 243}, kTextStandard},    {IDC_SAMPLE_USER, {28, 248, 366, 266}, kTextUser},
    {IDC_SAMPLE_FILE_NAME, {56, 273, 291, 291}, kNoText},      {IDC_SAMPLE_BROWSE, {301, 270, 366, 293}, kTextBrowse},
    {IDC_SAMPLE_HELP, {13, 317, 101, 338}, kTextHelp},        {IDC_SAMPLE_PREVIEW, {151, 317, 239, 338}, kTextPreview},
    {kIdCancel, {289, 317, 377, 338}, kTextCancel},
};

constexpr SampleDialogKind kKind{
    .templateId = IDD_SAMPLE_MEDIA,
    .caption = 50200,
    .clientSize = {396, 372},
    .controls = kControls,
    .fromFile = {.boldLine = 0, .help = {5, 1}, .pictureKey = "CFileSampleMedia"},
    .fromPaper = {.boldLine = 0, .help = {3, 1}, .pictureKey = "SampleMedia"},
};

// The caption line of the tried media type.
constexpr int kTextMediaLabel = 50004;
// A tried media type prints in this quality mode, whatever the setting's.
constexpr int kTriedMediaMode = 2;

}  // namespace

MediaTypeSampleDialog::MediaTypeSampleDialog(PageContext& context, const CustomPaperEntry& entry)
    : SampleDialog(context, kKind, SampleEntry(entry)) {}

MediaTypeSampleDialog::MediaTypeSampleDialog(PageContext& context, const CustomFileEntry& entry)
    : SampleDialog(context, kKind, SampleEntry(entry)) {}

bool MediaTypeSampleDialog::OnInit() {
    SampleDialog::OnInit();
    // The driver's media list gives the ids and, below, the names shown for them.
    DriverMediaList list(context_.driverSettings, context_.printer);
    std::vector<std::uint16_t> keys;
    for (int i = 0; i < list.Count(); ++i) {
        const int id = list.IdAt(i);
        // Only ids the media table knows (IdOf not -1) are kept; without a media table nothing is
        // kept and the list stays empty.
        if (context_.media && context_.media->IdOf(id) != -1) keys.push_back(static_cast<std::uint16_t>(id));
    }
    // The media table fixes the order of the items, not the driver list.
    if (context_.media && !keys.empty()) context_.media->SortKeys(keys.data(), static_cast<int>(keys.size()));
    // The braces end the driver context before any item is added.
    bool class2 = false;
    {
        DriverContext driver(context_.driverSettings, context_.printer);
        class2 = driver.GetQualityClass() == kQualityClass2;
    }
    for (std::uint16_t key : keys) {
        // context_.media is not null here: keys holds ids only when it was.
        const bool restricted = class2 && context_.media->HasClass2Restriction(key);
        // Every item starts unchecked; an item made disabled here can never be checked, since
        // ToggleItem refuses it.
        media_.push_back({key, !restricted, false});
        // Each item's data is its media key, and media_ keeps the same index as the list item.
        GetDialog().AddItem(IDC_SAMPLE_MEDIA_LIST, list.NameOf(key), key);
    }
    // The first item is selected only when there is one.
    if (!media_.empty()) GetDialog().Select(IDC_SAMPLE_MEDIA_LIST, 0);
    // The list's input is routed to the dialog, so space and presses on the list reach
    // OnControlKeyDown and OnControlClick.
    GetDialog().Input().RouteControlInput(IDC_SAMPLE_MEDIA_LIST);
    return true;
}

bool MediaTypeSampleDialog::CanPrint() const {
    // Disabled items are never checked, so any checked item is one that can be printed.
    for (const MediaItem& item : media_)
        if (item.checked) return true;
    return false;
}

std::vector<int> MediaTypeSampleDialog::TriedValues() const {
    std::vector<int> values;
    // The enabled test matches CanPrint in effect, since ToggleItem never checks a disabled item.
    for (const MediaItem& item : media_)
        if (item.checked && item.enabled) values.push_back(item.id);
    return values;
}

void MediaTypeSampleDialog::ChooseMedia(int value, int& mediaKey, int& mode) const {
    // The tried value is the media key itself; the setting's own quality mode is replaced.
    mediaKey = value;
    mode = kTriedMediaMode;
}

// The tried media type is named as its item shows it.
std::string MediaTypeSampleDialog::TriedLine(int value) const {
    std::string name;
    // The last item holding the key gives the name; with no match the name stays empty and the
    // line shows only its caption.
    for (std::size_t i = 0; i < media_.size(); ++i)
        if (media_[i].id == value) name = GetDialog().ItemText(IDC_SAMPLE_MEDIA_LIST, static_cast<int>(i));
    return ValueLine(kTextMediaLabel, name);
}

bool MediaTypeSampleDialog::OnControlKeyDown(int id, int key) {
    // Only space on the list is taken; other keys return false and keep their usual handling.
    if (id != IDC_SAMPLE_MEDIA_LIST || key != ' ') return false;
    ToggleItem(GetDialog().Selection(IDC_SAMPLE_MEDIA_LIST));
    return true;
}

// A press on an item's check box turns its check over.
void MediaTypeSampleDialog::OnControlClick(int id, Point at) {
    // The box spans x 2 to 14 of a 16-pixel item; a press left of x 18 toggles the list's current
    // selection, not an item found from the point.
    if (id != IDC_SAMPLE_MEDIA_LIST || at.x >= kItemHeight + 2) return;
    ToggleItem(GetDialog().Selection(IDC_SAMPLE_MEDIA_LIST));
}

void MediaTypeSampleDialog::ToggleItem(int index) {
    // An index of -1 (no selection), one past the list, or a disabled item leaves everything as it
    // was.
    if (index < 0 || index >= static_cast<int>(media_.size()) || !media_[static_cast<std::size_t>(index)].enabled)
        return;
    media_[static_cast<std::size_t>(index)].checked = !media_[static_cast<std::size_t>(index)].checked;
    // The list is redrawn for the new tick, and PrintRule runs again so the dialog follows the
    // changed checks.
    GetDialog().Invalidate(IDC_SAMPLE_MEDIA_LIST);
    PrintRule();
}

// Only the media list gets the fixed height; any other id gets 0.
int MediaTypeSampleDialog::OnMeasureItem(int id) { return id == IDC_SAMPLE_MEDIA_LIST ? kItemHeight : 0; }

void MediaTypeSampleDialog::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    if (id != IDC_SAMPLE_MEDIA_LIST || item.index < 0 || item.index >= static_cast<int>(media_.size())) return;
    const MediaItem& media = media_[static_cast<std::size_t>(item.index)];
    // The list itself is never disabled here; only its items are.
    const bool plain = media.enabled;
    const Color grey = Rgb(178, 178, 178);
    const Color window = canvas.GetSystemColor(SystemColor::Window);
    // A disabled item never shows as selected, even when it is.
    const bool highlighted = plain && item.selected;
    // The check box at the left, the text right of it.
    const Rect box{item.rect.left + 2, item.rect.top + 2, item.rect.left + kItemHeight - 2, item.rect.bottom - 2};
    canvas.FillRect(item.rect, window);
    const Color edge = plain ? canvas.GetSystemColor(SystemColor::WindowText) : grey;
    canvas.DrawLine(box.left, box.top, box.right, box.top, edge);
    canvas.DrawLine(box.right, box.top, box.right, box.bottom, edge);
    canvas.DrawLine(box.right, box.bottom, box.left, box.bottom, edge);
    canvas.DrawLine(box.left, box.bottom, box.left, box.top, edge);
    // The tick is two strokes, each drawn twice one pixel apart to make it thicker.
    if (media.checked) {
        canvas.DrawLine(box.left + 2, box.top + 5, box.left + 5, box.bottom - 2, edge);
        canvas.DrawLine(box.left + 5, box.bottom - 2, box.right - 1, box.top + 2, edge);
        canvas.DrawLine(box.left + 3, box.top + 5, box.left + 5, box.bottom - 3, edge);
        canvas.DrawLine(box.left + 5, box.bottom - 3, box.right - 2, box.top + 2, edge);
    }
    // The text area starts at kItemHeight + 2, the same x that ends the click zone of the box.
    const Rect text{item.rect.left + kItemHeight + 2, item.rect.top, item.rect.right, item.rect.bottom};
    // Only the text area takes the highlight colour; the box always stays on the window colour.
    canvas.FillRect(text, highlighted ? canvas.GetSystemColor(SystemColor::Highlight) : window);
    const Color ink = !plain ? grey
                      : highlighted ? canvas.GetSystemColor(SystemColor::HighlightText)
                                    : canvas.GetSystemColor(SystemColor::WindowText);
    canvas.DrawText(GetDialog().ItemText(IDC_SAMPLE_MEDIA_LIST, item.index),
                    {text.left + 2, text.top, text.right, text.bottom}, item.font, ink, TextAlign::Left);
}

}  // namespace trelwick
