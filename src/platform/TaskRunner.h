// Running independent pieces of work side by side. The console program asks many
// printers at once, each on a thread of its own with its own channel; the core itself
// stays single-threaded within each piece. The tests run the pieces one after another.
#pragma once

#include <functional>
#include <vector>

namespace trelwick {

class TaskRunner {
public:
    virtual ~TaskRunner() = default;
    // Runs every task and returns when all have ended. A task must not throw.
    virtual void RunAll(const std::vector<std::function<void()>>& tasks) = 0;
};

// One after another, on the caller's thread.
class SequentialTaskRunner final : public TaskRunner {
public:
    void RunAll(const std::vector<std::function<void()>>& tasks) override {
        for (const auto& task : tasks) task();
    }
};

}  // namespace trelwick
