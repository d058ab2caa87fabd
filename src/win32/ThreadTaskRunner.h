// The console program's runner: each task on a thread of its own (up to kMaxThreads at
// once; further tasks wait for a free thread). RunAll waits for them until its time
// limit; threads still working then are left to run, and hold what they use.
#pragma once

#include "platform/TaskRunner.h"

namespace trelwick::win32 {

class ThreadTaskRunner final : public TaskRunner {
public:
    static constexpr int kMaxThreads = 64;
    std::vector<bool> RunAll(std::vector<std::function<void()>> tasks, std::uint64_t timeoutMs) override;
    bool HasUnfinished() const override { return unfinished_; }

private:
    bool unfinished_ = false;
};

}  // namespace trelwick::win32
