// The preview of a sample print (162): the pages one at a time, with their number, the
// tried value's line, their group and caption lines, and buttons to step through them.
#pragma once

#define IDD_SAMPLE_PREVIEW 162

#define IDC_PREVIEW_PAGE_NUMBER 1177
#define IDC_PREVIEW_GROUP 1178
#define IDC_PREVIEW_TRIED 1184
// Hidden: the area the page is drawn in.
#define IDC_PREVIEW_PAGE 1179
#define IDC_PREVIEW_CAPTION 1180
#define IDC_PREVIEW_NOTE 1181
#define IDC_PREVIEW_PREVIOUS 1182
#define IDC_PREVIEW_NEXT 1183
