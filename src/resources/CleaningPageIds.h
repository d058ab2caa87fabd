// The head cleaning page (dialog 134): the nozzle check and the cleaning, each a
// picture button in its own group with its explanation.
#pragma once

#include "PageDialogIds.h"

#define IDC_CLEANING_NOZZLE_CHECK_GROUP 1160
#define IDC_CLEANING_NOZZLE_CHECK 1038
#define IDC_CLEANING_NOZZLE_CHECK_TEXT 1040
#define IDC_CLEANING_GROUP 1161
#define IDC_CLEANING 1039
#define IDC_CLEANING_TEXT 1041

#define IDB_CLEANING 159
#define IDB_NOZZLE_CHECK 160
