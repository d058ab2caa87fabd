/*
 * Converts text between the system ANSI code page, UTF-16 and UTF-8, and upper-cases it in the
 * invariant locale. InstallSystemText hands three of these to SetLeadByteTest, SetUtf8Conversion
 * and SetNameUpcase. Each conversion first asks for the needed size with no output buffer, then
 * converts into a buffer of exactly that size. An empty input or a failed sizing call gives an
 * empty result.
 */
#include "win32/Win32Text.h"

#include <windows.h>

#include "base/MultiByte.h"

namespace trelwick::win32 {

namespace {

bool SystemLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }

std::string FromWide(const std::wstring& wide, unsigned codePage) {
    if (wide.empty()) return {};
    const int count = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(codePage, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), count, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::string SystemToUtf8(std::string_view text) { return FromWide(ToWide(text, CP_ACP), CP_UTF8); }

// The system's own upper case, the same in every language (as object names compare).
std::string SystemUpcase(std::string_view text) {
    std::wstring wide = ToWide(text, CP_ACP);
    // An empty wide string means the input was empty or could not be converted, so the input is
    // returned unchanged.
    if (wide.empty()) return std::string(text);
    const int count = static_cast<int>(wide.size());
    std::wstring upper(wide.size(), L'\0');
    // LCMapStringW returns the number of characters written; any other count, such as 0 on
    // failure, also keeps the original text.
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), count, upper.data(), count) != count)
        return std::string(text);
    return FromWide(upper, CP_ACP);
}

}  // namespace

std::wstring ToWide(std::string_view text, unsigned codePage) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    if (wide <= 0) return {};
    std::wstring buffer(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), size, buffer.data(), wide);
    return buffer;
}

void InstallSystemText() {
    SetLeadByteTest(&SystemLeadByte);
    SetUtf8Conversion(&SystemToUtf8);
    SetNameUpcase(&SystemUpcase);
}

}  // namespace trelwick::win32
