// The system code page's double-byte lead bytes. Text in the core is bytes in that
// code page; the Windows layer installs the system's own test at start.
#pragma once

#include <string_view>

namespace trelwick {

using LeadByteTest = bool (*)(unsigned char);

// Installs the test; nullptr restores the single-byte default.
void SetLeadByteTest(LeadByteTest test);
bool IsLeadByte(unsigned char c);

// Position of the last backslash that is a character of its own (not the trail byte
// of a double-byte character); npos when there is none.
std::size_t FindLastBackslash(std::string_view text);

}  // namespace trelwick
