// A check that every text fits its control, for the test runs and for translators: when
// the environment variable TRELWICK2_LAYOUT_CHECK names a file, each dialog, once its
// texts are set and again when it is shown, appends a line there for every static text
// that its own font cannot fit into the control's rectangle, then a line
// "checked dialog <template id>: <n> texts" saying what it measured (each line once a run).
#pragma once

#include <windows.h>

namespace trelwick::win32 {

void CheckTextsFit(HWND dialog, int templateId);

}  // namespace trelwick::win32
