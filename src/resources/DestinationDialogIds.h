// The destination dialog of the registration page (dialog 167): the slot and the name
// a custom paper setting is registered under.
#pragma once

#define IDD_DESTINATION 167

#define IDC_DESTINATION_SLOT 1001
#define IDC_DESTINATION_NAME 1002
#define IDC_DESTINATION_SLOT_LABEL 1147
#define IDC_DESTINATION_NAME_LABEL 1148
