// Bitmap files for the sample picture tests: headers as given, rows of a pattern.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace trelwick::fakes {

inline void PutBitmap32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A bitmap file: headers for the size and bit depth, then `rows` bytes of pixel rows
// (the whole picture when negative).
inline std::string Bitmap(int width, int height, long long rowBytes = -1, int bits = 24, std::uint32_t offset = 54) {
    std::string bytes(offset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutBitmap32(bytes, 10, offset);
    PutBitmap32(bytes, 14, 40);
    PutBitmap32(bytes, 18, static_cast<std::uint32_t>(width));
    PutBitmap32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<char>(bits);
    const long long count = rowBytes >= 0 ? rowBytes : (static_cast<long long>(width) * 3 + 3) / 4 * 4 * height;
    std::string rows(static_cast<std::size_t>(count), '\x40');
    return bytes + rows;
}

// A picture whose every byte of row r (bottom-up, as stored) is r: a band shows which
// rows it drew. The info header's size and colour count, and the pixel offset, as given.
inline std::string NumberedBitmap(int width, int height, std::uint32_t headerSize = 40, std::uint32_t colours = 0,
                                  std::uint32_t offset = 54) {
    std::string bytes = Bitmap(width, height, 0, 24, offset);
    PutBitmap32(bytes, 14, headerSize);
    PutBitmap32(bytes, 46, colours);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    for (int r = 0; r < height; ++r) bytes += std::string(rowBytes, static_cast<char>(r & 0xFF));
    return bytes;
}

}  // namespace trelwick::fakes
