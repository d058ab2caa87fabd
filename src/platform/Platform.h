// Everything the portable core reaches of the operating system, in one place.
#pragma once

#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/ModuleLoader.h"
#include "platform/NamedLocks.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"

namespace trelwick {

struct Platform {
    Files& files;
    Registry& registry;
    ModuleLoader& modules;
    Desktop& desktop;
    Clock& clock;
    MessagePump& pump;
    Spooler& spooler;
    Log& log;
    NamedLocks& locks;
};

}  // namespace trelwick
