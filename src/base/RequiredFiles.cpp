/*
 * Checks each listed file under the settings folder, joined with a backslash, in order, and
 * answers false at the first one that is missing.
 */
#include "base/RequiredFiles.h"

#include "platform/Files.h"

namespace trelwick {

namespace {

const char* const kRequiredFiles[] = {"Printer.ini", "L_Refer.ini", "Localize.ini", "L_Const.ini",
                                      "L_Font.ini",  "Manual.ini",  "Media.ini"};

}  // namespace

bool HasRequiredFiles(Files& files, const std::string& settingsFolder) {
    for (const char* name : kRequiredFiles) {
        if (!files.Exists(settingsFolder + "\\" + name)) return false;
    }
    return true;
}

}  // namespace trelwick
