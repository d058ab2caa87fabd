#include "win32/ThreadTaskRunner.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "win32/Win32Log.h"

namespace trelwick::win32 {

namespace {

// Owned together by RunAll and every thread: a thread still blocked in a call when RunAll
// has given up on it keeps its tasks alive.
struct Shared {
    explicit Shared(std::vector<std::function<void()>> work)
        : tasks(std::move(work)), ended(tasks.size(), 0), changed(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
    ~Shared() {
        if (changed) CloseHandle(changed);
    }
    std::vector<std::function<void()>> tasks;
    std::vector<LONG> ended;  // 1 once the task has ended (and its results are written)
    volatile LONG next = -1;
    volatile LONG endedCount = 0;
    HANDLE changed;  // set as each task ends
};

void RunOne(const std::function<void()>& task) {
    try {
        task();
    } catch (...) {
        ProgramLog().Write("console: a task ended with an exception");
    }
}

void Work(Shared& shared) {
    for (;;) {
        const LONG index = InterlockedIncrement(&shared.next);
        if (index < 0 || static_cast<std::size_t>(index) >= shared.tasks.size()) return;
        RunOne(shared.tasks[static_cast<std::size_t>(index)]);
        // The interlocked writes order the task's results before the flag that says so.
        InterlockedExchange(&shared.ended[static_cast<std::size_t>(index)], 1);
        InterlockedIncrement(&shared.endedCount);
        if (shared.changed) SetEvent(shared.changed);
    }
}

DWORD WINAPI Worker(LPVOID parameter) {
    std::unique_ptr<std::shared_ptr<Shared>> shared(static_cast<std::shared_ptr<Shared>*>(parameter));
    Work(**shared);
    return 0;
}

}  // namespace

std::vector<bool> ThreadTaskRunner::RunAll(std::vector<std::function<void()>> tasks, std::uint64_t timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    const auto shared = std::make_shared<Shared>(std::move(tasks));
    const std::size_t count = shared->tasks.size();
    const std::size_t wanted = std::min<std::size_t>(count, kMaxThreads);
    std::vector<HANDLE> threads;
    for (std::size_t i = 0; i < wanted && shared->changed; ++i) {
        auto* hold = new std::shared_ptr<Shared>(shared);
        HANDLE thread = CreateThread(nullptr, 0, &Worker, hold, 0, nullptr);
        if (!thread) {
            delete hold;
            break;
        }
        threads.push_back(thread);
    }
    // Without a thread of its own (none could be made) the work runs here, unbounded.
    if (threads.empty()) Work(*shared);
    for (;;) {
        if (static_cast<std::size_t>(InterlockedCompareExchange(&shared->endedCount, 0, 0)) == count) break;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        WaitForSingleObject(shared->changed, static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1)));
    }
    std::vector<bool> ended(count);
    bool all = true;
    for (std::size_t i = 0; i < count; ++i) {
        ended[i] = InterlockedCompareExchange(&shared->ended[i], 0, 0) != 0;
        all = all && ended[i];
    }
    // Threads whose tasks all ended finish at once; the others are left to run.
    if (all && !threads.empty()) WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 5000);
    for (HANDLE thread : threads) CloseHandle(thread);
    unfinished_ = unfinished_ || !all;
    return ended;
}

}  // namespace trelwick::win32
