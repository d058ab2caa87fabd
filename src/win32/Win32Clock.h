// Time and the message queue on the real API.
#pragma once

#include <windows.h>

#include "platform/Clock.h"

namespace trelwick::win32 {

class Win32Clock final : public Clock {
public:
    std::uint64_t NowMs() override;
    void Sleep(std::uint32_t ms) override;
    LocalDateTime LocalNow() override;
    std::int64_t UnixSeconds() override;
};

class Win32MessagePump final : public MessagePump {
public:
    void DispatchPending() override;
    void DispatchPaint() override;
    void DiscardInput() override;
    void WaitForMessage(std::uint32_t timeoutMs) override;
};

}  // namespace trelwick::win32
