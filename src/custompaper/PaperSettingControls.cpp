#include "custompaper/PaperSettingControls.h"

#include <algorithm>
#include <cstdlib>

#include "base/TextCatalog.h"
#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "link/RemoteCommands.h"
#include "paper/MediaTable.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

void SetTextQuietly(Dialog& dialog, int id, const std::string& text, bool& updating) {
    updating = true;
    dialog.SetText(id, text);
    updating = false;
}

bool FillMediaList(PageContext& context, DimmedItemComboBox& list, ProgressDialog& wait) {
    const MediaTable& table = *context.media;
    Dialog& dialog = list.GetDialog();
    dialog.ResetItems(list.Id());
    const DriverMediaList media(context.driverSettings, context.printer);
    DriverContext driver(context.driverSettings, context.printer);
    const bool class2 = driver.GetQualityClass() == 2;
    for (int i = 0; i < media.Count(); ++i) {
        const int id = media.IdAt(i);
        if (table.IdOf(id) != -1) {
            const int item = dialog.AddItem(list.Id(), media.NameAt(i), id);
            if (item >= 0 && class2 && table.HasClass2Restriction(id)) list.SetItemMark(item, kItemMark);
        }
        wait.Pump();
    }
    return class2;
}

bool RefreshMediaMarks(PageContext& context, DimmedItemComboBox& list) {
    DriverContext driver(context.driverSettings, context.printer);
    const bool class2 = driver.GetQualityClass() == 2;
    Dialog& dialog = list.GetDialog();
    for (int i = 0; i < dialog.ItemCount(list.Id()); ++i) {
        const int key = list.ValueOf(i);
        if (context.media->IdOf(key) == -1) continue;
        list.SetItemMark(i, class2 && context.media->HasClass2Restriction(key) ? kItemMark : 0);
    }
    return class2;
}

bool IsUsableMediaItem(PageContext& context, const DimmedItemComboBox& list, int item, bool class2) {
    if (item < 0) return false;
    const int key = list.ValueOf(item);
    return key != 0 && !(class2 && context.media->HasClass2Restriction(key));
}

std::optional<int> ApplyThicknessRule(Dialog& dialog, const TextCatalog& catalog, const ThicknessControls& controls,
                                      bool& firstDefault, bool loading, int wantedPosition, bool& updating) {
    const std::string text = dialog.GetText(controls.edit);
    std::string normal = text;
    // A stored setting's thickness shows as it was stored, even one the edit would not
    // take from the keyboard; typed text is held to the range.
    if (!loading) NormalizeNumberText(normal, kThicknessRange.low, kThicknessRange.high, true);
    if (normal != text) {
        SetTextQuietly(dialog, controls.edit, normal, updating);
        dialog.MoveCaretToEnd(controls.edit);
    }
    if (normal.empty()) {
        dialog.EnableControl(controls.platen, false);
        firstDefault = true;
        return std::nullopt;
    }
    dialog.EnableControl(controls.platen, true);
    const int thickness = std::atoi(normal.c_str());
    dialog.ResetItems(controls.platen);
    dialog.AddItem(controls.platen, catalog.GetText(controls.firstText), 0);
    if (thickness <= 6) {
        dialog.AddItem(controls.platen, catalog.GetText(controls.firstText + 1), 1);
        dialog.AddItem(controls.platen, catalog.GetText(controls.firstText + 2), 2);
    }
    if (thickness <= 2) dialog.AddItem(controls.platen, catalog.GetText(controls.firstText + 3), 3);
    const int count = dialog.ItemCount(controls.platen);
    if (firstDefault && !loading)
        dialog.Select(controls.platen, count >= 3 ? 2 : 0);
    else if (loading && !kPlatenGapRange.Holds(wantedPosition + 1))
        dialog.Select(controls.platen, -1);  // a stored gap outside the list shows as no item
    else
        dialog.Select(controls.platen, std::min(std::max(0, wantedPosition), count - 1));
    firstDefault = false;
    return thickness;
}

std::optional<int> ApplySliderValue(Dialog& dialog, int edit, int slider, ValueRange range, bool& updating) {
    const std::string text = dialog.GetText(edit);
    std::string normal = text;
    NormalizeNumberText(normal, range.low, range.high, true);
    if (normal != text) {
        SetTextQuietly(dialog, edit, normal, updating);
        dialog.MoveCaretToEnd(edit);
    }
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
    platform.clock.Sleep(kThicknessPatternPauseMs);
    return spooled;
}

}  // namespace trelwick
