// The wait for a long operation the printer runs by itself (a sensor alignment, the
// automatic nozzle check): from 30 s after the job went out, the printer's status is
// asked about once a second until it has been ready in three polls in a row.
#pragma once

#include <cstdint>
#include <string>

namespace trelwick {

class CommandChannel;
class WaitDisplay;
struct Platform;

struct CompletionWait {
    // Results, the first three as the wait display's states.
    static constexpr int kDone = 0;
    static constexpr int kCancelled = 1;
    static constexpr int kTimedOut = 2;
    static constexpr int kFailed = 3;

    // The printer needs a while before its status tells anything about the job.
    static constexpr std::uint64_t kFirstPollAfterMs = 30000;
    static constexpr std::uint64_t kPollSpacingMs = 1000;
    // Inside one poll, the status is read three times this far apart.
    static constexpr std::uint32_t kReadPauseMs = 100;
    static constexpr int kReadyPollsNeeded = 3;
    // Longest rest between two passes while nothing happens: the wait display's own
    // messages (Cancel, its timers) end a rest at once.
    static constexpr std::uint32_t kMaxRestMs = 100;

    // Runs the wait while `wait` is showing; kDone, or the wait display's state when
    // the operator cancelled or the time ran out, or kFailed when the channel does not
    // open, a status read fails or the printer reports an error.
    static int Run(Platform& platform, CommandChannel& channel, const std::string& printer, WaitDisplay& wait);
};

// Lets `ms` pass while `wait` shows, asking nothing of the printer: the wait's messages
// are dispatched as they come, and in between the thread rests until a message arrives
// (at most CompletionWait::kMaxRestMs at a time) instead of waking to look for one.
void PauseWithMessages(Platform& platform, WaitDisplay& wait, std::uint32_t ms);

}  // namespace trelwick
