// Sample prints: the picture check, the tried values, the captions, the drawing of a page
// on a recording device context, the queue wait and the range selector. The dialogs'
// print flow: SampleDialogTest.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "driver/DriverContext.h"
#include "driver/SamplePrint.h"
#include "fakes/SampleBitmaps.h"
#include "fakes/TestContext.h"
#include "paper/CustomFile.h"
#include "ui/RangeSelector.h"

namespace trelwick {
namespace {

using fakes::Bitmap;
using fakes::NumberedBitmap;

// Expected rowMarks for rows first through first + count - 1: one byte per row holding the row
// number's low eight bits, so RowsFrom(254, 3) gives 254, 255, 0.
std::vector<unsigned char> RowsFrom(int first, int count) {
    std::vector<unsigned char> rows;
    for (int r = first; r < first + count; ++r) rows.push_back(static_cast<unsigned char>(r & 0xFF));
    return rows;
}

// The table pins down SamplePoints: equal values give that one value, spans of up to three give
// every integer between, and wider spans (-70..70, 0..7) give five points from the lower end to
// the higher. Swapped arguments give the same ascending list, and SamplePointsText joins the
// points with a comma and a space.
TEST(SamplePoints, FollowTheSpanBetweenTheTwoValues) {
    struct Case {
        int first, second;
        std::vector<int> points;
        const char* text;
    } cases[] = {
        {5, 5, {5}, "5"},
        {7, 8, {7, 8}, "7, 8"},
        {-1, 1, {-1, 0, 1}, "-1, 0, 1"},
        {10, 13, {10, 11, 12, 13}, "10, 11, 12, 13"},
        {-70, 70, {-70, -35, 0, 35, 70}, "-70, -35, 0, 35, 70"},
        {70, -70, {-70, -35, 0, 35, 70}, "-70, -35, 0, 35, 70"},
        {0, 7, {0, 1, 3, 5, 7}, "0, 1, 3, 5, 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.second);
        EXPECT_EQ(SamplePoints(c.first, c.second), c.points);
        // The text is built from SamplePoints' own result, so this line checks only the
        // formatting.
        EXPECT_EQ(SamplePointsText(SamplePoints(c.first, c.second)), c.text);
    }
}

// What goes with each page: groups of the group size with ESC | around them for classes
// other than 1, and for class 1 item 205's bit 3 only on the last of several pages.
TEST(SampleRunPlan, GroupsAndBitsFollowTheQualityClass) {
    // escBefore, groupOf and bits hold one entry per page, read from the run's steps; escAfter is
    // the run's escBarAfter. Group 0 and escBefore -1 appear wherever no grouping happens: group
    // size 1, a single page, or class 1.
    struct Case {
        const char* name;
        int pages, quality, group;
        bool bit3;
        std::vector<int> escBefore, groupOf;
        std::vector<bool> bits;
        bool escAfter;
    } cases[] = {
        {"class 2, groups of 3, five pages", 5, 2, 3, false, {1, -1, 0, 1, 0}, {1, 1, 1, 2, 2},
         {false, false, false, false, false}, true},
        {"class 3, groups of 2, five pages", 5, 3, 2, false, {1, 0, 1, 0, 0}, {1, 1, 2, 2, 3},
         {false, false, false, false, false}, true},
        {"class 2, groups of 1", 3, 2, 1, false, {-1, -1, -1}, {0, 0, 0}, {false, false, false}, true},
        {"class 2, one page", 1, 2, 3, false, {-1}, {0}, {false}, true},
        {"class 1, bit 3 set, three pages", 3, 1, 3, true, {-1, -1, -1}, {0, 0, 0}, {false, false, true}, false},
        {"class 1, bit 3 set, one page", 1, 1, 1, true, {-1}, {0}, {true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SampleRun run = PlanSampleRun(c.pages, c.quality, c.group, c.bit3);
        std::vector<int> escBefore, groupOf;
        std::vector<bool> bits;
        for (const SampleStep& step : run.steps) {
            escBefore.push_back(step.escBarBefore);
            groupOf.push_back(step.group);
            bits.push_back(step.item205Bit3);
        }
        EXPECT_EQ(escBefore, c.escBefore);
        EXPECT_EQ(groupOf, c.groupOf);
        EXPECT_EQ(bits, c.bits);
        // run.groups must equal the last step's group number, so groups of 2 over five pages (1,
        // 1, 2, 2, 3) give 3, and no grouping gives 0.
        EXPECT_EQ(run.groups, groupOf.back());
        EXPECT_EQ(run.escBarAfter, c.escAfter);
    }
    // SampleGroupSize is checked only at these three inputs; nothing here fixes its value between
    // them.
    EXPECT_EQ(SampleGroupSize(1300), 1);
    EXPECT_EQ(SampleGroupSize(2970), 2);
    EXPECT_EQ(SampleGroupSize(3950), 3);
}

TEST(SampleBitmap, OnlyAWholePictureOfTheSampleSizeIsTaken) {
    fakes::FakeFiles files;
    // Pixel bytes of a 24-bit 4060 x 1190 picture with rows padded to four bytes: 4060 * 3 =
    // 12180, already a multiple of four, times 1190 gives 14,494,200. The one-pixel-wider case
    // adds 4 bytes a row, since 4061 * 3 = 12183 pads to 12184.
    const long long rows = static_cast<long long>((4060 * 3 + 3) / 4) * 4 * 1190;
    // Results seen here: 0 takes the picture, -1 is a readable picture of the wrong shape (size,
    // bit depth, row order or header kind), and -2 is a file that cannot be read or whose headers
    // do not hold together.
    struct Case {
        const char* name;
        std::string content;
        int expected;
    } cases[] = {
        {"sample size", Bitmap(4060, 1190), 0},
        {"one byte short", Bitmap(4060, 1190, rows - 1), -2},
        {"one pixel wider", Bitmap(4061, 1190, rows + 1190 * 4), -1},
        {"32 bits per pixel", Bitmap(4060, 1190, rows, 32), -1},
        {"pixel offset inside the headers", Bitmap(4060, 1190, rows, 24, 54).replace(10, 4, std::string("\x20\0\0\0", 4)), -2},
        {"width times height overflows", Bitmap(0x7FFFFFFF, 0x7FFFFFFF, 16), -2},
        {"headers cut short", Bitmap(4060, 1190).substr(0, 40), -2},
        {"top-down rows", Bitmap(4060, -1190, rows), -1},
        {"a 12-byte core header", NumberedBitmap(4060, 1190, 12), -1},
        {"a larger header of its own", NumberedBitmap(4060, 1190, 124, 0, 138), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.Write("C:\\Pictures\\p.bmp", c.content);
        EXPECT_EQ(CheckSampleBitmap(files, "C:\\Pictures\\p.bmp"), c.expected);
    }
    // A missing file and a locked one both give -2, the same as a damaged file.
    EXPECT_EQ(CheckSampleBitmap(files, "C:\\Pictures\\missing.bmp"), -2);
    files.lockedFiles.insert("C:\\Pictures\\p.bmp");
    EXPECT_EQ(CheckSampleBitmap(files, "C:\\Pictures\\p.bmp"), -2);
}

TEST(SampleBitmap, TheStandardPictureLiesBesideTheProgram) {
    // The file name after the last backslash gives way to Sample.bmp; a path with no backslash
    // yields the bare name.
    EXPECT_EQ(StandardSampleImagePath("C:\\Program Files\\Trelwick 2\\Trelwick2.exe"),
              "C:\\Program Files\\Trelwick 2\\Sample.bmp");
    EXPECT_EQ(StandardSampleImagePath("Trelwick2.exe"), "Sample.bmp");
}

// T reads the same catalog the caption builders use, so expectations follow whatever texts the
// installed settings give. platform is declared before test, so it is constructed first and exists
// when test is built from it.
class SampleCaptionTest : public ::testing::Test {
protected:
    void SetUp() override { platform.InstallSettings(); }
    std::string T(int id) { return test.catalog.GetText(id); }
    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
};

// Each line is label=value with a trailing comma except the last. Thickness, feed and drying time
// print as numbers; platen gap 4, cut 1, roller 2 and draw -3 print as catalog texts 30134, 30143,
// 30152 and 30023.
TEST_F(SampleCaptionTest, PaperEntryLinesNameEveryValue) {
    CustomPaperEntry entry;
    entry.thickness = 3;
    entry.platenGap = 4;
    entry.paperFeed = -12;
    entry.dryingTime = 25;
    entry.paperCut = 1;
    entry.roller = 2;
    entry.paperDraw = -3;
    const SampleCaption caption = BuildPaperEntryCaption(test.catalog, "Glossy", entry);
    const std::vector<std::string> expected = {
        T(30003) + "=Glossy,",       T(30004) + "=3,",           T(30006) + "=" + T(30134) + ",",
        T(30009) + "=-12,",          T(30013) + "=25,",          T(30017) + "=" + T(30143) + ",",
        T(30018) + "=" + T(30152) + ",", T(30019) + "=" + T(30023),
    };
    EXPECT_EQ(caption.lines, expected);
    // Values outside the lookup tables leave the value empty.
    entry.platenGap = 9;
    entry.paperDraw = 1;
    const SampleCaption odd = BuildPaperEntryCaption(test.catalog, "Glossy", entry);
    // An unknown value keeps the label and, except on the last line, the comma.
    EXPECT_EQ(odd.lines[2], T(30006) + "=,");
    EXPECT_EQ(odd.lines[7], T(30019) + "=");
}

TEST_F(SampleCaptionTest, FileEntryLinesNameEveryValue) {
    CustomFileEntry entry;
    entry.Paperthick = 5;
    entry.Platen = 1;
    entry.Mode = 3;
    entry.Density = -20;
    entry.Forward = 40;
    entry.Drytime = 0;
    entry.PaperCut = 3;
    entry.Roller = 0;
    entry.Paperdraw = 0;
    // Ten lines against the paper entry's eight, since mode and density are extra. Feed, drying
    // time, cut, roller and draw reuse the paper labels 30009 to 30019, but their texts come from
    // the 50xxx tables.
    const SampleCaption caption = BuildFileEntryCaption(test.catalog, "Matte", entry);
    const std::vector<std::string> expected = {
        T(50004) + "=Matte,", T(50005) + "=5,",  T(50007) + "=" + T(50131) + ",", T(50010) + "=" + T(50162) + ",",
        T(50011) + "=-20,",   T(30009) + "=40,", T(30013) + "=0,",                T(30017) + "=" + T(50142) + ",",
        T(30018) + "=" + T(50150) + ",", T(30019) + "=" + T(50026),
    };
    EXPECT_EQ(caption.lines, expected);
}

// SetUp writes a 100 x 40 picture to C:\p.bmp. Page reads the spooler's last recorded surface, so
// it is read only after the Surface() call under test.
class DrawSamplePageTest : public ::testing::Test {
protected:
    void SetUp() override { platform.files.Write("C:\\p.bmp", NumberedBitmap(100, 40)); }
    std::unique_ptr<PrintSurface> Surface() { return platform.spooler.CreatePrintSurface("drv", "dev", {1}); }
    const fakes::FakeSpooler::SurfacePage& Page() { return platform.spooler.surfaces.back(); }
    fakes::FakePlatform platform;
    FontDescription font{};
};

TEST_F(DrawSamplePageTest, CaptionRowsBoldLineAndPictureTiles) {
    platform.spooler.surfaceWidth = 800;  // 360 dpi: rows of 55 pixels, plain text 50 high
    SampleCaption caption;
    caption.lines = {"aaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbb", "cccccccccc"};  // 250, 500, 250 wide
    caption.bold = 1;
    auto surface = Surface();
    ASSERT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\p.bmp", caption), 0);
    const auto& page = Page();
    EXPECT_EQ(page.document, "bbbbbbbbbbbbbbbbbbbb");
    ASSERT_EQ(page.texts.size(), 3u);
    // Each caption row is 55 high with 13 pixels above it: rows run 13-68, 81-136 and 149-204. As
    // the sums below show, each placed text takes its width plus 50 when the next is fitted.
    EXPECT_EQ(page.texts[0].rect, (Rect{0, 13, 800, 68}));
    EXPECT_EQ(page.texts[0].fontHeight, -50);
    EXPECT_EQ(page.texts[0].weight, 400);
    // The bold line: 550 wide, it does not fit after the first (300 + 550 >= 800).
    EXPECT_EQ(page.texts[1].rect, (Rect{0, 81, 800, 136}));
    // The bold line uses a 55-pixel font at weight 700, against 50 and 400 for plain lines, which
    // makes it 550 wide.
    EXPECT_EQ(page.texts[1].fontHeight, -55);
    EXPECT_EQ(page.texts[1].weight, 700);
    // 600 + 250 >= 800: the third starts a row of its own.
    EXPECT_EQ(page.texts[2].rect, (Rect{0, 149, 800, 204}));
    // Tiles of 100 pixels every 105 from 0 while x <= 800, below the caption.
    const int top = 149 + 55 + 13 + 25;
    // Tiles start at 0, 105, ..., 735; the next, 840, passes the 800-pixel width, so there are
    // eight.
    ASSERT_EQ(page.stretches.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(page.stretches[i].destination, (Rect{static_cast<int>(105 * i), top, static_cast<int>(105 * i) + 100, top + 40}));
        EXPECT_EQ(page.stretches[i].height, 40);
        EXPECT_EQ(page.stretches[i].rowMarks, RowsFrom(0, 40));  // the whole picture
        // The header handed to the device is 40 bytes, whatever header the file has.
        EXPECT_EQ(page.stretches[i].infoSize, 40u);
    }
    EXPECT_TRUE(page.ended);
    EXPECT_FALSE(page.aborted);
}

TEST_F(DrawSamplePageTest, ALineWiderThanThePageStartsANewRowEvenFirst) {
    platform.spooler.surfaceWidth = 100;
    SampleCaption caption;
    caption.lines = {std::string(10, 'w')};
    auto surface = Surface();
    ASSERT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\p.bmp", caption), 0);
    // The 10-character line is 250 wide on a 100-wide page, so even with nothing placed yet it
    // goes to the second row at 81, leaving the first empty.
    EXPECT_EQ(Page().texts[0].rect.top, 13 + 55 + 13);
}

TEST_F(DrawSamplePageTest, BandsHalveUntilTheDeviceTakesThem) {
    platform.spooler.surfaceWidth = 50;  // one tile a row
    platform.spooler.maxStretchRows = 12;
    SampleCaption caption;
    caption.lines = {"x"};
    auto surface = Surface();
    ASSERT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\p.bmp", caption), 0);
    // 40 refused, 20 refused, 10 taken four times; each band lands above the rows done.
    std::vector<std::pair<int, bool>> tried;
    std::vector<int> tops;
    std::vector<std::vector<unsigned char>> drawn;
    for (const auto& stretch : Page().stretches) {
        tried.push_back({stretch.height, stretch.accepted});
        // Every attempt, refused or not, hands the device a header whose height is the band's own.
        EXPECT_EQ(stretch.infoHeight, stretch.height);
        if (stretch.accepted) {
            tops.push_back(stretch.destination.top);
            drawn.push_back(stretch.rowMarks);
        }
    }
    EXPECT_EQ(tried, (std::vector<std::pair<int, bool>>{{40, false}, {20, false}, {10, true}, {10, true}, {10, true}, {10, true}}));
    const int top = 13 + 55 + 13 + 25;
    // Stored band k (rows 10k to 10k + 9) lands at top + 30 - 10k: stored rows run bottom-up, so
    // the first ten are the picture's lowest.
    EXPECT_EQ(tops, (std::vector<int>{top + 30, top + 20, top + 10, top}));
    // The bottom rows first (stored first), each band placed where its rows belong.
    EXPECT_EQ(drawn, (std::vector<std::vector<unsigned char>>{RowsFrom(0, 10), RowsFrom(10, 10), RowsFrom(20, 10),
                                                             RowsFrom(30, 10)}));
}

// Whatever a picture's own header claims (a larger header, a colour table, more colours
// than it holds, rows far from the headers), a picture the check takes prints, and the
// device is handed a 40-byte header of the program's own with no colour table.
TEST_F(DrawSamplePageTest, EveryPictureTheCheckTakesPrintsWithAHeaderOfOurOwn) {
    platform.spooler.surfaceWidth = 4000;  // one tile a row
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"plain", NumberedBitmap(4060, 1190)},
        {"a 124-byte header", NumberedBitmap(4060, 1190, 124, 0, 138)},
        {"a colour table of 256", NumberedBitmap(4060, 1190, 40, 256, 54 + 1024)},
        {"a header that claims more than the file holds", NumberedBitmap(4060, 1190, 124, 0x10000000)},
        {"rows 70000 bytes in", NumberedBitmap(4060, 1190, 40, 0, 70000)},
    };
    SampleCaption caption;
    caption.lines = {"x"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.files.Write("C:\\s.bmp", c.file);
        // The draw is tried only on files the check accepts, tying both to the same set of
        // pictures.
        ASSERT_EQ(CheckSampleBitmap(platform.files, "C:\\s.bmp"), 0);
        auto surface = Surface();
        EXPECT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\s.bmp", caption), 0);
        ASSERT_EQ(Page().stretches.size(), 1u);
        const auto& stretch = Page().stretches[0];
        EXPECT_TRUE(stretch.accepted);
        EXPECT_EQ(stretch.infoSize, 40u);
        // Each case yields one accepted band carrying all 1190 rows, whatever the header size,
        // colour table or pixel offset.
        EXPECT_EQ(stretch.rowMarks, RowsFrom(0, 1190));
    }
}

TEST_F(DrawSamplePageTest, AFailedPageIsThrownAwayNotLeftHalfPrinted) {
    SampleCaption caption;
    caption.lines = {"x"};
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"device refuses every band", [&] { platform.spooler.maxStretchRows = 0; }},
        {"picture gone", [&] { platform.files.Remove("C:\\p.bmp"); }},
        {"no font", [&] { platform.spooler.failFonts = true; }},
    };
    // Each arrange changes the shared fixture and nothing restores it, so later cases also carry
    // the earlier changes; reordering the cases changes what each exercises.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        auto surface = Surface();
        EXPECT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\p.bmp", caption), -1);
        EXPECT_TRUE(Page().aborted);
        // A failed draw aborts the document instead of ending it.
        EXPECT_FALSE(Page().ended);
    }
    // A document that does not start is a failure, whatever the start answered.
    for (int start : {0, -5}) {
        platform.spooler.surfaceStartResult = start;
        auto surface = Surface();
        // A start answer of 0 still yields -1; a negative answer is passed back as it is, and no
        // page is begun in either case.
        EXPECT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\p.bmp", caption), start == 0 ? -1 : start);
        EXPECT_EQ(Page().pages, 0);
    }
}

// With bounds {2000, 5000}, an empty queue is waited on from 2000 ms, a queue of only other jobs
// from 5000 ms, and a queued document, an unreadable queue or a spooler listing no jobs end the
// wait at once. Time comes from the fake platform clock, with 100 ms of slack on each upper bound.
TEST(WaitForQueuedDocument, EndsOnTheDocumentAnEmptyQueueOrTheOverallBound) {
    struct Case {
        const char* name;
        std::function<std::optional<std::vector<std::string>>()> queue;
        std::uint64_t atLeastMs, atMostMs;
    } cases[] = {
        {"document queued", [] { return std::vector<std::string>{"other", "page"}; }, 0, 0},
        {"queue stays empty", [] { return std::vector<std::string>{}; }, 2000, 2600},
        {"queue holds only other jobs", [] { return std::vector<std::string>{"other"}; }, 5000, 5600},
        {"queue cannot be read", [] { return std::nullopt; }, 0, 0},
        {"Wine's spooler, which lists no jobs", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakePlatform platform;
        platform.spooler.printers = {{"LX9", "drv", "port"}};
        // Only cases with a queue switch the fake to the Windows listing; the nullptr case keeps
        // the listing that shows no jobs.
        if (c.queue) platform.spooler.jobListing = fakes::FakeSpooler::JobListing::Windows;
        platform.spooler.jobs = c.queue;
        const std::uint64_t start = platform.clock.now;
        WaitForQueuedDocument(platform.Get(), "LX9", "page", {2000, 5000});
        const std::uint64_t waited = platform.clock.now - start;
        EXPECT_GE(waited, c.atLeastMs);
        EXPECT_LE(waited, c.atMostMs + 100);
        // Every printer the wait opens must be closed again.
        EXPECT_EQ(platform.spooler.openPrinters, 0);
    }
}

TEST(RangeSelectorGeometry, ValuesPlaceThumbsAndThumbsPushEachOther) {
    RangeSelector range;
    std::vector<std::pair<int, int>> reports;
    range.onChange = [&](int message, int value) { reports.push_back({message, value}); };
    range.SetGeometry(nullptr, {63, 30, 301, 88});
    range.SetRange(70, -70);
    // The track spans x 63 to 301 and thumbs are 10 wide, so a thumb's left edge moves over 228
    // pixels and value 0 sits at 63 + 114. SetRange takes its bounds in either order; the thumbs
    // start at the ends, lower at -70 in the top half, upper at 70 in the bottom half.
    EXPECT_EQ(range.XOf(0), 63 + 114);
    EXPECT_EQ(range.LowerThumb().left, 63);
    EXPECT_EQ(range.UpperThumb().left, 63 + 228);
    EXPECT_EQ(range.LowerThumb(), (Rect{63, 32, 73, 55}));
    EXPECT_EQ(range.UpperThumb(), (Rect{291, 63, 301, 86}));

    range.SetValue(RangeSelector::Thumb::Upper, 30, false);
    reports.clear();
    // A lower value above the upper is held at the upper value, 30; the thumbs meet and one
    // kLowerChanged report carries 30.
    range.SetValue(RangeSelector::Thumb::Lower, 50, false);
    EXPECT_EQ(range.Lower(), 30);
    EXPECT_EQ(range.LowerThumb().left, range.UpperThumb().left);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{RangeSelector::kLowerChanged, 30}}));

    reports.clear();
    range.SetValue(RangeSelector::Thumb::Lower, 30, false);  // its own value: nothing
    // Neither call reports anything: the first repeats the current value, the second is clamped to
    // the top, 70.
    range.SetValue(RangeSelector::Thumb::Upper, 99, false);  // clamped to 70
    EXPECT_EQ(range.Upper(), 70);
    EXPECT_TRUE(reports.empty());
}

TEST(RangeSelectorGeometry, DraggingTheUpperThumbPastTheLowerPullsItAlong) {
    RangeSelector range;
    std::vector<std::pair<int, int>> reports;
    range.onChange = [&](int message, int value) { reports.push_back({message, value}); };
    range.SetGeometry(nullptr, {63, 30, 301, 88});
    range.SetRange(70, -70);
    range.SetValue(RangeSelector::Thumb::Lower, 0, false);  // at 177
    // x 150 is left of the lower thumb at 177, so pressing there starts no drag.
    range.MouseDown(150, 40);                              // on the track, on no thumb
    EXPECT_FALSE(range.IsDragging());
    // The press is 4 pixels right of the upper thumb's left edge and the drag keeps that offset,
    // so the move to 145 puts the edge at 141.
    range.MouseDown(295, 70);  // the upper thumb at 291
    ASSERT_TRUE(range.IsDragging());
    range.MouseMove(145, 70);  // left becomes 141: value -70 + 140 * 78 / 228 = -23
    EXPECT_EQ(range.Upper(), -23);
    // The lower value, 0, is pulled down to -23 with the upper, and the upper's report comes
    // first.
    EXPECT_EQ(range.Lower(), -23);
    EXPECT_EQ(range.LowerThumb().left, 141);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{RangeSelector::kUpperChanged, -23},
                                                         {RangeSelector::kLowerChanged, -23}}));
    range.MouseMove(0, 70);  // stops at the track's left
    // The left edge stops at the track's left, 63, which is the range's bottom, -70.
    EXPECT_EQ(range.UpperThumb().left, 63);
    EXPECT_EQ(range.Upper(), -70);
    range.MouseUp();
    EXPECT_FALSE(range.IsDragging());
}

}  // namespace
}  // namespace trelwick
