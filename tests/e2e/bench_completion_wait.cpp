// The completion wait's cost under Wine, for tools/bench-completion-wait.sh: runs the
// program's own completion wait against a busy virtual printer for a number of seconds,
// either as the program runs it (resting between passes) or without the rest, as a loop
// that asks again at once (the figure to compare with).
//   bench_completion_wait.exe <printer> <seconds> rest|spin
// The wait ends by its time limit; prints the result and the passes it made.
//
// The same for the firmware update's pause after the stream went out (no printer asked):
// as the program runs it (PauseWithMessages), or as a loop that dispatches and sleeps
// 1 ms between passes.
//   bench_completion_wait.exe pause <seconds> rest|sleep
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/CommandChannel.h"
#include "link/CompletionWait.h"
#include "link/LinkLibrary.h"
#include "link/WaitDisplay.h"
#include "win32/Win32Platform.h"

namespace {

// The message pump of the program, with or without its rest.
class BenchPump final : public trelwick::MessagePump {
public:
    BenchPump(trelwick::MessagePump& real, bool rest) : real_(real), rest_(rest) {}
    void DispatchPending() override { real_.DispatchPending(); }
    void DispatchPaint() override { real_.DispatchPaint(); }
    void DiscardInput() override { real_.DiscardInput(); }
    void WaitForMessage(std::uint32_t timeoutMs) override {
        if (rest_) real_.WaitForMessage(timeoutMs);
    }

private:
    trelwick::MessagePump& real_;
    bool rest_;
};

// A wait display without a window: dispatches messages and times out.
class TimedWait final : public trelwick::WaitDisplay {
public:
    TimedWait(trelwick::MessagePump& pump, ULONGLONG limitMs) : pump_(pump), end_(GetTickCount64() + limitMs) {}
    bool Begin(std::uint32_t, bool, trelwick::Handle) override { return true; }
    int Pump() override {
        ++passes;
        pump_.DispatchPending();
        return GetTickCount64() >= end_ ? kTimedOut : kRunning;
    }
    void End() override {}
    long long passes = 0;

private:
    trelwick::MessagePump& pump_;
    ULONGLONG end_;
};

}  // namespace

// The firmware pause: passes made over the seconds.
int Pause(trelwick::Platform& platform, int seconds, bool rest) {
    TimedWait wait(platform.pump, static_cast<ULONGLONG>(seconds) * 1000 + 60000);
    const auto ms = static_cast<std::uint32_t>(seconds) * 1000;
    std::printf("pausing %d s (%s)\n", seconds, rest ? "rest" : "sleep 1 ms");
    std::fflush(stdout);
    if (rest) {
        trelwick::PauseWithMessages(platform, wait, ms);
    } else {
        const std::uint64_t start = platform.clock.NowMs();
        while (platform.clock.NowMs() - start < ms) {
            wait.Pump();
            platform.clock.Sleep(1);
        }
    }
    std::printf("paused after %lld passes\n", wait.passes);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        std::printf("usage: bench_completion_wait <printer> <seconds> rest|spin\n"
                    "       bench_completion_wait pause <seconds> rest|sleep\n");
        return 2;
    }
    const std::string printer = argv[1];
    const int seconds = std::atoi(argv[2]);
    const bool rest = std::string(argv[3]) == "rest";
    trelwick::win32::Win32Platform win32(GetModuleHandleA(nullptr));
    trelwick::Platform& real = win32.Get();
    if (printer == "pause") return Pause(real, seconds, rest);
    BenchPump pump(real.pump, rest);
    trelwick::Platform platform{real.files, real.registry, real.modules, real.desktop, real.clock,
                                pump,       real.spooler,  real.log,     real.locks};
    trelwick::LinkLibrary link(platform.modules);
    if (!link.Load()) {
        std::printf("FAIL: QLAPI.DLL not loaded\n");
        return 1;
    }
    trelwick::CommandChannel channel(trelwick::LinkContext{.platform = platform, .link = &link});
    TimedWait wait(pump, static_cast<ULONGLONG>(seconds) * 1000);
    std::printf("waiting %d s (%s)\n", seconds, rest ? "rest" : "spin");
    std::fflush(stdout);
    const int result = trelwick::CompletionWait::Run(platform, channel, printer, wait);
    std::printf("result %d after %lld passes\n", result, wait.passes);
    return result == trelwick::CompletionWait::kTimedOut ? 0 : 1;
}
