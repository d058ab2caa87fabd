// Sample prints: the picture check, the tried values, the captions, the drawing of a page
// on a recording device context, the queue wait, and the detail dialogs' print flow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "driver/SamplePrint.h"
#include "fakes/FakeDriverModule.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "paper/CustomFile.h"
#include "resources/SampleDialogIds.h"
#include "sample/SampleDetail.h"
#include "ui/RangeSelector.h"

namespace trelwick {
namespace {

using fakes::DriverState;

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A bitmap file: headers for the size and bit depth, then `rows` bytes of pixel rows
// (the whole picture when negative).
std::string Bitmap(int width, int height, long long rowBytes = -1, int bits = 24, std::uint32_t offset = 54) {
    std::string bytes(offset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, offset);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<std::uint32_t>(width));
    Put32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = static_cast<char>(bits);
    const long long count = rowBytes >= 0 ? rowBytes : (static_cast<long long>(width) * 3 + 3) / 4 * 4 * height;
    std::string rows(static_cast<std::size_t>(count), '\x40');
    return bytes + rows;
}

// A picture whose every byte of row r (bottom-up, as stored) is r: a band shows which
// rows it drew. The info header's size and colour count, and the pixel offset, as given.
std::string NumberedBitmap(int width, int height, std::uint32_t headerSize = 40, std::uint32_t colours = 0,
                           std::uint32_t offset = 54) {
    std::string bytes = Bitmap(width, height, 0, 24, offset);
    Put32(bytes, 14, headerSize);
    Put32(bytes, 46, colours);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    for (int r = 0; r < height; ++r) bytes += std::string(rowBytes, static_cast<char>(r & 0xFF));
    return bytes;
}

std::vector<unsigned char> RowsFrom(int first, int count) {
    std::vector<unsigned char> rows;
    for (int r = first; r < first + count; ++r) rows.push_back(static_cast<unsigned char>(r & 0xFF));
    return rows;
}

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
        EXPECT_EQ(SamplePointsText(SamplePoints(c.first, c.second)), c.text);
    }
}

TEST(SampleBitmap, OnlyAWholePictureOfTheSampleSizeIsTaken) {
    fakes::FakeFiles files;
    const long long rows = static_cast<long long>((4060 * 3 + 3) / 4) * 4 * 1190;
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
    EXPECT_EQ(CheckSampleBitmap(files, "C:\\Pictures\\missing.bmp"), -2);
    files.lockedFiles.insert("C:\\Pictures\\p.bmp");
    EXPECT_EQ(CheckSampleBitmap(files, "C:\\Pictures\\p.bmp"), -2);
}

TEST(SampleBitmap, TheStandardPictureLiesBesideTheProgram) {
    EXPECT_EQ(StandardSampleImagePath("C:\\Program Files\\Trelwick 2\\Trelwick2.exe"),
              "C:\\Program Files\\Trelwick 2\\Sample.bmp");
    EXPECT_EQ(StandardSampleImagePath("Trelwick2.exe"), "Sample.bmp");
}

class SampleCaptionTest : public ::testing::Test {
protected:
    void SetUp() override { platform.InstallSettings(); }
    std::string T(int id) { return test.catalog.GetText(id); }
    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
};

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
    const SampleCaption caption = BuildFileEntryCaption(test.catalog, "Matte", entry);
    const std::vector<std::string> expected = {
        T(50004) + "=Matte,", T(50005) + "=5,",  T(50007) + "=" + T(50131) + ",", T(50010) + "=" + T(50162) + ",",
        T(50011) + "=-20,",   T(30009) + "=40,", T(30013) + "=0,",                T(30017) + "=" + T(50142) + ",",
        T(30018) + "=" + T(50150) + ",", T(30019) + "=" + T(50026),
    };
    EXPECT_EQ(caption.lines, expected);
}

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
    EXPECT_EQ(page.texts[0].rect, (Rect{0, 13, 800, 68}));
    EXPECT_EQ(page.texts[0].fontHeight, -50);
    EXPECT_EQ(page.texts[0].weight, 400);
    // The bold line: 550 wide, it does not fit after the first (300 + 550 >= 800).
    EXPECT_EQ(page.texts[1].rect, (Rect{0, 81, 800, 136}));
    EXPECT_EQ(page.texts[1].fontHeight, -55);
    EXPECT_EQ(page.texts[1].weight, 700);
    // 600 + 250 >= 800: the third starts a row of its own.
    EXPECT_EQ(page.texts[2].rect, (Rect{0, 149, 800, 204}));
    // Tiles of 100 pixels every 105 from 0 while x <= 800, below the caption.
    const int top = 149 + 55 + 13 + 25;
    ASSERT_EQ(page.stretches.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(page.stretches[i].destination, (Rect{static_cast<int>(105 * i), top, static_cast<int>(105 * i) + 100, top + 40}));
        EXPECT_EQ(page.stretches[i].height, 40);
        EXPECT_EQ(page.stretches[i].rowMarks, RowsFrom(0, 40));  // the whole picture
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
        EXPECT_EQ(stretch.infoHeight, stretch.height);
        if (stretch.accepted) {
            tops.push_back(stretch.destination.top);
            drawn.push_back(stretch.rowMarks);
        }
    }
    EXPECT_EQ(tried, (std::vector<std::pair<int, bool>>{{40, false}, {20, false}, {10, true}, {10, true}, {10, true}, {10, true}}));
    const int top = 13 + 55 + 13 + 25;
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
        ASSERT_EQ(CheckSampleBitmap(platform.files, "C:\\s.bmp"), 0);
        auto surface = Surface();
        EXPECT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\s.bmp", caption), 0);
        ASSERT_EQ(Page().stretches.size(), 1u);
        const auto& stretch = Page().stretches[0];
        EXPECT_TRUE(stretch.accepted);
        EXPECT_EQ(stretch.infoSize, 40u);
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        auto surface = Surface();
        EXPECT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\p.bmp", caption), -1);
        EXPECT_TRUE(Page().aborted);
        EXPECT_FALSE(Page().ended);
    }
    // A document that does not start is a failure, whatever the start answered.
    for (int start : {0, -5}) {
        platform.spooler.surfaceStartResult = start;
        auto surface = Surface();
        EXPECT_EQ(DrawSamplePage(*surface, platform.files, font, "C:\\p.bmp", caption), start == 0 ? -1 : start);
        EXPECT_EQ(Page().pages, 0);
    }
}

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
        if (c.queue) platform.spooler.jobListing = fakes::FakeSpooler::JobListing::Windows;
        platform.spooler.jobs = c.queue;
        const std::uint64_t start = platform.clock.now;
        WaitForQueuedDocument(platform.Get(), "LX9", "page", {2000, 5000});
        const std::uint64_t waited = platform.clock.now - start;
        EXPECT_GE(waited, c.atLeastMs);
        EXPECT_LE(waited, c.atMostMs + 100);
        EXPECT_EQ(platform.spooler.openPrinters, 0);
    }
}

TEST(RangeSelectorGeometry, ValuesPlaceThumbsAndThumbsPushEachOther) {
    RangeSelector range;
    std::vector<std::pair<int, int>> reports;
    range.onChange = [&](int message, int value) { reports.push_back({message, value}); };
    range.SetGeometry(nullptr, {63, 30, 301, 88});
    range.SetRange(70, -70);
    EXPECT_EQ(range.XOf(0), 63 + 114);
    EXPECT_EQ(range.LowerThumb().left, 63);
    EXPECT_EQ(range.UpperThumb().left, 63 + 228);
    EXPECT_EQ(range.LowerThumb(), (Rect{63, 32, 73, 55}));
    EXPECT_EQ(range.UpperThumb(), (Rect{291, 63, 301, 86}));

    range.SetValue(RangeSelector::Thumb::Upper, 30, false);
    reports.clear();
    range.SetValue(RangeSelector::Thumb::Lower, 50, false);
    EXPECT_EQ(range.Lower(), 30);
    EXPECT_EQ(range.LowerThumb().left, range.UpperThumb().left);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{RangeSelector::kLowerChanged, 30}}));

    reports.clear();
    range.SetValue(RangeSelector::Thumb::Lower, 30, false);  // its own value: nothing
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
    range.MouseDown(150, 40);                              // on the track, on no thumb
    EXPECT_FALSE(range.IsDragging());
    range.MouseDown(295, 70);  // the upper thumb at 291
    ASSERT_TRUE(range.IsDragging());
    range.MouseMove(145, 70);  // left becomes 141: value -70 + 140 * 78 / 228 = -23
    EXPECT_EQ(range.Upper(), -23);
    EXPECT_EQ(range.Lower(), -23);
    EXPECT_EQ(range.LowerThumb().left, 141);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{RangeSelector::kUpperChanged, -23},
                                                         {RangeSelector::kLowerChanged, -23}}));
    range.MouseMove(0, 70);  // stops at the track's left
    EXPECT_EQ(range.UpperThumb().left, 63);
    EXPECT_EQ(range.Upper(), -70);
    range.MouseUp();
    EXPECT_FALSE(range.IsDragging());
}

// The dialogs over a fake printer, driver library and spooler.
class SampleDialogTest : public ::testing::Test {
protected:
    static constexpr const char* kPrinter = "LX9";
    void SetUp() override {
        platform.InstallSettings();
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
        fakes::ResetDriverState();
        DriverState().printers[kPrinter] = {};
        platform.spooler.printers = {{kPrinter, "ZELKA Calder LX9", "LX9USB:"}};
        platform.spooler.driverPaths[kPrinter] = "C:\\drivers\\lx9.drv";
        platform.modules.modules["C:\\drivers\\QSSET32.DLL"] = fakes::DriverModule();
        ASSERT_TRUE(library.Load(kPrinter));
        // The driver's media names are cached per printer across tests.
        { DriverMediaList reset(&library, "(reset)", ""); }
        test.printer = {kPrinter, "ZELKA Calder LX9", "LX9USB:", {'D', 'M'}};
        test.context.link = &link;
        test.context.driverSettings = &library;
        platform.files.Write("C:\\Program\\Sample.bmp", Bitmap(4060, 1190));
        // The queue lists every page printed so far, as Windows' spooler does.
        platform.spooler.jobListing = fakes::FakeSpooler::JobListing::Windows;
        platform.spooler.jobs = [this] {
            std::vector<std::string> names;
            for (const auto& page : platform.spooler.surfaces) names.push_back(page.document);
            return std::optional(names);
        };
    }
    fakes::FakeDriverPrinter& Driver() { return DriverState().printers[kPrinter]; }
    fakes::FakeDialog& Open(SampleDetailDialog& page) {
        const Handle window = platform.desktop.CreateModeless(page, 0);
        return *platform.desktop.modeless.at(window).second;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& message : platform.desktop.messages) texts.push_back(message.text);
        return texts;
    }
    // Pages, raw documents and queue waits in the order they happened.
    std::vector<std::string> Events() {
        std::vector<std::string> events;
        std::size_t raw = 0;
        for (const std::string& call : platform.spooler.calls) {
            if (call.rfind("print:", 0) == 0) {
                events.push_back(call);
            } else if (call == "start-doc") {
                const auto& bytes = platform.spooler.documents[raw++].bytes;
                char text[64];
                std::snprintf(text, sizeof text, "esc| %zu bytes %02X %02X .. %02X", bytes.size(), bytes[0], bytes[1],
                              bytes.back());
                events.push_back(text);
            } else if (call == "jobs" && (events.empty() || events.back() != "wait")) {
                events.push_back("wait");
            }
        }
        return events;
    }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    DriverSettingsLibrary library{platform.modules, platform.spooler};
    fakes::TestContext test{platform};
    CustomPaperEntry entry;
};

TEST_F(SampleDialogTest, PaperFeedClass2GroupsFivePagesByThree) {
    Driver().qualityWord = 7;                  // class 2
    Driver().paperWords = {1118, 3950, 9, 0};  // 3950 div 1300: groups of 3
    SampleDetailDialog page(test.context, SampleDetail::PaperFeed, &entry, nullptr);
    fakes::FakeDialog& dialog = Open(page);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_POINTS), "-70, -35, 0, 35, 70");
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_TRUE(Messages().empty());
    const std::string feed = test.catalog.GetText(30009);
    const auto pageOf = [&](int v) { return "print:" + feed + "=" + std::to_string(v) + ","; };
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "esc| 11 bytes 1B 7C .. 01", pageOf(-70), pageOf(-35), "wait",
                            "esc| 11 bytes 1B 7C .. 00", pageOf(0), "wait", "esc| 11 bytes 1B 7C .. 01", pageOf(35),
                            "wait", "esc| 11 bytes 1B 7C .. 00", pageOf(70), "esc| 11 bytes 1B 7C .. 02"}));
    // Each page has its own value in byte 9 of the paper settings and the bold feed line.
    ASSERT_EQ(platform.spooler.surfaces.size(), 5u);
    EXPECT_EQ(platform.spooler.surfaces[1].texts[3].weight, 700);
    EXPECT_EQ(platform.spooler.surfaces[1].texts[3].text, feed + "=-35,");
    EXPECT_EQ(static_cast<std::int8_t>(Driver().paperSettings[1]), 70);  // byte 9 of the last page
}

// Under Wine the queue cannot be listed: the waits between groups end at once, and the
// pages and ESC | still go out in their order.
TEST_F(SampleDialogTest, GroupsGoOnAtOnceWhereTheQueueCannotBeListed) {
    platform.spooler.jobListing = fakes::FakeSpooler::JobListing::Wine;
    Driver().qualityWord = 7;
    Driver().paperWords = {1118, 3950, 9, 0};
    SampleDetailDialog page(test.context, SampleDetail::PaperFeed, &entry, nullptr);
    Open(page);
    const std::uint64_t start = platform.clock.now;
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(platform.spooler.surfaces.size(), 5u);
    EXPECT_EQ(platform.spooler.documents.size(), 5u);  // ESC | 1, 0, 1, 0, 2
    EXPECT_EQ(platform.spooler.jobLooks, 3);           // one look for each of the three waits
    EXPECT_LT(platform.clock.now - start, 500u);  // not one of the queue wait's rests
}

TEST_F(SampleDialogTest, Class1PrintsWithoutGroupingAndOnlyTheLastPageKeepsBit3) {
    Driver().qualityWord = 256;
    Driver().flags205 = 1u << 3;
    SampleDetailDialog page(test.context, SampleDetail::PaperFeed, &entry, nullptr);
    fakes::FakeDialog& dialog = Open(page);
    dialog.SetText(IDC_SAMPLE_FEED_LOWER, "10");
    page.OnCommand(IDC_SAMPLE_FEED_LOWER, kEditKillFocus);
    dialog.SetText(IDC_SAMPLE_FEED_UPPER, "12");
    page.OnCommand(IDC_SAMPLE_FEED_UPPER, kEditKillFocus);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_POINTS), "10, 11, 12");
    DriverState().calls.clear();
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_EQ(platform.spooler.documents.size(), 0u);  // no raw documents for class 1
    std::vector<bool> bits;
    for (const auto& call : DriverState().calls)
        if (call.entry == "SetData" && call.item == 205) bits.push_back((call.record[8] & 0x08) != 0);
    EXPECT_EQ(bits, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(platform.spooler.surfaces.size(), 3u);
}

TEST_F(SampleDialogTest, EachFailureHasItsMessageAndLeavesNothingHalfPrinted) {
    const std::string picture = "C:\\Pictures\\user.bmp";
    struct Case {
        const char* name;
        std::function<void(fakes::FakeDialog&)> arrange;
        int text;
        std::size_t pages;
    } cases[] = {
        {"printer not ready", [&](fakes::FakeDialog&) { printer.status = [] { return fakes::StatusReply({fakes::StateRecord(0)}); }; }, 901, 0},
        {"no picture chosen", [&](fakes::FakeDialog& d) { d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, false); }, 50950, 0},
        {"user picture missing", [&](fakes::FakeDialog& d) { d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, true); platform.desktop.fileChoices.push_back(picture); }, 50951, 0},
        {"user picture short", [&](fakes::FakeDialog& d) { platform.files.Write(picture, Bitmap(4060, 1190, 100)); d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, true); platform.desktop.fileChoices.push_back(picture); }, 50952, 0},
        {"user picture wrong size", [&](fakes::FakeDialog& d) { platform.files.Write(picture, Bitmap(400, 119)); d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, true); platform.desktop.fileChoices.push_back(picture); }, 50953, 0},
        {"driver refuses the mode record", [&](fakes::FakeDialog&) { DriverState().refuseDevMode = true; }, 50954, 0},
        {"printer removed before printing", [&](fakes::FakeDialog&) { platform.spooler.failSurface = true; }, 50954, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        printer.status = [] { return fakes::StatusReply({fakes::StateRecord(4)}); };
        platform.desktop.messages.clear();
        platform.spooler.surfaces.clear();
        SampleDetailDialog page(test.context, SampleDetail::PaperFeed, &entry, nullptr);
        fakes::FakeDialog& dialog = Open(page);
        c.arrange(dialog);
        if (!platform.desktop.fileChoices.empty()) {
            page.OnCommand(IDC_SAMPLE_BROWSE, kButtonClicked);
            EXPECT_EQ(platform.desktop.fileOwners.back(), dialog.Window());  // the dialog waits behind it
        }
        DriverState().calls.clear();
        page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
        EXPECT_EQ(Messages(), (std::vector<std::string>{test.catalog.GetText(c.text)}));
        if (c.text >= 50950 && c.text <= 50953) {
            EXPECT_TRUE(DriverState().calls.empty());
        }
        for (const auto& surface : platform.spooler.surfaces) EXPECT_TRUE(surface.ended || surface.aborted);
        std::size_t ended = 0;
        for (const auto& surface : platform.spooler.surfaces) ended += surface.ended ? 1 : 0;
        EXPECT_EQ(ended, c.pages);
        platform.desktop.fileChoices.clear();
        platform.spooler.failSurface = false;
        DriverState().refuseDevMode = false;
    }
}

TEST_F(SampleDialogTest, MediaTypeSamplePrintsOnePagePerCheckedMedia) {
    // Sorted by the media table: 102 before 103, and 999 is not in the table.
    Driver().media = {{103, "Glossy"}, {999, "Unknown"}, {102, "Plain"}};
    test.media.Load(platform.files, test.catalog.SettingsFolder());
    SampleDetailDialog page(test.context, SampleDetail::MediaType, &entry, nullptr);
    fakes::FakeDialog& dialog = Open(page);
    ASSERT_EQ(dialog.ItemCount(IDC_SAMPLE_MEDIA_LIST), 2);
    EXPECT_FALSE(dialog.controls[IDC_SAMPLE_PRINT].enabled);
    for (int i = 0; i < 2; ++i) {
        dialog.Select(IDC_SAMPLE_MEDIA_LIST, i);
        page.OnControlClick(IDC_SAMPLE_MEDIA_LIST, {5, 5});
    }
    EXPECT_TRUE(dialog.controls[IDC_SAMPLE_PRINT].enabled);
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_TRUE(Messages().empty());
    std::vector<std::string> names;
    for (const auto& surface : platform.spooler.surfaces) names.push_back(surface.document);
    const std::string label = test.catalog.GetText(50004);
    EXPECT_EQ(names, (std::vector<std::string>{label + "=Plain,", label + "=Glossy,"}));
}

TEST_F(SampleDialogTest, FeedEditsAndThumbsFollowEachOther) {
    SampleDetailDialog page(test.context, SampleDetail::PaperFeed, &entry, nullptr);
    fakes::FakeDialog& dialog = Open(page);
    dialog.SetText(IDC_SAMPLE_FEED_UPPER, "80");
    page.OnCommand(IDC_SAMPLE_FEED_UPPER, kEditChange);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_UPPER), "70");
    dialog.SetText(IDC_SAMPLE_FEED_UPPER, "20");
    page.OnCommand(kIdOk, kButtonClicked);  // Enter takes the typed number, closes nothing
    EXPECT_EQ(page.Range().Upper(), 20);
    dialog.SetText(IDC_SAMPLE_FEED_LOWER, "50");
    page.OnCommand(IDC_SAMPLE_FEED_LOWER, kEditKillFocus);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_LOWER), "20");
    EXPECT_EQ(page.Range().LowerThumb().left, page.Range().UpperThumb().left);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_POINTS), "20");
    // Dragging the lower thumb to the track's left writes the edit as it goes.
    const Rect thumb = page.Range().LowerThumb();
    page.OnMouse(DialogPage::Mouse::Down, thumb.left + 2, thumb.top + 2);
    EXPECT_TRUE(dialog.captured);
    page.OnMouse(DialogPage::Mouse::Move, thumb.left + 2 - 400, thumb.top + 2);
    page.OnMouse(DialogPage::Mouse::Up, 0, 0);
    EXPECT_FALSE(dialog.captured);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_LOWER), "-70");
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_POINTS), "-70, -48, -25, -3, 20");
}

TEST_F(SampleDialogTest, ReviewModeAsksThePrinterNothing) {
    fakes::TestContext review{platform, LaunchMode::UiReview};
    review.printer = test.printer;
    review.context.link = &link;
    review.context.driverSettings = &library;
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(0)}); };  // not ready
    SampleDetailDialog page(review.context, SampleDetail::PaperFeed, &entry, nullptr);
    Open(page);
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(printer.statusReads, 0);
    EXPECT_EQ(platform.spooler.surfaces.size(), 5u);
}

TEST_F(SampleDialogTest, FileEntryDialogsTryQualityModesAndOneDensity) {
    test.media.Load(platform.files, test.catalog.SettingsFolder());
    DriverMediaList keeper(&library, test.printer);  // the program keeps the names cached
    CustomFileEntry file;
    file.mediaKey = 101;  // modes 1 to 3 in the media table, not mode 4
    file.Mode = 2;
    file.Density = 5;
    Driver().qualityWord = 7;  // class 2: density prints one page all the same, no grouping
    Driver().paperWords = {1118, 3950, 9, 0};
    {
        SampleDetailDialog page(test.context, SampleDetail::PrintQuality, nullptr, &file);
        fakes::FakeDialog& dialog = Open(page);
        const bool enabled[] = {true, true, true, false};
        for (int mode = 0; mode < 4; ++mode)
            EXPECT_EQ(dialog.controls[IDC_SAMPLE_QUALITY_MODE1 + mode].enabled, enabled[mode]) << "mode " << mode + 1;
        EXPECT_FALSE(dialog.controls[IDC_SAMPLE_PRINT].enabled);
        for (int id : {IDC_SAMPLE_QUALITY_MODE1, IDC_SAMPLE_QUALITY_MODE3}) {
            dialog.SetChecked(id, true);
            page.OnCommand(id, kButtonClicked);
        }
        EXPECT_TRUE(dialog.controls[IDC_SAMPLE_PRINT].enabled);
        DriverState().calls.clear();
        page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
        EXPECT_TRUE(Messages().empty());
        const std::string label = test.catalog.GetText(50010);
        std::vector<std::string> names;
        for (const auto& surface : platform.spooler.surfaces) names.push_back(surface.document);
        EXPECT_EQ(names, (std::vector<std::string>{label + "=" + test.catalog.GetText(50160) + ",",
                                                   label + "=" + test.catalog.GetText(50162) + ","}));
        // Mode 1 through item 70, mode 3 through item 214.
        EXPECT_EQ(DriverState().Count("SetData", 70), 1);
        EXPECT_EQ(DriverState().Count("SetData", 214), 1);
    }
    platform.spooler.surfaces.clear();
    platform.spooler.documents.clear();
    {
        SampleDetailDialog page(test.context, SampleDetail::ColourDensity, nullptr, &file);
        fakes::FakeDialog& dialog = Open(page);
        dialog.SetText(IDC_SAMPLE_DENSITY_VALUE, "-80");  // typed: held at the minimum
        page.OnCommand(IDC_SAMPLE_DENSITY_VALUE, kEditChange);
        EXPECT_EQ(dialog.GetText(IDC_SAMPLE_DENSITY_VALUE), "-50");
        EXPECT_EQ(dialog.SliderPosition(IDC_SAMPLE_DENSITY_SLIDER), -50);
        page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
        ASSERT_EQ(platform.spooler.surfaces.size(), 1u);
        EXPECT_EQ(platform.spooler.surfaces[0].document, test.catalog.GetText(50011) + "=-50,");
        EXPECT_EQ(static_cast<std::int8_t>(Driver().paperSettings[0]), -50);  // byte 8
        EXPECT_TRUE(platform.spooler.documents.empty());                     // no ESC | around it
    }
}

}  // namespace
}  // namespace trelwick
