// Small byte helpers shared by the virtual printer's parsers and builders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lx9 {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

std::string ToHex(ByteView bytes, bool upper = false);
// Two hex digits per byte; anything else makes it fail (returns false).
bool FromHex(std::string_view text, Bytes& out);

Bytes ToBytes(std::string_view text);
ByteView AsBytes(std::string_view text);
std::string_view AsText(ByteView bytes);

std::uint16_t ReadLe16(ByteView bytes, std::size_t offset);
std::uint32_t ReadLe32(ByteView bytes, std::size_t offset);
void AppendLe16(Bytes& out, std::uint16_t value);
void AppendLe32(Bytes& out, std::uint32_t value);

// CRC-32 (as zip files): Crc32(b, Crc32(a)) is the CRC of a followed by b.
std::uint32_t Crc32(ByteView bytes, std::uint32_t previous = 0);

}  // namespace lx9
