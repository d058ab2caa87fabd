/*
 * Win32Clock answers time questions from system calls. Win32MessagePump serves the thread's
 * message queue during long work: it dispatches everything pending, or only paint messages,
 * discards queued key and mouse input, or waits for the next message.
 */
#include "win32/Win32Clock.h"

#include "win32/DialogHost.h"

namespace trelwick::win32 {

std::uint64_t Win32Clock::NowMs() { return GetTickCount64(); }

void Win32Clock::Sleep(std::uint32_t ms) { ::Sleep(ms); }

LocalDateTime Win32Clock::LocalNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::int64_t Win32Clock::UnixSeconds() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // 100-nanosecond steps since 1601-01-01; 11644473600 seconds lie between the two starts.
    const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // Example: a FILETIME of 116444736000000000 ticks is 11644473600 seconds and gives 0.
    return static_cast<std::int64_t>(ticks / 10'000'000) - 11'644'473'600LL;
}

void Win32MessagePump::DispatchPending() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Returning at once also stops later messages from being dispatched after the quit.
            PostQuitMessage(static_cast<int>(message.wParam));  // leave it for the owning loop
            return;
        }
        // Messages a modeless dialog takes for itself, such as Tab or Enter, are not dispatched a
        // second time.
        if (!IsModelessDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void Win32MessagePump::DispatchPaint() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&message);
}

void Win32MessagePump::DiscardInput() {
    MSG message;
    // Keys and clicks queued during the work are dropped unhandled, so they do not act once it
    // ends.
    while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

void Win32MessagePump::WaitForMessage(std::uint32_t timeoutMs) {
    // Returns as soon as any message arrives or timeoutMs passes, and removes nothing from the
    // queue.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs, QS_ALLINPUT);
}

}  // namespace trelwick::win32
