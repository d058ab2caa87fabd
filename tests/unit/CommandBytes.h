// Remote-mode command bytes written out as the printer expects them, for the tests that
// compare spooled documents with literal bytes rather than with the program's own encoder.
#pragma once

#include <initializer_list>
#include <vector>

namespace trelwick {

using Bytes = std::vector<unsigned char>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline const Bytes kEnter = {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
inline const Bytes kExit = {0x1B, 0x00, 0x00, 0x00};
inline const Bytes kEndOfJob = {0x0D, 0x0A, 0x0C, 0x1B, 0x40};
inline const Bytes kNozzleCheck =
    Join({kEnter, {'N', 'C', 2, 0, 0, 0}, {'V', 'I', 2, 0, 0, 1}, kExit, kEndOfJob});
inline const Bytes kCleaning = Join({kEnter, {'C', 'H', 2, 0, 0, 0x10}, kExit});

}  // namespace trelwick
