#include "base/NumberText.h"

#include <cstdio>
#include <limits>

#include "base/MultiByte.h"

namespace trelwick {

// What a numeric field keeps of what was typed:
// - every "-" goes; an odd number of them makes the value negative;
// - digits stay; a double-byte character goes; any other character goes with all its
//   other occurrences;
// - with nothing left: "-" when negative and negatives are allowed, then "0" unless
//   empty is allowed;
// - otherwise the value, clamped to the limits; a negative zero stays "-0".
void NormalizeNumberText(std::string& text, int minimum, int maximum, bool allowEmpty) {
    int minusCount = 0;
    std::string rest;
    for (char c : text) {
        if (c == '-')
            ++minusCount;
        else
            rest.push_back(c);
    }
    const bool negative = (minusCount % 2) == 1;

    std::string digits;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (IsLeadByte(c)) {
            ++i;
        } else if (c >= '0' && c <= '9') {
            digits.push_back(static_cast<char>(c));
        }
    }

    if (digits.empty()) {
        text.clear();
        if (negative && minimum < 0) text = "-";
        if (!allowEmpty) text += "0";
        return;
    }

    // Saturating conversion: a long run of digits must not overflow.
    long long magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::numeric_limits<int>::max()) {
            magnitude = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
            break;
        }
    }
    const long long value = negative ? -magnitude : magnitude;
    char buffer[32];
    if (value > maximum) {
        std::snprintf(buffer, sizeof buffer, "%d", maximum);
    } else if (value < minimum) {
        std::snprintf(buffer, sizeof buffer, "%d", minimum);
    } else if (negative && value == 0 && minimum < 0) {
        std::snprintf(buffer, sizeof buffer, "-0");
    } else {
        std::snprintf(buffer, sizeof buffer, "%lld", value);
    }
    text = buffer;
}

}  // namespace trelwick
