// A check that every text fits its control, for the test runs and for translators: when
// the environment variable TRELWICK2_LAYOUT_CHECK names a file, each dialog, once its
// texts are set and again when it is shown, appends a line there for every static text
// that its own font cannot fit into the control's rectangle, then a line
// "checked dialog <template id>: <n> texts" saying what it measured (each line once a run).
//
// The same check holds the layout to one statement: a control the program places has an
// empty rectangle in the dialog template, and a control the template places is left where
// it is. Each control found otherwise adds a line.
#pragma once

#include <windows.h>

#include <map>

namespace trelwick::win32 {

void CheckTextsFit(HWND dialog, int templateId);

// Where the template put the dialog's controls: taken before the program lays it out.
using ControlPlaces = std::map<HWND, RECT>;
ControlPlaces TemplatePlaces(HWND dialog);
// After the program laid the dialog out: reports a control the template placed that the
// program moved, and one that neither placed.
void CheckPlacedOnce(HWND dialog, int templateId, const ControlPlaces& template_);

}  // namespace trelwick::win32
