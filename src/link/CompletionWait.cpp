#include "link/CompletionWait.h"

#include <algorithm>

#include "link/CommandChannel.h"
#include "link/WaitDisplay.h"
#include "platform/Platform.h"

namespace trelwick {

namespace {

enum class Poll { Ready, NotReady, Failed };

// Three reads a short pause apart; ready only when all three say so, each with a block
// of its own: a reply without one is a poll that is not ready, never the block kept
// from the read before taken for a fresh one.
Poll PollStatus(Platform& platform, CommandChannel& channel, std::int32_t handle) {
    PrinterStatus status;
    std::int32_t read = 0;
    bool fresh = false;
    bool ready = true;
    for (int i = 0; i < 3 && ready; ++i) {
        if (i > 0) platform.clock.Sleep(CompletionWait::kReadPauseMs);
        read = channel.ReadStatus(handle, status, &fresh);
        ready = read > 0 && fresh && status.IsReady();
    }
    if (read < 0 || status.IsError()) return Poll::Failed;
    return ready ? Poll::Ready : Poll::NotReady;
}

}  // namespace

int CompletionWait::Run(Platform& platform, CommandChannel& channel, const std::string& printer, WaitDisplay& wait) {
    Clock& clock = platform.clock;
    const std::uint64_t start = clock.NowMs();
    std::uint64_t lastPoll = 0;
    bool polled = false;
    int readyPolls = 0;
    std::int32_t handle = 0;
    int result = kFailed;

    for (;;) {
        if (handle <= 0) {
            handle = channel.Open(printer);
            if (handle <= 0) break;
        }
        std::uint64_t now = clock.NowMs();
        if (now - start > kFirstPollAfterMs && (!polled || now - lastPoll > kPollSpacingMs)) {
            const Poll poll = PollStatus(platform, channel, handle);
            readyPolls = poll == Poll::Ready ? readyPolls + 1 : 0;
            if (readyPolls >= kReadyPollsNeeded) {
                result = wait.Pump();
                break;
            }
            if (poll == Poll::Failed) break;
            polled = true;
            lastPoll = clock.NowMs();
        }
        const int state = wait.Pump();
        if (state != WaitDisplay::kRunning) {
            result = state;
            break;
        }
        // Rest until the next poll is due, or a message comes (Cancel, the time limit),
        // instead of asking the same question again at once.
        now = clock.NowMs();
        const std::uint64_t due = std::max(start + kFirstPollAfterMs + 1, polled ? lastPoll + kPollSpacingMs + 1 : 0);
        if (due > now) platform.pump.WaitForMessage(static_cast<std::uint32_t>(std::min<std::uint64_t>(due - now, kMaxRestMs)));
    }
    if (handle > 0) channel.Close(handle);
    return result;
}

void PauseWithMessages(Platform& platform, WaitDisplay& wait, std::uint32_t ms) {
    const std::uint64_t start = platform.clock.NowMs();
    for (;;) {
        wait.Pump();
        const std::uint64_t passed = platform.clock.NowMs() - start;
        if (passed >= ms) return;
        platform.pump.WaitForMessage(
            static_cast<std::uint32_t>(std::min<std::uint64_t>(ms - passed, CompletionWait::kMaxRestMs)));
    }
}

}  // namespace trelwick
