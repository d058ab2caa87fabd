// Five-byte command guards of the two escape commands that the printer only obeys
// when the guard matches: ESC | (page grouping) and ESC } (firmware download).
// Shared by the program's stream builders and the virtual printer, so both sides
// always agree on the values. Plain C++, no platform headers.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kEscBarGuard[5] = {0x5A, 0x4C, 0x39, 0xC6, 0x17};
inline constexpr std::uint8_t kFirmwareGuard[5] = {0x46, 0x57, 0xA9, 0x3C, 0x0B};
