/*
 * Applies a control layout table to a dialog: each control it has is moved when a rect is given,
 * gets its text's font, and gets its text unless it is kNoText.
 */
#include "base/ControlTable.h"

#include "base/TextCatalog.h"
#include "platform/Dialog.h"

namespace trelwick {

void ApplyControls(Dialog& dialog, TextCatalog& catalog, std::span<const PageControl> controls) {
    for (const PageControl& control : controls) {
        // Entries for controls this dialog lacks are skipped.
        if (!dialog.HasControl(control.id)) continue;
        if (control.rect != Rect{}) dialog.MoveControl(control.id, control.rect);
        dialog.SetFont(control.id, catalog.GetFont(control.text));
        if (control.text != kNoText) dialog.SetText(control.id, catalog.GetText(control.text));
    }
}

}  // namespace trelwick
