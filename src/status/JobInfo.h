// The printer's job-information record ("JI:" replies) and its five lines of text.
// The record is hexadecimal text, two digits per byte, numbers big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trelwick {

class TextCatalog;

inline constexpr std::size_t kJobRecordLength = 136;  // 68 bytes
// Shown for a field that the record does not hold in full or holds as anything but
// hexadecimal digits.
inline constexpr const char* kUnreadableField = "?";

// The five lines (the last without a line end).
std::string FormatJobInfo(std::string_view record, const TextCatalog& catalog);

// count bytes (1 to 4) from the digit pairs at position, big-endian; a count outside
// 1 to 4 gives 0. Missing or non-hexadecimal digits count as 0 (see HexFieldReadable).
std::uint32_t HexValue(std::string_view text, std::size_t position, int count);
// count bytes as text: zero bytes left out, a final lone lead byte dropped.
std::string HexText(std::string_view text, std::size_t position, int count);
// True when the count bytes at position are all there as hexadecimal digit pairs.
bool HexFieldReadable(std::string_view text, std::size_t position, int count);

std::string JobCodeAText(std::uint8_t code, const TextCatalog& catalog);
std::string JobCodeBText(std::uint8_t code, const TextCatalog& catalog);
int JobCodeATextId(std::uint8_t code);
int JobCodeBTextId(std::uint8_t code);

}  // namespace trelwick
