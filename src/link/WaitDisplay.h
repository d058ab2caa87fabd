// What the ready wait shows while the printer is busy. The link layer knows only this
// interface; the wait dialog implements it, and a test can stand in for it.
#pragma once

#include <cstdint>

#include "platform/Types.h"

namespace trelwick {

class WaitDisplay {
public:
    enum State { kRunning = 0, kCancelled = 1, kTimedOut = 2 };

    virtual ~WaitDisplay() = default;
    // Shows the wait over owner (0: the main window) for at most timeoutMs; false when
    // nothing could be shown.
    virtual bool Begin(std::uint32_t timeoutMs, bool cancellable, Handle owner) = 0;
    // Dispatches pending window messages; the state.
    virtual int Pump() = 0;
    virtual void End() = 0;
};

}  // namespace trelwick
