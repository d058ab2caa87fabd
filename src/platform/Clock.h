// Time and waiting. Under the tests' virtual clock every wait returns at once
// with time advanced, so a loop that never waits never ends there.
#pragma once

#include <cstdint>

namespace trelwick {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint64_t NowMs() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
};

class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Removes and dispatches every pending window message.
    virtual void DispatchPending() = 0;
    // Dispatches pending paint messages only.
    virtual void DispatchPaint() = 0;
    // Waits until a message arrives or the time passes.
    virtual void WaitForMessage(std::uint32_t timeoutMs) = 0;
};

}  // namespace trelwick
