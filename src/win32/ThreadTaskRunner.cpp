#include "win32/ThreadTaskRunner.h"

#include <windows.h>

#include <algorithm>

#include "win32/Win32Log.h"

namespace trelwick::win32 {

namespace {

struct Shared {
    const std::vector<std::function<void()>>* tasks;
    volatile LONG next = -1;
};

void RunOne(const std::function<void()>& task) {
    try {
        task();
    } catch (...) {
        ProgramLog().Write("console: a task ended with an exception");
    }
}

DWORD WINAPI Worker(LPVOID parameter) {
    auto* shared = static_cast<Shared*>(parameter);
    for (;;) {
        const LONG index = InterlockedIncrement(&shared->next);
        if (index < 0 || static_cast<std::size_t>(index) >= shared->tasks->size()) return 0;
        RunOne((*shared->tasks)[static_cast<std::size_t>(index)]);
    }
}

}  // namespace

void ThreadTaskRunner::RunAll(const std::vector<std::function<void()>>& tasks) {
    Shared shared{&tasks};
    const std::size_t wanted = std::min<std::size_t>(tasks.size(), kMaxThreads);
    std::vector<HANDLE> threads;
    for (std::size_t i = 0; i < wanted; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, &Worker, &shared, 0, nullptr);
        if (!thread) break;
        threads.push_back(thread);
    }
    // Without a thread of its own (none could be made) the work runs here.
    if (threads.empty()) Worker(&shared);
    for (HANDLE thread : threads) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

}  // namespace trelwick::win32
