// The ranges the paper settings' values may take, on the pages' sliders and in what the
// printer and the custom files store.
#pragma once

namespace trelwick {

struct ValueRange {
    int low;
    int high;
    constexpr bool Holds(int value) const { return value >= low && value <= high; }
};

// Paper feed, in steps of 0.01 %.
inline constexpr ValueRange kPaperFeedRange{-70, 70};
// Colour density, in percent.
inline constexpr ValueRange kColourDensityRange{-50, 50};
// Drying time, in tenths of a second.
inline constexpr ValueRange kDryingTimeRange{0, 50};

}  // namespace trelwick
