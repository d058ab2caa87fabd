// The wait dialog (dialog 169): an animated picture, a message and Cancel (IDCANCEL).
#pragma once

#define IDD_PROGRESS 169
#define IDC_PROGRESS_PICTURE 1158
#define IDC_PROGRESS_MESSAGE 1159
// Two 32-pixel frames.
#define IDB_PROGRESS_ANIMATION 170
