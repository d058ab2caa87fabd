// The printer status page (dialog 136): Display Job and Print Job in the job group, the
// custom-settings print and the status-sheet print in theirs, each with its explanation;
// the ink and maintenance tank levels (bars drawn by the page) with Refresh; the
// maintenance history; and the hidden window that owns the job information window.
#pragma once

#include "PageDialogIds.h"

#define IDC_STATUS_JOB_GROUP 1042
#define IDC_STATUS_DISPLAY_JOB 1043
#define IDC_STATUS_DISPLAY_JOB_TEXT 1044
#define IDC_STATUS_PRINT_JOB 1002
#define IDC_STATUS_PRINT_JOB_TEXT 1045
#define IDC_STATUS_CUSTOM_CONFIG_GROUP 1046
#define IDC_STATUS_PRINT_CUSTOM_CONFIG 1004
#define IDC_STATUS_PRINT_CUSTOM_CONFIG_TEXT 1048
#define IDC_STATUS_SHEET_GROUP 1047
#define IDC_STATUS_PRINT_STATUS 1005
#define IDC_STATUS_PRINT_STATUS_TEXT 1049
#define IDC_STATUS_LEVELS_GROUP 1190
// Owner-drawn: the page draws the bars into it.
#define IDC_STATUS_INK_LEVELS 1191
#define IDC_STATUS_REFRESH_LEVELS 1192
#define IDC_STATUS_LEVELS_TIME 1193
#define IDC_STATUS_LEVELS_NOTE 1194
#define IDC_STATUS_HISTORY_GROUP 1195
#define IDC_STATUS_HISTORY_TEXT 1196

// Never shown: it keeps the job information window apart from the main window.
#define IDD_JOB_INFO_OWNER 172
