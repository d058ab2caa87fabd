// The main window (dialog 102): its selector, menu, icon, banners and page icons.
// Shared by the resource script, the code and the end-to-end driver.
#pragma once

#define IDD_MAIN_WINDOW 102
#define IDI_MAIN_ICON 128
#define IDC_PAGE_SELECTOR 1000

#define IDR_MAIN_MENU 148
#define ID_MENU_HELP 32771
#define ID_MENU_VERSION 32772
#define ID_MENU_PAGE_SETUP 32773
#define ID_MENU_EXIT 32774

// Page icons: one strip of 34-pixel images, one per function page.
#define IDB_PAGE_ICONS 163
// Banners: the menu page's and the other pages' pair differ by the system's version.
#define IDB_BANNER_XP_MENU 174
#define IDB_BANNER_CLASSIC_MENU 175
#define IDB_BANNER_OTHER_MENU 177
#define IDB_BANNER_OTHER_PAGES 176
#define IDB_BANNER_XP_PAGES 178
#define IDB_BANNER_CLASSIC_PAGES 179
