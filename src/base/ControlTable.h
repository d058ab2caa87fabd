// A dialog's controls as the program lays them out: each control's place in client pixels
// and its text, which is also its font id.
#pragma once

#include <span>

#include "platform/Types.h"

namespace trelwick {

class Dialog;
class TextCatalog;

// A control whose text the template holds: it keeps it and gets the base font.
inline constexpr int kNoText = -1;

// The empty Rect{} leaves a control where the dialog template put it; kNoText keeps the
// template's text and gives the base font.
struct PageControl {
    int id;
    Rect rect;
    int text;
};

// Places the controls the dialog has, then gives them their fonts and texts.
void ApplyControls(Dialog& dialog, TextCatalog& catalog, std::span<const PageControl> controls);

}  // namespace trelwick
