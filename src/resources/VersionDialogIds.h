// The start picture and the version display (dialog 147): a borderless picture.
#pragma once

#define IDD_VERSION 147
#define IDB_START_PICTURE 146
#define IDB_VERSION_PICTURE 173
