// A check that every text fits its control, for the test runs and for translators: when
// the environment variable TRELWICK2_LAYOUT_CHECK names a file, each dialog says there
// that it was created ("created dialog <template id>"); once its texts are set and again
// when it is shown it appends a line for every static text that its own font cannot fit
// into the control's rectangle, then "checked dialog <template id>: <n> texts" with the
// number of texts it measured; and a text set after that (a wait dialog's message, a
// note that changes with what the page shows) is measured as it is set. Each line once a
// run. A text that cannot be measured is reported as such, never counted.
//
// The same check holds the layout to one statement: a control the program places has an
// empty rectangle in the dialog template, and a control the template places is left where
// it is. Each control found otherwise adds a line.
#pragma once

#include <windows.h>

#include <map>

namespace trelwick::win32 {

void NoteDialogCreated(HWND dialog, int templateId);
void CheckTextsFit(HWND dialog, int templateId);
// After a control's text changed: measured when its dialog was checked already (before
// that, the dialog's own check measures it in its place).
void CheckTextSet(HWND control);
void ForgetDialog(HWND dialog);

// Where the template put the dialog's controls: taken before the program lays it out.
using ControlPlaces = std::map<HWND, RECT>;
ControlPlaces TemplatePlaces(HWND dialog);
// After the program laid the dialog out: reports a control the template placed that the
// program moved, and one that neither placed.
void CheckPlacedOnce(HWND dialog, int templateId, const ControlPlaces& template_);

}  // namespace trelwick::win32
