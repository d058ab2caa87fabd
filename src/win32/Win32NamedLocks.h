// System-wide locks as named mutexes in the global namespace, so that programs of every
// user and session on the computer meet at them (a scheduled task under a service account
// and the operator's window). Any signed-in account may wait on and release them.
#pragma once

#include <windows.h>

#include "platform/NamedLocks.h"

namespace trelwick::win32 {

class Win32NamedLocks final : public NamedLocks {
public:
    Handle Acquire(const std::string& name, std::uint32_t waitMs) override;
    void Release(Handle lock) override;
};

// The one set for those without a platform at hand (the program's log).
NamedLocks& ProgramLocks();

}  // namespace trelwick::win32
