// The save dialog of the custom file page (dialog 160): the custom file and the name a
// setting is saved under.
#pragma once

#define IDD_SAVE_CUSTOM_FILE 160

#define IDC_SAVE_CUSTOM_FILE_FILE_LABEL 1093
#define IDC_SAVE_CUSTOM_FILE_FILE_NAME 1094
#define IDC_SAVE_CUSTOM_FILE_BROWSE 1001
#define IDC_SAVE_CUSTOM_FILE_NAME_LABEL 1067
#define IDC_SAVE_CUSTOM_FILE_NAME 1022
