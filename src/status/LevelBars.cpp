/*
 * Maps ink levels and the maintenance tank's free space to LevelBar values, then places and draws
 * them. InkBar and TankBar turn a reported percentage into a clamped fill, and flag the bar low
 * when it is below the cleaning minimum. LevelBars lists the inks first and the tank last.
 * PlaceBar gives the inks slots from the left edge and the tank the right end. DrawLevelBars
 * paints each bar, its mark line, and its level and name texts.
 */
#include "status/LevelBars.h"

#include <algorithm>
#include <iterator>

namespace trelwick {

namespace {

// By colour code: 1 K, 2 C, 3 M, 4 LC, 5 LM, 6 Y, 7 LK, 8 LLK.
constexpr Color kInkColours[] = {
    Rgb(160, 160, 160),  // no colour of its own
    Rgb(24, 24, 28),     Rgb(0, 166, 226),   Rgb(214, 0, 118),   Rgb(140, 214, 242),
    Rgb(246, 164, 212),  Rgb(255, 222, 0),   Rgb(110, 110, 116), Rgb(190, 190, 196),
};

// The tank's free space: no ink's colour.
constexpr Color kTankColour = Rgb(120, 168, 110);

constexpr int kTextHeight = 14;
// Between a text row and the bar: room for the frame of a bar below its mark.
constexpr int kBarInset = 17;
constexpr int kTankGap = 12;
constexpr int kInkBarWidth = 22;
constexpr int kTankBarWidth = 28;
constexpr int kLowFrame = 3;
constexpr int kMarkOverhang = 4;

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

Color InkColour(int code) {
    // Code 0, negative codes and codes past the table all get the grey at index 0.
    return code > 0 && code < static_cast<int>(std::size(kInkColours)) ? kInkColours[code] : kInkColours[0];
}

LevelBar InkBar(const InkLevel& ink) {
    LevelBar bar;
    const char* name = InkColourName(ink.colour);
    bar.name = name ? std::string(name) : "#" + std::to_string(ink.colour);
    bar.colour = InkColour(ink.colour);
    bar.mark = kCleaningMinimumInkLevel;
    // A negative level leaves the level unknown, the fill at 0 and low false, so the bar draws
    // empty with no red frame; a level of 120 shows "120%" but fills only 100.
    if (ink.level >= 0) {
        bar.level = ink.level;
        bar.fill = Clamp(ink.level, 0, 100);
        bar.low = ink.level < kCleaningMinimumInkLevel;
    }
    return bar;
}

LevelBar TankBar(int freeSpace, const std::string& name) {
    LevelBar bar;
    bar.name = name;
    bar.colour = kTankColour;
    bar.mark = kCleaningMinimumTankSpace;
    bar.tank = true;
    // The same rules as for an ink: an unreported free space gives an empty bar, neither framed
    // nor low.
    if (freeSpace >= 0) {
        bar.level = freeSpace;
        bar.fill = Clamp(freeSpace, 0, 100);
        bar.low = freeSpace < kCleaningMinimumTankSpace;
    }
    return bar;
}

std::vector<LevelBar> LevelBars(const PrinterStatus& status, const std::string& tankName) {
    std::vector<LevelBar> bars;
    // Without a block there are no bars at all, not even the tank's.
    if (!status.HasBlock()) return bars;
    for (const InkLevel& ink : status.InkLevels()) bars.push_back(InkBar(ink));
    bars.push_back(TankBar(status.MaintenanceLevel(), tankName));
    return bars;
}

std::string LevelText(const LevelBar& bar) {
    return bar.level >= 0 ? std::to_string(bar.level) + "%" : std::string(kUnknownLevelText);
}

BarPlace PlaceBar(const Rect& area, int inkIndex, int inkCount, bool tank) {
    int left = 0, right = 0, width = 0;
    if (tank) {
        left = area.right - kTankSlotWidth;
        right = area.right;
        width = kTankBarWidth;
    } else {
        // However many inks a block names, they stay left of the tank.
        const int room = std::max(1, area.Width() - kTankSlotWidth - kTankGap);
        const int slot = std::clamp(room / std::max(1, inkCount), 1, kInkSlotWidth);
        left = area.left + inkIndex * slot;
        right = left + slot;
        // Leaves room on each side for the low frame and the mark overhang; never narrower than 2.
        width = std::clamp(slot - 2 * (kLowFrame + kMarkOverhang), 2, kInkBarWidth);
    }
    // The bar is centred in its slot.
    const int barLeft = left + (right - left - width) / 2;
    BarPlace place;
    // The bar lies between the level text row and the name row, inset 17 at the top and bottom.
    place.bar = {barLeft, area.top + kBarInset, barLeft + width, area.bottom - kBarInset};
    place.level = {left, area.top, right, area.top + kTextHeight};
    place.name = {left, area.bottom - kTextHeight - 1, right, area.bottom};
    return place;
}

void DrawLevelBars(Canvas& canvas, const Rect& area, const std::vector<LevelBar>& bars, Handle font) {
    canvas.FillRect(area, canvas.GetSystemColor(SystemColor::ButtonFace));
    const Color text = canvas.GetSystemColor(SystemColor::WindowText);
    // The inks are counted first so PlaceBar shares the room among all of them; the tank's index
    // is ignored.
    const int inkCount = static_cast<int>(std::count_if(bars.begin(), bars.end(), [](const LevelBar& bar) {
        return !bar.tank;
    }));
    int inkIndex = 0;
    for (const LevelBar& bar : bars) {
        const BarPlace place = PlaceBar(area, bar.tank ? 0 : inkIndex++, inkCount, bar.tank);
        const Rect& b = place.bar;
        // The red frame is filled before the bar, so only a 3-pixel band of it stays visible
        // around the bar.
        if (bar.low) canvas.FillRect({b.left - kLowFrame, b.top - kLowFrame, b.right + kLowFrame, b.bottom + kLowFrame},
                                     kLowLevelColour);
        canvas.FillRect(b, canvas.GetSystemColor(SystemColor::Shadow));
        const Rect inner{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
        canvas.FillRect(inner, canvas.GetSystemColor(SystemColor::Window));
        // The fill grows from the bottom: with an inner height of 100 and a fill of 67, the bottom
        // 67 pixels are coloured.
        const int filled = MulDiv(inner.Height(), bar.fill, 100);
        if (filled > 0) canvas.FillRect({inner.left, inner.bottom - filled, inner.right, inner.bottom}, bar.colour);
        // The mark is measured from the bottom in the same way, so a low bar's fill ends below its
        // line.
        const int markY = inner.bottom - MulDiv(inner.Height(), bar.mark, 100);
        canvas.DrawLine(b.left - kMarkOverhang, markY, b.right + kMarkOverhang, markY, kLevelMarkColour);
        canvas.DrawText(LevelText(bar), place.level, font, bar.low ? kLowLevelColour : text, TextAlign::Center);
        canvas.DrawText(bar.name, place.name, font, text, TextAlign::Center);
    }
}

}  // namespace trelwick
