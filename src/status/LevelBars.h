// The status page's level bars: one per ink in its own colour, and one for the
// maintenance tank's free capacity, each marked where a head cleaning starts to be
// refused. What a bar shows comes from the status block by a pure mapping; where it goes
// and how it is drawn take only a rectangle and a canvas.
#pragma once

#include <string>
#include <vector>

#include "link/PrinterStatus.h"
#include "platform/Canvas.h"
#include "platform/Types.h"

namespace trelwick {

inline constexpr int kUnknownLevel = -1;
// Written for a level the printer did not report.
inline constexpr const char* kUnknownLevelText = "?";
// A bar below its mark: its frame and its level text.
inline constexpr Color kLowLevelColour = Rgb(220, 0, 0);
// The line across each bar at its mark.
inline constexpr Color kLevelMarkColour = Rgb(64, 64, 64);

struct LevelBar {
    std::string name;           // K, C ...; "#<code>" for a code without a name; the tank's text
    Color colour = 0;           // of the filled part
    int level = kUnknownLevel;  // percent, as reported
    int fill = 0;               // the filled part of the bar, 0 to 100 percent
    int mark = 0;               // percent: below it a head cleaning is refused
    bool low = false;           // below its mark
    bool tank = false;
    friend bool operator==(const LevelBar&, const LevelBar&) = default;
};

// The printer's colour codes in their colours; a neutral grey for any other code.
Color InkColour(int code);
LevelBar InkBar(const InkLevel& ink);
// freeSpace: percent, or a negative value when the printer did not report it.
LevelBar TankBar(int freeSpace, const std::string& name);
// The inks the block holds in full, in the block's order, then the tank (unknown when
// the block has no tank record). Nothing for a status without a block.
std::vector<LevelBar> LevelBars(const PrinterStatus& status, const std::string& tankName);
// "82%", or kUnknownLevelText.
std::string LevelText(const LevelBar& bar);

// Where a bar and its two texts go: the level above the bar, the name below it. The
// inks share the area from its left edge (each at most kInkSlotWidth wide); the tank
// keeps the right end.
struct BarPlace {
    Rect bar;
    Rect level;
    Rect name;
};
inline constexpr int kInkSlotWidth = 42;
inline constexpr int kTankSlotWidth = 64;
BarPlace PlaceBar(const Rect& area, int inkIndex, int inkCount, bool tank);

// Draws the bars into the area over the background colour; the texts with font.
void DrawLevelBars(Canvas& canvas, const Rect& area, const std::vector<LevelBar>& bars, Handle font);

}  // namespace trelwick
