// The manual alignment pages, bi-directional (dialog 145) and uni-directional
// (dialog 144): the loaded paper, four pattern rows of alignment values under a row of
// ink labels, Print and Save.
#pragma once

#include "PageDialogIds.h"
#include "PaperChoiceIds.h"

#define IDC_ALIGNMENT_GRID_LABEL 1168
#define IDC_ALIGNMENT_PATTERN1 1164
#define IDC_ALIGNMENT_PATTERN2 1165
#define IDC_ALIGNMENT_PATTERN3 1166
#define IDC_ALIGNMENT_PATTERN4 1167
#define IDC_ALIGNMENT_PRINT 1145
#define IDC_ALIGNMENT_SAVE 1102

// The value cells: the cell of pattern row r (r = 0 to 3) in column n is
// IDC_ALIGNMENT_COLUMNn + r. The bi-directional grid has all eight columns, the
// uni-directional one columns 2 to 8.
#define IDC_ALIGNMENT_COLUMN1 1024
#define IDC_ALIGNMENT_COLUMN2 1028
#define IDC_ALIGNMENT_COLUMN3 1032
#define IDC_ALIGNMENT_COLUMN4 1036
#define IDC_ALIGNMENT_COLUMN5 1052
#define IDC_ALIGNMENT_COLUMN6 1040
#define IDC_ALIGNMENT_COLUMN7 1044
#define IDC_ALIGNMENT_COLUMN8 1048
