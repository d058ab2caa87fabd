/*
 * Holds three replaceable process-wide functions (the lead-byte test, the conversion to UTF-8 and
 * the upper-casing of names), each falling back to its built-in default when given nullptr. The
 * path and text helpers step over double-byte characters through the installed lead-byte test, so
 * until one is installed every byte counts as a character of its own.
 */
#include "base/MultiByte.h"

#include <algorithm>

namespace trelwick {

namespace {
bool SingleByte(unsigned char) { return false; }
LeadByteTest g_test = &SingleByte;

std::string Latin1ToUtf8(std::string_view text) {
    std::string utf8;
    utf8.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // Each byte of 0x80 and above becomes two UTF-8 bytes: 0xE9 gives 0xC3 and then 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}
Utf8Conversion g_toUtf8 = &Latin1ToUtf8;

std::string AsciiUpcase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}
NameUpcase g_upcase = &AsciiUpcase;
}  // namespace

void SetNameUpcase(NameUpcase upcase) { g_upcase = upcase ? upcase : &AsciiUpcase; }

std::string UpcaseName(std::string_view name) { return g_upcase(name); }

// Byte-equal names settle it without upper-casing either of them.
bool SameName(std::string_view a, std::string_view b) { return a == b || UpcaseName(a) == UpcaseName(b); }

void SetUtf8Conversion(Utf8Conversion conversion) { g_toUtf8 = conversion ? conversion : &Latin1ToUtf8; }

std::string ToUtf8(std::string_view text) { return g_toUtf8(text); }

void SetLeadByteTest(LeadByteTest test) { g_test = test ? test : &SingleByte; }

bool IsLeadByte(unsigned char c) { return g_test(c); }

std::size_t FindLastBackslash(std::string_view text) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text has no trail byte, so it is compared as a single byte.
        if (IsLeadByte(c) && i + 1 < text.size()) {
            ++i;  // skip the trail byte
        } else if (c == '\\') {
            found = i;
        }
    }
    return found;
}

std::string FileNameOf(std::string_view path) {
    const std::size_t slash = FindLastBackslash(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
    const std::size_t slash = FindLastBackslash(path);
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string TrimTrailingBlanks(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
        // A double-byte character always moves the end, even when its trail byte is a blank; for
        // "AB  " the end stays at 2.
        if (width == 2 || text[at] != ' ') end = at + width;
        at += width;
    }
    // A lead byte as the last byte sets end one past the text, which the min cuts back.
    return std::string(text.substr(0, std::min(end, text.size())));
}

}  // namespace trelwick
