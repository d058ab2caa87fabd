// The firmware update page (dialog 135): the chosen file, the installed and the file's
// versions with the verdict between them, and the Update button.
#pragma once

#include "PageDialogIds.h"

#define IDC_FIRMWARE_UPDATE_BROWSE 1001
#define IDC_FIRMWARE_UPDATE_FILE_LABEL 1059
#define IDC_FIRMWARE_UPDATE_FILE_NAME 1060
#define IDC_FIRMWARE_UPDATE_VERSION_GROUP 1061
#define IDC_FIRMWARE_UPDATE_INSTALLED_LABEL 1062
#define IDC_FIRMWARE_UPDATE_FILE_VERSION_LABEL 1063
#define IDC_FIRMWARE_UPDATE_INSTALLED_VERSION 1064
#define IDC_FIRMWARE_UPDATE_FILE_VERSION 1065
#define IDC_FIRMWARE_UPDATE_UPDATE 1066
// Hidden: holds the verdict's text id; the verdict is painted in its rectangle.
#define IDC_FIRMWARE_UPDATE_VERDICT 1138
