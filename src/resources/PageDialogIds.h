// The dialogs of the main window's ten pages, and what several pages share.
#pragma once

#define IDD_MENU_PAGE 132
#define IDD_AUTO_ADJUSTMENT_PAGE 133
#define IDD_CLEANING_PAGE 134
#define IDD_FIRMWARE_UPDATE_PAGE 135
#define IDD_STATUS_PAGE 136
#define IDD_CALL_PAGE 137
#define IDD_REGISTRATION_PAGE 138
#define IDD_CUSTOM_FILE_PAGE 141
#define IDD_UNI_ALIGNMENT_PAGE 144
#define IDD_BI_ALIGNMENT_PAGE 145

// Every page's help button.
#define IDC_PAGE_HELP 1003
// The twelve ink label pictures the alignment pages draw.
#define IDB_INK_LABELS 171
