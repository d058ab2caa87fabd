// Time and waiting. Under the tests' virtual clock every wait returns at once
// with time advanced, so a loop that never waits never ends there.
#pragma once

#include <cstdint>

namespace trelwick {

struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some start; only differences mean anything.
    virtual std::uint64_t NowMs() = 0;
    virtual void Sleep(std::uint32_t ms) = 0;
    // The local date and time of day.
    virtual LocalDateTime LocalNow() = 0;
    // Whole seconds since 1970-01-01 00:00 UTC (what monitoring stamps times with).
    virtual std::int64_t UnixSeconds() = 0;
};

class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Removes and dispatches every pending window message.
    virtual void DispatchPending() = 0;
    // Dispatches pending paint messages only.
    virtual void DispatchPaint() = 0;
    // Throws away pending keyboard and mouse input: what the user did during a wait that
    // only keeps the windows painted does not act afterwards.
    virtual void DiscardInput() = 0;
    // Waits until a message arrives or the time passes.
    virtual void WaitForMessage(std::uint32_t timeoutMs) = 0;
};

}  // namespace trelwick
