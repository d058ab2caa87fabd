// The automatic adjustment page (dialog 133): the loaded paper, then the bi-directional
// and uni-directional sensor alignments with their four patterns each, and the
// automatic nozzle check.
#pragma once

#include "PageDialogIds.h"
#include "PaperChoiceIds.h"

#define IDC_AUTO_PAPER_HEADING 1163

#define IDC_BI_AUTO_GROUP 1051
#define IDC_BI_AUTO_START 1053
#define IDC_BI_AUTO_TEXT 1056
#define IDC_BI_AUTO_PATTERN1 1169
#define IDC_BI_AUTO_PATTERN2 1170
#define IDC_BI_AUTO_PATTERN3 1171
#define IDC_BI_AUTO_PATTERN4 1172

#define IDC_UNI_AUTO_GROUP 1050
#define IDC_UNI_AUTO_START 1054
#define IDC_UNI_AUTO_TEXT 1057
#define IDC_UNI_AUTO_PATTERN1 1173
#define IDC_UNI_AUTO_PATTERN2 1174
#define IDC_UNI_AUTO_PATTERN3 1175
#define IDC_UNI_AUTO_PATTERN4 1176

#define IDC_AUTO_NOZZLE_GROUP 1052
#define IDC_AUTO_NOZZLE_START 1055
#define IDC_AUTO_NOZZLE_TEXT 1058
