// How many QLInitialize calls QLRelease has not undone yet: each QLRelease undoes one,
// and only the last one closes the channels and stops Winsock. Portable (no Windows
// headers) so that the native unit tests cover it; QlApi.cpp uses it under its lock.
#pragma once

#include <cstdint>

namespace qlapi {

class InitCount {
public:
    // One QLInitialize. True when it is the first: the caller then starts Winsock and,
    // should that fail, takes this call back with Undo().
    bool Enter() { return count_++ == 0; }
    void Undo() {
        if (count_ > 0) --count_;
    }

    enum class Release { NotInitialised, StillInUse, Last };
    // One QLRelease. Last when it undid the last QLInitialize: the caller then closes
    // every channel and stops Winsock.
    Release Leave() {
        if (count_ == 0) return Release::NotInitialised;
        return --count_ == 0 ? Release::Last : Release::StillInUse;
    }

    bool Active() const { return count_ > 0; }
    std::uint64_t Count() const { return count_; }

private:
    std::uint64_t count_ = 0;
};

}  // namespace qlapi
