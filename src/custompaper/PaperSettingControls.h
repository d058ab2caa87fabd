// The rules of the controls that the custom paper pages editing a setting share: the
// media type list with its unavailable marks, the platen gap list that follows the paper
// thickness, the slider value edits, and the thickness pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "paper/ValueRanges.h"
#include "ui/DimmedItemComboBox.h"
#include "ui/FunctionPage.h"

namespace trelwick {

class ProgressDialog;

// Sets text into an edit while its change rule is held back (the rule then runs
// explicitly, once).
void SetTextQuietly(Dialog& dialog, int id, const std::string& text, bool& updating);

// Fills the media list with the driver's media types that the media table knows, item
// data = media key, marked unavailable when the driver's quality class is 2 and the
// table restricts the type then. Pumps the wait after each media type. Returns whether
// the quality class is 2.
bool FillMediaList(PageContext& context, DimmedItemComboBox& list, ProgressDialog& wait);
// Sets or clears the marks of the list's known media types for the driver's quality
// class now. Returns whether the class is 2.
bool RefreshMediaMarks(PageContext& context, DimmedItemComboBox& list);
// True when the item is a real media type that the driver's configuration allows.
bool IsUsableMediaItem(PageContext& context, const DimmedItemComboBox& list, int item, bool class2);

// The platen gap list and its edit of the paper thickness.
struct ThicknessControls {
    int edit;       // paper thickness, 0.1 mm
    int platen;     // platen gap list
    int firstText;  // text of the first platen gap item; the three after it follow
};

// The thickness rule: normalises the edit to 1..16 (empty allowed) unless a stored
// setting is being loaded, whose thickness shows as stored; empty disables the platen
// gap list and sets firstDefault. Otherwise rebuilds the list for the thickness (item 1
// always, items 2 and 3 up to 6, item 4 up to 2) and selects the default item (item 3,
// else item 1) when firstDefault is set and no stored setting is being loaded, else the
// wanted position (lowered to the last item; while loading, a position outside the full
// list selects nothing); clears firstDefault. The thickness, or nothing for an empty edit.
std::optional<int> ApplyThicknessRule(Dialog& dialog, const TextCatalog& catalog, const ThicknessControls& controls,
                                      bool& firstDefault, bool loading, int wantedPosition, bool& updating);

// A value edit beside its slider: normalises the text to the range (empty allowed),
// moves the slider; the value, or nothing when the text holds none (slider at 0).
std::optional<int> ApplySliderValue(Dialog& dialog, int edit, int slider, ValueRange range, bool& updating);

// The printer's thickness pattern: enter remote, "SS" 00 03, exit remote, end of job,
// spooled as one raw document, then a pause for the printer. The spool's result (0: spooled).
inline constexpr std::uint32_t kThicknessPatternPauseMs = 3000;
int SpoolThicknessPattern(Platform& platform, const std::string& printer);

}  // namespace trelwick
