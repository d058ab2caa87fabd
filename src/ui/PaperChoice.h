// The paper the operator says is loaded, as the pages that print on it ask for it:
// media type (an owner-drawn list whose unusable media are grey), thickness in 0.1 mm,
// and platen gap. The head adjustment pages turn the choice into the values the printer
// is sent; the custom paper pages store it in the setting they edit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Dialog.h"
#include "resources/PaperChoiceIds.h"
#include "ui/DimmedItemComboBox.h"
#include "ui/FunctionPage.h"
#include "ui/PageContext.h"

namespace trelwick {

class CommandChannel;
class WaitDisplay;

// What a command meant to the paper choice: not one of its controls, one of them with
// nothing changed, or a changed choice (the page applies its own rules again).
enum class PaperCommand { Other, Handled, Changed };

struct PaperChoiceIds {
    int media;
    int thickness;
    int platenGap;
};

// The head adjustment pages' controls.
inline constexpr PaperChoiceIds kHeadAdjustmentPaperIds{IDC_MEDIA_TYPE, IDC_THICKNESS, IDC_PLATEN_GAP};

struct PaperChoiceSetup {
    PaperChoiceIds ids;
    int firstMediaText = 0;  // the list's first item, "no media type"; 0: media types only
    // The platen gap items' texts, five or four: five begin with the printer's own gap
    // (offered while a media type is chosen) and go on from the widest to the narrowest;
    // four go from the widest to the narrowest.
    std::span<const int> gapTexts;
    // Media types excluded from the automatic adjustment are unavailable (grey).
    bool markExcluded = false;
};

class PaperChoice {
public:
    static constexpr int kMediaItemHeight = 15;

    // page: the page whose window holds the controls, and whose first-gap flag of the
    // run's state the choice uses. setup: its texts outlive the choice.
    PaperChoice(FunctionPage& page, PageContext& context, const PaperChoiceSetup& setup)
        : page_(page), context_(context), setup_(setup) {}

    // The page's window exists, and is going.
    void Attach();
    void Detach();

    // Whether the media list was built for another printer than the selected one.
    bool PrinterChanged() const { return listedPrinter_ != context_.printer.printer; }
    // Rebuilds the media list for the selected printer, pumping the wait after each
    // media type the driver offers; leaves item 0 selected.
    void BuildMediaList(WaitDisplay& wait);
    // Renews the class-2 flag and the unavailable marks after the driver's settings
    // changed.
    void Remark();
    // A media type was chosen: its thickness and the printer's own platen gap.
    void ApplyMediaRule();
    // The driver takes the media type; its own thickness goes into the thickness edit
    // (without the edit's change rule). False when the thickness is not known.
    bool TakeMediaThickness(int media);

    // The thickness rule: normalises the edit to the thickness range (empty allowed)
    // unless a stored setting is being loaded, whose thickness shows as stored; empty
    // disables the platen gap list and the next thickness chooses the default gap again.
    // Otherwise offers the gaps the thickness allows and selects the default item (the
    // printer's own gap while a media type is chosen) when the default is due and nothing
    // is being loaded, else the wanted position (the one selected before when none is
    // given; lowered to the last item; while loading, a position outside the full list
    // selects nothing). The thickness, or nothing for an empty edit.
    std::optional<int> ApplyThicknessRule(bool loading = false, std::optional<int> wantedPosition = std::nullopt);
    // The choice itself is setting the thickness text: its change rule runs explicitly.
    bool Updating() const { return updating_; }

    bool Class2() const { return class2_; }
    void ClearClass2() { class2_ = false; }
    bool HasThickness() const;
    int Thickness() const;
    // The media id of the selected item; 0 for the first item or no selection.
    int SelectedMedia() const;
    // A real media type that the driver's configuration allows is chosen.
    bool SelectedMediaUsable() const;
    // The media condition of the Start, Print and Save buttons: no media named, or an
    // available media type selected.
    bool MediaAllowsStart() const;
    // The platen gap value to send; -1 when the printer's own gap for the media could
    // not be learned.
    int PlatenGapValue(CommandChannel& channel);

    // The media list; none while the page's window does not exist.
    const DimmedItemComboBox* MediaList() const { return media_ ? &*media_ : nullptr; }
    // The media list's owner-drawn items.
    int MeasureItem(int id) const { return id == setup_.ids.media ? kMediaItemHeight : 0; }
    bool Draw(int id, const DrawItem& item, Canvas& canvas) const;
    // The commands of the media list and the thickness edit.
    PaperCommand OnCommand(int id, int code);
    // Only the list's own handling of a notification (the unavailable items); true when
    // it took the notification.
    bool OnMediaNotify(int code);

private:
    // True when the media selection changed.
    bool OnMediaCommand(int code);
    bool MarkFor(int media) const;
    void MarkItems();
    void SetThicknessQuietly(const std::string& text);
    bool OwnGapOffered() const { return setup_.gapTexts.size() == 5; }

    Dialog& Controls() const { return page_.GetDialog(); }
    // While set, the next thickness chooses the default platen gap.
    bool& FirstGapDefault() const { return context_.run.FirstGapDefault(page_.Id()); }

    FunctionPage& page_;
    PageContext& context_;
    PaperChoiceSetup setup_;
    std::optional<DimmedItemComboBox> media_;
    std::string listedPrinter_;
    bool class2_ = false;
    bool updating_ = false;
};

}  // namespace trelwick
