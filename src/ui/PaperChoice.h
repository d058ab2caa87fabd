// The paper the operator says is loaded, as the head adjustment pages ask for it:
// media type (an owner-drawn list whose unusable media are grey), thickness in 0.1 mm,
// and platen gap. Turns the choice into the values the printer is sent.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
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

struct PaperChoiceSetup {
    int firstMediaText;  // the list's first item, "no media type"
    // The platen gap items: the printer's own gap, then the widest to the narrowest.
    std::array<int, 5> gapTexts;
    // Media types excluded from the automatic adjustment are unavailable (grey).
    bool markExcluded;
};

class PaperChoice {
public:
    static constexpr int kMediaItemHeight = 15;
    static constexpr int kMinThickness = 1;
    static constexpr int kMaxThickness = 16;

    // page: the page whose window holds the controls, and whose first-gap flag of the
    // run's state the choice uses.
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
    // The thickness text changed: normalised, and the platen gaps it allows offered.
    void ApplyThicknessRule();

    bool Class2() const { return class2_; }
    void ClearClass2() { class2_ = false; }
    bool HasThickness() const;
    int Thickness() const;
    // The media id of the selected item; 0 for the first item or no selection.
    int SelectedMedia() const;
    // The media condition of the Start, Print and Save buttons: no media named, or an
    // available media type selected.
    bool MediaAllowsStart() const;
    // The platen gap value to send; -1 when the printer's own gap for the media could
    // not be learned.
    int PlatenGapValue(CommandChannel& channel);

    // The media list's owner-drawn items.
    int MeasureItem(int id) const { return id == IDC_MEDIA_TYPE ? kMediaItemHeight : 0; }
    bool Draw(int id, const DrawItem& item, Canvas& canvas) const;
    // The commands of the media list and the thickness edit.
    PaperCommand OnCommand(int id, int code);

private:
    // True when the media selection changed.
    bool OnMediaCommand(int code);
    bool MarkFor(int media) const;
    void MarkItems();

    Dialog& Controls() const { return page_.GetDialog(); }
    // While set, the next thickness chooses the default platen gap.
    bool& FirstGapDefault() const { return context_.run.FirstGapDefault(page_.Id()); }

    FunctionPage& page_;
    PageContext& context_;
    PaperChoiceSetup setup_;
    std::optional<DimmedItemComboBox> media_;
    std::string listedPrinter_;
    bool class2_ = false;
};

}  // namespace trelwick
