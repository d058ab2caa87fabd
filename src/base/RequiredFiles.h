// The settings files the program cannot run without (Setting_Launch.ini is not one):
// both the window program and the console program refuse to start without them.
#pragma once

#include <string>

namespace trelwick {

class Files;

// True when all seven files exist in the settings folder.
bool HasRequiredFiles(Files& files, const std::string& settingsFolder);

}  // namespace trelwick
