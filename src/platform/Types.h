// Small value types shared by the portable core and the platform layer.
#pragma once

#include <cstdint>

namespace trelwick {

// An opaque operating-system handle (window, font, module, registry key, mutex).
// 0 means none.
using Handle = std::uintptr_t;

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A size in pixels.
struct Size {
    int width = 0;
    int height = 0;
};

// A point in screen pixels.
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A font as the core describes it; the platform turns it into a real font.
// The fields follow the system's logical font record, so a description read from a
// dialog's font goes back unchanged except where the core changes it.
struct FontDescription {
    int height = 0;        // logical units; negative = character height
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;      // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    unsigned char charSet = 0;
    unsigned char outPrecision = 0;
    unsigned char clipPrecision = 0;
    unsigned char quality = 0;
    unsigned char pitchAndFamily = 0;
    char face[32] = {};
};

// Portable form of the platform's rounded multiply-divide (a*b/c, rounded half away from zero).
inline int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t magnitude = (product < 0 ? -product : product) + half;
    const std::int64_t quotient = magnitude / (c < 0 ? -c : c);
    const std::int64_t result = negative ? -quotient : quotient;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}

}  // namespace trelwick
