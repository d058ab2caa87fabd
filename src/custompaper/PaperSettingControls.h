// The rules of the controls that the custom paper pages editing a setting share beside
// their paper choice: the slider value edits and the thickness pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "paper/ValueRanges.h"
#include "ui/FunctionPage.h"

namespace trelwick {

// Sets text into an edit while its change rule is held back (the rule then runs
// explicitly, once).
void SetTextQuietly(Dialog& dialog, int id, const std::string& text, bool& updating);

// A value edit beside its slider: normalises the text to the range (empty allowed),
// moves the slider; the value, or nothing when the text holds none (slider at 0).
std::optional<int> ApplySliderValue(Dialog& dialog, int edit, int slider, ValueRange range, bool& updating);

// The printer's thickness pattern: enter remote, "SS" 00 03, exit remote, end of job,
// spooled as one raw document, then a pause for the printer. The spool's result (0: spooled).
inline constexpr std::uint32_t kThicknessPatternPauseMs = 3000;
int SpoolThicknessPattern(Platform& platform, const std::string& printer);

}  // namespace trelwick
