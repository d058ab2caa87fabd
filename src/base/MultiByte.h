// The system code page's double-byte lead bytes. Text in the core is bytes in that
// code page; the Windows layer installs the system's own test at start.
#pragma once

#include <string>
#include <string_view>

namespace trelwick {

using LeadByteTest = bool (*)(unsigned char);

// Installs the test; nullptr restores the single-byte default.
void SetLeadByteTest(LeadByteTest test);
bool IsLeadByte(unsigned char c);

// Text in the system code page as UTF-8, for what leaves the program in UTF-8 (the
// console program's JSON and metrics). The Windows layer installs the system's own
// conversion; without one, bytes of 0x80 and above are taken as Latin-1.
using Utf8Conversion = std::string (*)(std::string_view);
void SetUtf8Conversion(Utf8Conversion conversion);
std::string ToUtf8(std::string_view text);

// Names of printers (and paths) as Windows compares them: without regard to case, as the
// system's upper-case table has it. The Windows layer installs the system's own
// upper-casing; without one, only the letters a to z have an upper case.
using NameUpcase = std::string (*)(std::string_view);
void SetNameUpcase(NameUpcase upcase);
std::string UpcaseName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

// Position of the last backslash that is a character of its own (not the trail byte
// of a double-byte character); npos when there is none.
std::size_t FindLastBackslash(std::string_view text);
// The name after the last backslash (the whole path when there is none).
std::string FileNameOf(std::string_view path);
// What comes before the last backslash (empty when there is none).
std::string FolderOf(std::string_view path);
// The text without blanks at its end; a blank that is the second byte of a double-byte
// character stays with it.
std::string TrimTrailingBlanks(std::string_view text);

}  // namespace trelwick
