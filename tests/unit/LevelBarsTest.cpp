// The status page's level bars: from the status block to what each bar shows (odd
// replies included), marked exactly where the head cleaning refuses, and drawn where
// they belong.
#include <gtest/gtest.h>

#include <algorithm>

#include "fakes/FakeLinkModule.h"
#include "fakes/Fakes.h"
#include "status/LevelBars.h"

namespace trelwick {
namespace {

using fakes::InkRecord;
using fakes::StateRecord;
using fakes::StatusRecord;
using fakes::StatusReply;

PrinterStatus StatusOf(const std::vector<StatusRecord>& records) {
    const std::vector<unsigned char> reply = StatusReply(records);
    PrinterStatus status;
    status.Parse(reply.data() + 10, reply.size() - 10);  // after "@BDC ST2" CR LF
    return status;
}

// An ink record of size-3 entries with the colour codes and levels given.
StatusRecord Inks(const std::vector<std::pair<unsigned char, unsigned char>>& codesAndLevels) {
    std::vector<unsigned char> data = {3};
    for (std::size_t i = 0; i < codesAndLevels.size(); ++i)
        data.insert(data.end(), {static_cast<unsigned char>(i), codesAndLevels[i].first, codesAndLevels[i].second});
    return {15, data};
}

struct Shown {
    std::string name;
    int level;
    int fill;
    bool low;
    friend bool operator==(const Shown&, const Shown&) = default;
};

std::vector<Shown> ShownOf(const std::vector<LevelBar>& bars) {
    std::vector<Shown> shown;
    for (const LevelBar& bar : bars) shown.push_back({bar.name, bar.level, bar.fill, bar.low});
    return shown;
}

TEST(LevelBars, FromTheStatusBlock) {
    struct Case {
        const char* name;
        std::vector<StatusRecord> records;
        std::vector<Shown> bars;
    } cases[] = {
        {"eight inks and the tank",
         {StateRecord(4), Inks({{1, 82}, {2, 67}, {3, 74}, {6, 91}, {7, 58}, {4, 63}, {5, 70}, {8, 88}}), {13, {80}}},
         {{"K", 82, 82, false}, {"C", 67, 67, false}, {"M", 74, 74, false}, {"Y", 91, 91, false},
          {"LK", 58, 58, false}, {"LC", 63, 63, false}, {"LM", 70, 70, false}, {"LLK", 88, 88, false},
          {"Tank", 80, 80, false}}},
        {"at the cleaning's limits and just below them",
         {Inks({{1, 26}, {2, 25}, {3, 0}}), {13, {13}}},
         {{"K", 26, 26, false}, {"C", 25, 25, true}, {"M", 0, 0, true}, {"Tank", 13, 13, false}}},
        {"tank just below its limit", {Inks({{1, 90}}), {13, {12}}}, {{"K", 90, 90, false}, {"Tank", 12, 12, true}}},
        {"no ink levels", {StateRecord(4), {13, {55}}}, {{"Tank", 55, 55, false}}},
        {"a colour code without a name", {Inks({{9, 50}, {0, 10}})},
         {{"#9", 50, 50, false}, {"#0", 10, 10, true}, {"Tank", kUnknownLevel, 0, false}}},
        {"levels above 100 fill the bar and are shown as reported",
         {Inks({{1, 150}, {2, 255}}), {13, {200}}},
         {{"K", 150, 100, false}, {"C", 255, 100, false}, {"Tank", 200, 100, false}}},
        {"tank not reported", {StateRecord(2), Inks({{6, 40}})}, {{"Y", 40, 40, false}, {"Tank", kUnknownLevel, 0, false}}},
        {"an ink record with entries too short to hold a level", {{13, {70}}, {15, {2, 0, 1, 90, 2}}},
         {{"Tank", 70, 70, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrinterStatus status = StatusOf(c.records);
        const std::vector<LevelBar> bars = LevelBars(status, "Tank");
        EXPECT_EQ(ShownOf(bars), c.bars);
        // The marks are the cleaning's own refusals.
        const bool inkMarked = std::any_of(bars.begin(), bars.end(), [](const LevelBar& b) { return !b.tank && b.low; });
        EXPECT_EQ(inkMarked, status.HasLowLevelEntry());
        EXPECT_EQ(bars.back().tank && bars.back().low, status.IsType13Low());
    }
    // Nothing read: no bars at all, not a row of empty ones.
    EXPECT_TRUE(LevelBars(PrinterStatus(), "Tank").empty());
}

TEST(LevelBars, ColoursMarksAndTexts) {
    EXPECT_EQ(InkBar({0, 1, 50}).colour, InkColour(1));
    EXPECT_EQ(InkBar({0, 9, 50}).colour, InkColour(0));  // no colour of its own
    // Each colour code has its own colour, apart from the neutral one.
    for (int a = 0; a <= 8; ++a)
        for (int b = a + 1; b <= 8; ++b) EXPECT_NE(InkColour(a), InkColour(b)) << a << " " << b;
    EXPECT_EQ(InkBar({0, 2, 5}).mark, kCleaningMinimumInkLevel);
    EXPECT_EQ(TankBar(50, "Tank").mark, kCleaningMinimumTankSpace);
    // A level that no printer reports (a negative one) is unknown, not low.
    const LevelBar negative = InkBar({0, 1, -5});
    EXPECT_EQ(negative.level, kUnknownLevel);
    EXPECT_EQ(negative.fill, 0);
    EXPECT_FALSE(negative.low);
    EXPECT_EQ(LevelText(negative), "?");
    EXPECT_EQ(LevelText(InkBar({0, 1, 7})), "7%");
    EXPECT_EQ(LevelText(TankBar(-1, "Tank")), "?");
}

TEST(LevelBars, PlacesKeepInksLeftOfTheTank) {
    const Rect area{0, 0, 417, 94};
    const BarPlace tank = PlaceBar(area, 0, 8, true);
    EXPECT_EQ(tank.bar.right + (kTankSlotWidth - tank.bar.Width()) / 2, area.right);
    for (int count : {1, 4, 8, 9, 40, 85}) {
        SCOPED_TRACE(count);
        int right = area.left;
        for (int i = 0; i < count; ++i) {
            const BarPlace place = PlaceBar(area, i, count, false);
            EXPECT_GE(place.bar.left, right);  // in order, never overlapping
            EXPECT_GT(place.bar.Width(), 0);
            EXPECT_GT(place.bar.Height(), 0);
            EXPECT_LT(place.level.bottom, place.bar.top);
            EXPECT_GT(place.name.top, place.bar.bottom);
            right = place.bar.right;
        }
        EXPECT_LT(right, tank.level.left);
    }
}

TEST(LevelBars, DrawnWithTheirFillMarkAndLowFrame) {
    const Rect area{0, 0, 417, 94};
    const std::vector<LevelBar> bars = {InkBar({0, 1, 82}), InkBar({1, 2, 12}), TankBar(80, "Tank")};
    fakes::RecordingCanvas canvas;
    DrawLevelBars(canvas, area, bars, 5);

    auto fillsOf = [&](Color colour) {
        std::vector<Rect> rects;
        for (const auto& [rect, c] : canvas.fills)
            if (c == colour) rects.push_back(rect);
        return rects;
    };
    const BarPlace k = PlaceBar(area, 0, 2, false), c = PlaceBar(area, 1, 2, false), tank = PlaceBar(area, 0, 2, true);
    const int inner = k.bar.Height() - 2;
    // Filled from the bottom of each bar's inside, in the ink's colour, by its level.
    EXPECT_EQ(fillsOf(InkColour(1)),
              (std::vector<Rect>{{k.bar.left + 1, k.bar.bottom - 1 - MulDiv(inner, 82, 100), k.bar.right - 1,
                                  k.bar.bottom - 1}}));
    EXPECT_EQ(fillsOf(InkColour(2)),
              (std::vector<Rect>{{c.bar.left + 1, c.bar.bottom - 1 - MulDiv(inner, 12, 100), c.bar.right - 1,
                                  c.bar.bottom - 1}}));
    // Only the low ink has the red frame around its bar.
    EXPECT_EQ(fillsOf(kLowLevelColour),
              (std::vector<Rect>{{c.bar.left - 3, c.bar.top - 3, c.bar.right + 3, c.bar.bottom + 3}}));
    // Every bar has its mark line across it at the cleaning's limit.
    std::vector<Rect> marks;
    for (const auto& [rect, colour] : canvas.solidLines)
        if (colour == kLevelMarkColour) marks.push_back(rect);
    const int inkMarkY = k.bar.bottom - 1 - MulDiv(inner, kCleaningMinimumInkLevel, 100);
    const int tankMarkY = tank.bar.bottom - 1 - MulDiv(tank.bar.Height() - 2, kCleaningMinimumTankSpace, 100);
    EXPECT_EQ(marks, (std::vector<Rect>{{k.bar.left - 4, inkMarkY, k.bar.right + 4, inkMarkY},
                                        {c.bar.left - 4, inkMarkY, c.bar.right + 4, inkMarkY},
                                        {tank.bar.left - 4, tankMarkY, tank.bar.right + 4, tankMarkY}}));
    // Level above, name below; the low level in red; all with the font given.
    std::vector<std::string> texts;
    for (const auto& text : canvas.texts) {
        texts.push_back(text.text);
        EXPECT_EQ(text.font, 5u);
        EXPECT_EQ(text.align, TextAlign::Center);
        EXPECT_EQ(text.color, text.text == "12%" ? kLowLevelColour : canvas.GetSystemColor(SystemColor::WindowText));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"82%", "K", "12%", "C", "80%", "Tank"}));
    EXPECT_EQ(canvas.texts[2].rect, c.level);
    EXPECT_EQ(canvas.texts[3].rect, c.name);
}

}  // namespace
}  // namespace trelwick
