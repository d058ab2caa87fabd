// Locks shared by every program on the computer, whatever its user or session: the window,
// console runs and scheduled tasks agree through them that only one of them rotates a
// file they all append to, and that only one works on a printer at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/Types.h"

namespace trelwick {

class NamedLocks {
public:
    // A name is letters, digits, '.', '-' and '_' only, at most kMaxNameLength of them
    // (the system's object names take no backslash, and the platform adds its own prefix).
    static constexpr std::size_t kMaxNameLength = 200;

    virtual ~NamedLocks() = default;
    // Takes the lock, waiting at most waitMs while another holds it (0: only tries). The
    // lock of a holder that ended without releasing it is taken. 0 when not taken (held
    // elsewhere, or the name is not a valid one).
    virtual Handle Acquire(const std::string& name, std::uint32_t waitMs) = 0;
    // Gives back a lock that Acquire took, on the thread that took it.
    virtual void Release(Handle lock) = 0;
};

// A lock held for one scope.
class HeldLock {
public:
    HeldLock() = default;
    HeldLock(NamedLocks& locks, const std::string& name, std::uint32_t waitMs) { Take(locks, name, waitMs); }
    ~HeldLock() { Reset(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    // Takes the lock (after giving back one held); true when held.
    bool Take(NamedLocks& locks, const std::string& name, std::uint32_t waitMs) {
        Reset();
        locks_ = &locks;
        handle_ = locks.Acquire(name, waitMs);
        return handle_ != 0;
    }
    bool Held() const { return handle_ != 0; }
    void Reset() {
        if (handle_ && locks_) locks_->Release(std::exchange(handle_, 0));
    }

private:
    NamedLocks* locks_ = nullptr;
    Handle handle_ = 0;
};

}  // namespace trelwick
