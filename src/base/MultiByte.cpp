#include "base/MultiByte.h"

namespace trelwick {

namespace {
bool SingleByte(unsigned char) { return false; }
LeadByteTest g_test = &SingleByte;
}  // namespace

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
