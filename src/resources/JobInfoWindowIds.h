// The job information window (dialog 161): a label, Close (IDCANCEL) and the text, with
// the text's context menu (menu 181, one item: Copy).
#pragma once

#define IDD_JOB_INFO 161
#define IDC_JOB_INFO_LABEL 1146
#define IDC_JOB_INFO_TEXT 1002

#define IDR_JOB_INFO_MENU 181
#define ID_JOB_INFO_COPY 32775
