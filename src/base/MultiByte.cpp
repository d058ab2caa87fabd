#include "base/MultiByte.h"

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
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}
Utf8Conversion g_toUtf8 = &Latin1ToUtf8;
}  // namespace

void SetUtf8Conversion(Utf8Conversion conversion) { g_toUtf8 = conversion ? conversion : &Latin1ToUtf8; }

std::string ToUtf8(std::string_view text) { return g_toUtf8(text); }

void SetLeadByteTest(LeadByteTest test) { g_test = test ? test : &SingleByte; }

bool IsLeadByte(unsigned char c) { return g_test(c); }

std::size_t FindLastBackslash(std::string_view text) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(c) && i + 1 < text.size()) {
            ++i;  // skip the trail byte
        } else if (c == '\\') {
            found = i;
        }
    }
    return found;
}

}  // namespace trelwick
