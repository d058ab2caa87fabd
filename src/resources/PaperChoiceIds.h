// The loaded paper as the head adjustment pages ask for it (automatic adjustment and
// both manual alignment pages): media type, thickness and platen gap.
#pragma once

#define IDC_MEDIA_LABEL 1095
#define IDC_MEDIA_TYPE 1096
#define IDC_THICKNESS_LABEL 1077
#define IDC_THICKNESS 1098
#define IDC_THICKNESS_UNIT 1099
#define IDC_PLATEN_GAP_LABEL 1140
#define IDC_PLATEN_GAP 1101
