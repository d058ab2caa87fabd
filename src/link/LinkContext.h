// What a command channel needs of the program around it.
#pragma once

#include "platform/Platform.h"

namespace trelwick {

class LinkLibrary;
class WaitDisplay;

struct LinkContext {
    Platform& platform;
    // Not loaded or missing: every call answers as a printer that does not answer.
    LinkLibrary* link = nullptr;
    // The window a wait disables when its caller names none (the main window).
    Handle mainWindow = 0;
    // The wait dialog the ready wait shows; nullptr: it waits without one.
    WaitDisplay* wait = nullptr;
};

}  // namespace trelwick
