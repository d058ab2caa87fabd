// Running independent pieces of work side by side within a time limit. The console
// program asks many printers at once, each on a thread of its own with its own channel;
// the core itself stays single-threaded within each piece. The tests run the pieces one
// after another on the virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Clock.h"

namespace trelwick {

class TaskRunner {
public:
    virtual ~TaskRunner() = default;
    // Runs every task and waits for them at most timeoutMs; answers, task by task, whether
    // it ended in that time. A task that did not goes on running on its own, however long
    // a call of it blocks: whatever it uses must stay alive without the caller (it holds
    // it), and what it writes must not be read. A task must not throw.
    virtual std::vector<bool> RunAll(std::vector<std::function<void()>> tasks, std::uint64_t timeoutMs) = 0;
    // Whether a task is still running: the program must then end without waiting for it.
    virtual bool HasUnfinished() const = 0;
};

// One after another, on the caller's thread, each judged by the time it took on the
// clock, as if all had started together: one that took longer than the limit counts as
// unfinished (its results are not read, as with a thread still running).
class SequentialTaskRunner final : public TaskRunner {
public:
    explicit SequentialTaskRunner(Clock& clock) : clock_(clock) {}
    std::vector<bool> RunAll(std::vector<std::function<void()>> tasks, std::uint64_t timeoutMs) override {
        std::vector<bool> ended;
        for (const auto& task : tasks) {
            const std::uint64_t start = clock_.NowMs();
            task();
            ended.push_back(clock_.NowMs() - start <= timeoutMs);
        }
        return ended;
    }
    bool HasUnfinished() const override { return false; }

private:
    Clock& clock_;
};

}  // namespace trelwick
