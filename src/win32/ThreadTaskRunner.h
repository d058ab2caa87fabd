// The console program's runner: each task on a thread of its own (up to kMaxThreads at
// once; further tasks wait for a free thread), all joined before RunAll returns.
#pragma once

#include "platform/TaskRunner.h"

namespace trelwick::win32 {

class ThreadTaskRunner final : public TaskRunner {
public:
    static constexpr int kMaxThreads = 64;
    void RunAll(const std::vector<std::function<void()>>& tasks) override;
};

}  // namespace trelwick::win32
