// The names of the system-wide locks the window and console programs share (NamedLocks):
// derived from a printer's name or a file's path, which may hold characters a lock name
// cannot (backslashes), as a fixed-length digest of the name in upper case, so that two
// spellings Windows takes for one printer or file meet at one lock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trelwick {

// One maintenance operation per printer at a time: held from the ready check to the end of
// what the operation sends and waits for.
std::string PrinterLockName(std::string_view printer);
// One writer at a time checks the size of a file several programs append to, moves it
// aside and appends.
std::string FileLockName(std::string_view path);

// How long a writer waits for a file's lock: others hold it for one append.
inline constexpr std::uint32_t kFileLockWaitMs = 2000;

}  // namespace trelwick
