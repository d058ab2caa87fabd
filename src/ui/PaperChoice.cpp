/*
 * Runs the paper choice's three controls on a page's dialog. The media list is filled from the
 * driver's media types, greyed where the quality class or the exclusion rule forbids them.
 * Choosing a media type fills and locks the thickness edit, and each thickness rebuilds the platen
 * gap list from one of two fixed tables. Attach must come before any call that uses the media
 * list, and the class-2 flag is computed before marks are given, as BuildMediaList and Remark both
 * do. PlatenGapValue turns the final gap item into the value sent, asking the printer when no
 * selected item gives a positive value.
 */
#include "ui/PaperChoice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "link/AdjustmentCommands.h"
#include "link/WaitDisplay.h"
#include "paper/MediaTable.h"
#include "paper/ValueRanges.h"

namespace trelwick {

namespace {

// A platen gap item: its item data, and the thickest paper it is offered for.
struct GapItem {
    // Stored as the gap item's data; both tables put 0 first, and ApplyMediaRule selects the item
    // with data 0 after a media type is chosen.
    std::int32_t data;
    // A gap is skipped when the thickness exceeds this. A thickness of 5 keeps both wide-gap items
    // but drops the last one, whose limit is 2.
    int upTo;
};

constexpr int kAnyThickness = std::numeric_limits<int>::max();
// Thicker paper than this cannot take the narrower gaps.
constexpr int kWideGapsUpTo = 6;
constexpr int kNarrowGapUpTo = 2;

// The printer's own gap, then the widest to the narrowest; the fourth is the default.
constexpr GapItem kFiveGaps[] = {
    {0, kAnyThickness}, {4, kAnyThickness}, {3, kWideGapsUpTo}, {2, kWideGapsUpTo}, {1, kNarrowGapUpTo}};
// An index into the table, not item data: kFiveGaps[3] and kFourGaps[2] both carry data 2.
constexpr std::size_t kFiveGapsDefault = 3;
// The widest to the narrowest, item data the position; the third is the default.
constexpr GapItem kFourGaps[] = {{0, kAnyThickness}, {1, kWideGapsUpTo}, {2, kWideGapsUpTo}, {3, kNarrowGapUpTo}};
constexpr std::size_t kFourGapsDefault = 2;

}  // namespace

// The combo wrapper needs the page's window, so it is made here; the class-2 flag stays false
// until the list is built or remarked.
void PaperChoice::Attach() {
    media_.emplace(Controls(), setup_.ids.media);
    class2_ = false;
}

// Afterwards SelectedMedia reports 0, and Draw and OnMediaNotify decline.
void PaperChoice::Detach() {
    media_.reset();
}

// Grey when the driver is in quality class 2 and the table restricts the media there, or when the
// setup asks for it and the table excludes the media from automatic adjustment; with no table
// nothing is grey.
bool PaperChoice::MarkFor(int media) const {
    const MediaTable* table = context_.media;
    if (!table) return false;
    return (class2_ && table->HasClass2Restriction(media)) || (setup_.markExcluded && table->IsAutoAdjustExcluded(media));
}

void PaperChoice::BuildMediaList(WaitDisplay& wait) {
    listedPrinter_ = context_.printer.printer;
    const int list = setup_.ids.media;
    Controls().ResetItems(list);
    // The optional first item carries item data 0.
    if (setup_.firstMediaText != 0) Controls().AddItem(list, context_.catalog.GetText(setup_.firstMediaText), 0);
    DriverContext driver(context_.driverSettings, context_.printer);
    // Read before the loop because MarkFor depends on it.
    class2_ = driver.GetQualityClass() == 2;
    DriverMediaList offered(context_.driverSettings, context_.printer);
    for (int i = 0; i < offered.Count(); ++i) {
        const int id = offered.IdAt(i);
        // Only media types the program knows are offered.
        if (context_.media && context_.media->IdOf(id) != -1) {
            const std::uint32_t mark = MarkFor(id) ? kItemMark : 0;
            // The mark is ORed into the item data beside the media id, so each item holds its id
            // and its grey state together.
            Controls().AddItem(list, offered.NameAt(i), static_cast<std::int32_t>(static_cast<std::uint32_t>(id) | mark));
        }
        // Pumped once per offered media type, known or not, so a long driver list keeps the wait
        // window answering.
        wait.Pump();
    }
    Controls().Select(list, 0);
}

void PaperChoice::MarkItems() {
    if (!context_.media) return;
    for (int i = 0; i < Controls().ItemCount(setup_.ids.media); ++i) {
        const int id = media_->ValueOf(i);
        if (context_.media->IdOf(id) == -1) continue;  // not listed: keeps its mark
        media_->SetItemMark(i, MarkFor(id) ? kItemMark : 0);
    }
}

// The order matters: the marks depend on the renewed class-2 flag.
void PaperChoice::Remark() {
    DriverContext driver(context_.driverSettings, context_.printer);
    class2_ = driver.GetQualityClass() == 2;
    MarkItems();
}

int PaperChoice::SelectedMedia() const {
    const int selected = Controls().Selection(setup_.ids.media);
    return selected < 0 || !media_ ? 0 : media_->ValueOf(selected);
}

// Unlike MediaAllowsStart, this ignores the grey mark, so a media type greyed only for being
// excluded from automatic adjustment still counts as usable; media 0 does not.
bool PaperChoice::SelectedMediaUsable() const {
    if (!media_ || !context_.media || Controls().Selection(setup_.ids.media) < 0) return false;
    const int media = SelectedMedia();
    return media != 0 && !(class2_ && context_.media->HasClass2Restriction(media));
}

bool PaperChoice::MediaAllowsStart() const {
    const int selected = Controls().Selection(setup_.ids.media);
    // List index 0 passes before any mark or restriction is looked at.
    if (selected == 0) return true;
    const int media = SelectedMedia();
    if (selected < 0 || media == 0) return false;
    // A grey item reached with the keyboard is no more usable than one clicked.
    if (media_->IsItemMarked(selected)) return false;
    return !(class2_ && context_.media && context_.media->HasClass2Restriction(media));
}

bool PaperChoice::HasThickness() const { return !Controls().GetText(setup_.ids.thickness).empty(); }

int PaperChoice::Thickness() const { return std::atoi(Controls().GetText(setup_.ids.thickness).c_str()); }

bool PaperChoice::TakeMediaThickness(int media) {
    DriverContext driver(context_.driverSettings, context_.printer);
    driver.SetMedia(media, 2);
    const int thickness = context_.media ? driver.DefaultThickness(*context_.media) : -1;
    // A thickness of -1, or no media table, leaves the edit untouched.
    if (thickness == -1) return false;
    SetThicknessQuietly(std::to_string(thickness));
    return true;
}

// OnCommand sees updating_ and answers Handled to the edit change this SetText raises, so the
// thickness rule does not run a second time.
void PaperChoice::SetThicknessQuietly(const std::string& text) {
    updating_ = true;
    Controls().SetText(setup_.ids.thickness, text);
    updating_ = false;
}

void PaperChoice::ApplyMediaRule() {
    const PaperChoiceIds& ids = setup_.ids;
    const int media = SelectedMedia();
    if (media != 0) {
        // The result is ignored: when no thickness is known the edit keeps its text but is still
        // locked.
        TakeMediaThickness(media);
        Controls().SetReadOnly(ids.thickness, true);
        ApplyThicknessRule();
        // Runs after the thickness rule has rebuilt the list; in the five-gap table the item with
        // data 0 is the printer's own gap.
        for (int i = 0; i < Controls().ItemCount(ids.platenGap); ++i) {
            if (Controls().ItemData(ids.platenGap, i) == 0) {
                Controls().Select(ids.platenGap, i);
                break;
            }
        }
    } else {
        // With no media type the edit is reopened and emptied, and the rule then disables the gap
        // list and arms the default gap.
        Controls().SetReadOnly(ids.thickness, false);
        SetThicknessQuietly("");
        ApplyThicknessRule();
    }
}

std::optional<int> PaperChoice::ApplyThicknessRule(bool loading, std::optional<int> wantedPosition) {
    const PaperChoiceIds& ids = setup_.ids;
    Dialog& dialog = Controls();
    const std::string typed = dialog.GetText(ids.thickness);
    std::string text = typed;
    // A stored setting's thickness shows as it was stored, even one the edit would not
    // take from the keyboard; typed text is held to the range.
    if (!loading) NormalizeNumberText(text, kThicknessRange.low, kThicknessRange.high, true);
    if (text != typed) {
        SetThicknessQuietly(text);
        dialog.MoveCaretToEnd(ids.thickness);
    }
    if (text.empty()) {
        dialog.EnableControl(ids.platenGap, false);
        FirstGapDefault() = true;
        return std::nullopt;
    }
    dialog.EnableControl(ids.platenGap, true);
    // Read before ResetItems clears the selection; a list with nothing selected counts as position
    // 0.
    const int wanted = wantedPosition.value_or(std::max(dialog.Selection(ids.platenGap), 0));
    dialog.ResetItems(ids.platenGap);
    const int thickness = std::atoi(text.c_str());
    const bool own = OwnGapOffered();
    const std::span<const GapItem> gaps = own ? std::span<const GapItem>(kFiveGaps) : kFourGaps;
    const std::size_t defaultGap = own ? kFiveGapsDefault : kFourGapsDefault;
    int defaultIndex = 0;  // the first item when the default one is not offered
    // Also bounded by the texts supplied, so a setup with fewer texts offers fewer gaps.
    for (std::size_t i = 0; i < gaps.size() && i < setup_.gapTexts.size(); ++i) {
        // With the four-gap table and thickness 7 only item 0 remains, so defaultIndex stays 0.
        // With the five-gap table and no media type, the own-gap item is skipped despite having no
        // thickness limit.
        if (thickness > gaps[i].upTo || (own && i == 0 && SelectedMedia() == 0)) continue;
        const int index = dialog.AddItem(ids.platenGap, context_.catalog.GetText(setup_.gapTexts[i]), gaps[i].data);
        if (i == defaultGap) defaultIndex = index;
    }
    const int count = dialog.ItemCount(ids.platenGap);
    // With the five-gap table and a media item other than the first, the default is item 0.
    // Otherwise a wanted 3 after thickness 7 in the four-gap table selects position 0, and while
    // loading a wanted 5 selects nothing.
    if (FirstGapDefault() && !loading)
        dialog.Select(ids.platenGap, own && dialog.Selection(ids.media) != 0 ? 0 : defaultIndex);
    else if (loading && (wanted < 0 || wanted >= static_cast<int>(gaps.size())))
        dialog.Select(ids.platenGap, -1);  // a stored gap outside the list shows as no item
    else
        dialog.Select(ids.platenGap, std::min(std::max(0, wanted), count - 1));
    // Only an empty edit sets this again here, so later thickness changes keep the position
    // selected before.
    FirstGapDefault() = false;
    return thickness;
}

int PaperChoice::PlatenGapValue(CommandChannel& channel) {
    const int selected = Controls().Selection(setup_.ids.platenGap);
    if (selected >= 0) {
        const int value = PlatenGapValueOf(Controls().ItemData(setup_.ids.platenGap, selected));
        // A positive value from the selected item is sent as is; anything else falls through to
        // the media type.
        if (value > 0) return value;
    }
    const int media = SelectedMedia();
    if (media == 0) return 0;
    // The printer's own gap for the media, asked with the media's code for the driver's
    // quality class.
    DriverContext driver(context_.driverSettings, context_.printer);
    // Quality class 1 asks with the media's code variant 0; every other class asks with variant 1.
    const int variant = driver.GetQualityClass() != 1 ? 1 : 0;
    const int code = context_.media ? context_.media->MediaCodeOf(media, variant) : 0;
    const int own = QueryMediaPlatenGap(channel, context_.printer.printer, code);
    // Answers outside 0 to 4 give -1.
    if (own < 0 || own > 4) return -1;
    return PlatenGapValueOf(own);
}

bool PaperChoice::Draw(int id, const DrawItem& item, Canvas& canvas) const {
    // False leaves the page to draw its other owner-drawn controls.
    if (id != setup_.ids.media || !media_) return false;
    media_->Draw(item, canvas);
    return true;
}

PaperCommand PaperChoice::OnCommand(int id, int code) {
    if (id == setup_.ids.media) return OnMediaCommand(code) ? PaperCommand::Changed : PaperCommand::Handled;
    if (id != setup_.ids.thickness || code != kEditChange) return PaperCommand::Other;
    if (updating_) return PaperCommand::Handled;
    ApplyThicknessRule();
    return PaperCommand::Changed;
}

bool PaperChoice::OnMediaNotify(int code) { return media_ && media_->OnNotify(code); }

bool PaperChoice::OnMediaCommand(int code) {
    if (!media_) return false;
    if (code == kComboSelectionChange) {
        ApplyMediaRule();
        return true;
    }
    // Other notifications go to the list's own handling first, and only a selection it moved
    // counts as a change.
    const int before = Controls().Selection(setup_.ids.media);
    media_->OnNotify(code);
    // The guard put the item chosen before back: its rule applies again.
    if (Controls().Selection(setup_.ids.media) == before) return false;
    ApplyMediaRule();
    return true;
}

}  // namespace trelwick
