// Where the core's text meets the system's: the system code page's lead bytes, its text
// as UTF-8, and names in upper case as Windows compares them. Each program installs them
// first thing, before anything is logged or compared.
#pragma once

#include <string>
#include <string_view>

namespace trelwick::win32 {

void InstallSystemText();

// Text of a code page (CP_ACP, CP_UTF8) as UTF-16; empty when it cannot be converted.
std::wstring ToWide(std::string_view text, unsigned codePage);

}  // namespace trelwick::win32
