/*
 * Shares the edit-and-slider rule, quiet text setting and the thickness pattern print among the
 * custom paper pages that edit a setting.
 */
#include "custompaper/PaperSettingControls.h"

#include <cstdlib>

#include "base/NumberText.h"
#include "link/RemoteCommands.h"

namespace trelwick {

void SetTextQuietly(Dialog& dialog, int id, const std::string& text, bool& updating) {
    // The flag is up only during SetText, so a change handler that checks it skips just this
    // change.
    updating = true;
    dialog.SetText(id, text);
    updating = false;
}

std::optional<int> ApplySliderValue(Dialog& dialog, int edit, int slider, ValueRange range, bool& updating) {
    const std::string text = dialog.GetText(edit);
    std::string normal = text;
    NormalizeNumberText(normal, range.low, range.high, true);
    if (normal != text) {
        SetTextQuietly(dialog, edit, normal, updating);
        dialog.MoveCaretToEnd(edit);
    }
    // Without a number the slider stands at 0 and nothing is returned, so the caller stores
    // nothing.
    if (normal.empty() || normal == "-") {
        dialog.SetSliderPosition(slider, 0);
        return std::nullopt;
    }
    const int value = std::atoi(normal.c_str());
    dialog.SetSliderPosition(slider, value);
    return value;
}

int SpoolThicknessPattern(Platform& platform, const std::string& printer) {
    CommandStream<128> stream;
    stream.Add(BuildEnterRemote).Add(BuildSS).Add(BuildExitRemote).Add(BuildEndOfJob);
    const int spooled = SpoolRawJob(platform, printer, stream.Data(), stream.Size());
    // The pause runs even when spooling failed, and it blocks the calling thread for three
    // seconds.
    platform.clock.Sleep(kThicknessPatternPauseMs);
    return spooled;
}

}  // namespace trelwick
