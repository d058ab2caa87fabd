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
// Paper thickness, in tenths of a millimetre.
inline constexpr ValueRange kThicknessRange{1, 16};
// Platen gap: the 1-based place in the full platen gap list.
inline constexpr ValueRange kPlatenGapRange{1, 4};
// Roller choice: the index in the roller list.
inline constexpr ValueRange kRollerRange{0, 3};

}  // namespace trelwick
