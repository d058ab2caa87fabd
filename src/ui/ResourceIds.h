// The system's own numbers of dialogs, controls, menus, pictures and private messages.
// Shared by the resource script and the code.
#pragma once

// Dialogs
#define IDD_MAIN_WINDOW 102
#define IDD_MENU_PAGE 132
#define IDD_AUTO_ADJUST_PAGE 133
#define IDD_CLEANING_PAGE 134
#define IDD_FIRMWARE_PAGE 135
#define IDD_STATUS_PAGE 136
#define IDD_PAPER_CALL_PAGE 137
#define IDD_PAPER_REGISTER_PAGE 138
#define IDD_CUSTOM_FILE_PAGE 141
#define IDD_UNI_ALIGN_PAGE 144
#define IDD_BI_ALIGN_PAGE 145
#define IDD_VERSION 147
#define IDD_PROGRESS 169

// Main window
#define IDI_MAIN_ICON 128
#define IDC_PAGE_SELECTOR 1000
#define IDR_MAIN_MENU 148
#define ID_MENU_HELP 32771
#define ID_MENU_VERSION 32772
#define ID_MENU_PAGE_SETUP 32773
#define ID_MENU_EXIT 32774

// Pictures
#define IDB_PAGE_ICONS 163
#define IDB_PROGRESS_ANIMATION 170
#define IDB_INK_LABELS 171

// Messages between the main window and its pages
#define WM_PAGE_ACTIVATE 0x500
#define WM_PAGE_LEAVE 0x501
#define WM_PRINT_SETTINGS_CHANGED 0x502
