// The sample-print dialogs over a fake printer, driver library and spooler: what each
// tries, the pages and ESC | commands of a print, its groups, and its failures.
#include <gtest/gtest.h>

#include <cstdio>

#include "custompaper/ColourDensitySampleDialog.h"
#include "custompaper/MediaTypeSampleDialog.h"
#include "custompaper/PaperFeedSampleDialog.h"
#include "custompaper/PrintQualitySampleDialog.h"
#include "driver/DriverContext.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/SampleBitmaps.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "paper/CustomFile.h"
#include "resources/SampleDialogIds.h"
#include "resources/SamplePreviewIds.h"
#include "sample/SamplePreviewDialog.h"

namespace trelwick {
namespace {

using fakes::Bitmap;
using fakes::DriverState;

// The dialogs over a fake printer, driver library and spooler.
class SampleDialogTest : public ::testing::Test {
protected:
    // The one printer name that keys the fake driver's state, the spooler's printer list and its
    // driver path.
    static constexpr const char* kPrinter = "LX9";
    // Order matters: the link module is installed before link.Load, and the printer is registered
    // with the driver state and the spooler, with its driver path, before library.Load(kPrinter)
    // is asserted to succeed. The settings module sits in the same folder as that driver path.
    // Tests that rerun SetUp get all of this again.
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
        // The picture the dialogs use by default. The failure cases write other bitmaps, for
        // example 400 x 119, to be refused as the wrong size.
        platform.files.Write("C:\\Program\\Sample.bmp", Bitmap(4060, 1190));
        // The queue lists every page printed so far, as Windows' spooler does.
        platform.spooler.jobListing = fakes::FakeSpooler::JobListing::Windows;
        // Read at each call, so each listing holds the document name of every surface printed so
        // far and grows as pages go out.
        platform.spooler.jobs = [this] {
            std::vector<std::string> names;
            for (const auto& page : platform.spooler.surfaces) names.push_back(page.document);
            return std::optional(names);
        };
    }
    // The fake driver's record for kPrinter, which SetUp creates empty. Tests set its words and
    // read back the settings the dialogs wrote.
    fakes::FakeDriverPrinter& Driver() { return DriverState().printers[kPrinter]; }
    // Shows the page modeless on the fake desktop and returns the fake dialog behind it. The
    // reference lives as long as the desktop keeps the window.
    fakes::FakeDialog& Open(SampleDialog& page) {
        const Handle window = platform.desktop.CreateModeless(page, 0);
        return *platform.desktop.modeless.at(window).second;
    }
    // Texts of the message boxes shown so far, in order. An empty list means the action raised no
    // message.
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
            // rfind with position 0 only matches at the start, so this is a prefix test.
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

TEST_F(SampleDialogTest, TheCloseBoxIsCancel) {
    PaperFeedSampleDialog page(test.context, entry);
    // The modal hook closes the dialog through its close box, and RunModal must report kIdCancel
    // with no message shown.
    platform.desktop.whileModal = [](DialogPage& shown, fakes::FakeDialog&) { shown.OnClose(); };
    EXPECT_EQ(platform.desktop.RunModal(page, 0), kIdCancel);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SampleDialogTest, PaperFeedClass2GroupsFivePagesByThree) {
    Driver().qualityWord = 7;                  // class 2
    Driver().paperWords = {1118, 3950, 9, 0};  // 3950 div 1300: groups of 3
    PaperFeedSampleDialog page(test.context, entry);
    fakes::FakeDialog& dialog = Open(page);
    // The default range, -70 to 70, is tried in five points 35 apart.
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_POINTS), "-70, -35, 0, 35, 70");
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_TRUE(Messages().empty());
    const std::string feed = test.catalog.GetText(30009);
    const auto pageOf = [&](int v) { return "print:" + feed + "=" + std::to_string(v) + ","; };
    // The preview test names the groups: -70, -35, 0 and then 35, 70. Read against that, an ESC |
    // ending 01 goes before each group's first page, one ending 00 before its last page, and one
    // ending 02 after the last page. Queue waits fall between them.
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "esc| 11 bytes 1B 7C .. 01", pageOf(-70), pageOf(-35), "wait",
                            "esc| 11 bytes 1B 7C .. 00", pageOf(0), "wait", "esc| 11 bytes 1B 7C .. 01", pageOf(35),
                            "wait", "esc| 11 bytes 1B 7C .. 00", pageOf(70), "esc| 11 bytes 1B 7C .. 02"}));
    // Each page has its own value in byte 9 of the paper settings and the bold feed line.
    ASSERT_EQ(platform.spooler.surfaces.size(), 5u);
    // surfaces[1] is the -35 page. Its fourth text is the bold (700) line that names the value
    // tried.
    EXPECT_EQ(platform.spooler.surfaces[1].texts[3].weight, 700);
    EXPECT_EQ(platform.spooler.surfaces[1].texts[3].text, feed + "=-35,");
    // Index 1 of the record is byte 9. The driver keeps the last value written, 70 from the fifth
    // page.
    EXPECT_EQ(static_cast<std::int8_t>(Driver().paperSettings[1]), 70);  // byte 9 of the last page
    // Each page is in the program's log, as a raw document would be.
    const auto logged = platform.log.With("sample page");
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[1], "sample page \"" + feed + "=-35,\" to \"" + test.printer.printer + "\": spooled");
}

// Under Wine the queue cannot be listed: the waits between groups end at once, and the
// pages and ESC | still go out in their order.
TEST_F(SampleDialogTest, GroupsGoOnAtOnceWhereTheQueueCannotBeListed) {
    platform.spooler.jobListing = fakes::FakeSpooler::JobListing::Wine;
    Driver().qualityWord = 7;
    Driver().paperWords = {1118, 3950, 9, 0};
    PaperFeedSampleDialog page(test.context, entry);
    Open(page);
    const std::uint64_t start = platform.clock.now;
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(platform.spooler.surfaces.size(), 5u);
    EXPECT_EQ(platform.spooler.documents.size(), 5u);  // ESC | 1, 0, 1, 0, 2
    // Each of the three waits looks at the queue once, then goes on.
    EXPECT_EQ(platform.spooler.jobLooks, 3);           // one look for each of the three waits
    // The fake clock advanced under 500 between Print and the end, so no wait slept.
    EXPECT_LT(platform.clock.now - start, 500u);  // not one of the queue wait's rests
}

TEST_F(SampleDialogTest, Class1PrintsWithoutGroupingAndOnlyTheLastPageKeepsBit3) {
    // Only bit 3 of flags205 is set, so the check below sees that bit alone.
    Driver().qualityWord = 256;
    Driver().flags205 = 1u << 3;
    PaperFeedSampleDialog page(test.context, entry);
    fakes::FakeDialog& dialog = Open(page);
    dialog.SetText(IDC_SAMPLE_FEED_LOWER, "10");
    page.OnCommand(IDC_SAMPLE_FEED_LOWER, kEditKillFocus);
    dialog.SetText(IDC_SAMPLE_FEED_UPPER, "12");
    page.OnCommand(IDC_SAMPLE_FEED_UPPER, kEditKillFocus);
    // With 10 to 12 there are only three whole values, so three points, one page each.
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
        // The ids in text are catalog message texts. pages counts pages that ended, which is 0 in
        // every case here.
        const char* logged = nullptr;  // how the program's log tells the page, when one was tried
    } cases[] = {
        {"printer not ready", [&](fakes::FakeDialog&) { printer.status = [] { return fakes::StatusReply({fakes::StateRecord(0)}); }; }, 901, 0},
        {"no picture chosen", [&](fakes::FakeDialog& d) { d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, false); }, 50950, 0},
        {"user picture missing", [&](fakes::FakeDialog& d) { d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, true); platform.desktop.fileChoices.push_back(picture); }, 50951, 0},
        {"user picture short", [&](fakes::FakeDialog& d) { platform.files.Write(picture, Bitmap(4060, 1190, 100)); d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, true); platform.desktop.fileChoices.push_back(picture); }, 50952, 0},
        {"user picture wrong size", [&](fakes::FakeDialog& d) { platform.files.Write(picture, Bitmap(400, 119)); d.SetChecked(IDC_SAMPLE_STANDARD, false); d.SetChecked(IDC_SAMPLE_USER, true); platform.desktop.fileChoices.push_back(picture); }, 50953, 0},
        {"driver refuses the mode record", [&](fakes::FakeDialog&) { DriverState().refuseDevMode = true; }, 50954, 0,
         "not printed, no driver settings"},
        {"printer removed before printing", [&](fakes::FakeDialog&) { platform.spooler.failSurface = true; }, 50954, 0,
         "not printed, no device context"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp is rerun on the same fixture for each case, and printer status is set back to
        // state 4. The "printer not ready" case replaces that with state 0 and expects message
        // 901.
        SetUp();
        printer.status = [] { return fakes::StatusReply({fakes::StateRecord(4)}); };
        platform.desktop.messages.clear();
        platform.spooler.surfaces.clear();
        PaperFeedSampleDialog page(test.context, entry);
        fakes::FakeDialog& dialog = Open(page);
        c.arrange(dialog);
        // The file dialog opens only when a case has queued a file to choose. The dialog must own
        // it, so it stays behind until the choice is made.
        if (!platform.desktop.fileChoices.empty()) {
            page.OnCommand(IDC_SAMPLE_BROWSE, kButtonClicked);
            EXPECT_EQ(platform.desktop.fileOwners.back(), dialog.Window());  // the dialog waits behind it
        }
        DriverState().calls.clear();
        page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
        EXPECT_EQ(Messages(), (std::vector<std::string>{test.catalog.GetText(c.text)}));
        // For the picture messages (50950 to 50953) the picture is checked before the driver is
        // touched, so no driver call is recorded.
        if (c.text >= 50950 && c.text <= 50953) {
            EXPECT_TRUE(DriverState().calls.empty());
        }
        // Every surface that was started is ended or aborted. None is left open.
        for (const auto& surface : platform.spooler.surfaces) EXPECT_TRUE(surface.ended || surface.aborted);
        std::size_t ended = 0;
        for (const auto& surface : platform.spooler.surfaces) ended += surface.ended ? 1 : 0;
        EXPECT_EQ(ended, c.pages);
        const auto logged = platform.log.With("sample page");
        if (c.logged) {
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        } else {
            EXPECT_TRUE(logged.empty());
        }
        // Clears what a case may have set, so the next case starts from SetUp's state.
        platform.log.lines.clear();
        platform.desktop.fileChoices.clear();
        platform.spooler.failSurface = false;
        DriverState().refuseDevMode = false;
    }
}

TEST_F(SampleDialogTest, MediaTypeSamplePrintsOnePagePerCheckedMedia) {
    // Sorted by the media table: 102 before 103, and 999 is not in the table.
    Driver().media = {{103, "Glossy"}, {999, "Unknown"}, {102, "Plain"}};
    test.media.Load(platform.files, test.catalog.SettingsFolder());
    MediaTypeSampleDialog page(test.context, entry);
    fakes::FakeDialog& dialog = Open(page);
    ASSERT_EQ(dialog.ItemCount(IDC_SAMPLE_MEDIA_LIST), 2);
    // Print stays disabled until a row is clicked. A click at (5, 5) on each selected row enables
    // it after both.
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
    // One page per row, in table order, each named with the media's name.
    EXPECT_EQ(names, (std::vector<std::string>{label + "=Plain,", label + "=Glossy,"}));
}

TEST_F(SampleDialogTest, FeedEditsAndThumbsFollowEachOther) {
    PaperFeedSampleDialog page(test.context, entry);
    fakes::FakeDialog& dialog = Open(page);
    dialog.SetText(IDC_SAMPLE_FEED_UPPER, "80");
    // 80 is above the range, so on change the edit is held at 70.
    page.OnCommand(IDC_SAMPLE_FEED_UPPER, kEditChange);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_UPPER), "70");
    dialog.SetText(IDC_SAMPLE_FEED_UPPER, "20");
    page.OnCommand(kIdOk, kButtonClicked);  // Enter takes the typed number, closes nothing
    EXPECT_EQ(page.Range().Upper(), 20);
    dialog.SetText(IDC_SAMPLE_FEED_LOWER, "50");
    page.OnCommand(IDC_SAMPLE_FEED_LOWER, kEditKillFocus);
    // Lower 50 lies above upper 20, so on losing focus it is held at 20. Both thumbs then sit at
    // one place and the only point is 20.
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_LOWER), "20");
    EXPECT_EQ(page.Range().LowerThumb().left, page.Range().UpperThumb().left);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_POINTS), "20");
    // Dragging the lower thumb to the track's left writes the edit as it goes.
    const Rect thumb = page.Range().LowerThumb();
    page.OnMouse(DialogPage::Mouse::Down, thumb.left + 2, thumb.top + 2);
    EXPECT_TRUE(dialog.captured);
    // The move goes 400 pixels left of the thumb, past the track's end, so the lower value stops
    // at -70 while the mouse is captured.
    page.OnMouse(DialogPage::Mouse::Move, thumb.left + 2 - 400, thumb.top + 2);
    page.OnMouse(DialogPage::Mouse::Up, 0, 0);
    EXPECT_FALSE(dialog.captured);
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_LOWER), "-70");
    // Worked: from -70 to 20 in four steps of 22.5 gives -47.5, -25 and -2.5. The shown -48 and -3
    // round those halves away from zero.
    EXPECT_EQ(dialog.GetText(IDC_SAMPLE_FEED_POINTS), "-70, -48, -25, -3, 20");
}

TEST_F(SampleDialogTest, ReviewModeAsksThePrinterNothing) {
    fakes::TestContext review{platform, LaunchMode::UiReview};
    review.printer = test.printer;
    review.context.link = &link;
    review.context.driverSettings = &library;
    // The status would say not ready. Review mode never reads it and prints the five pages anyway.
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(0)}); };  // not ready
    PaperFeedSampleDialog page(review.context, entry);
    Open(page);
    page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(printer.statusReads, 0);
    EXPECT_EQ(platform.spooler.surfaces.size(), 5u);
}

// The setting's values go into their bytes of the paper settings record; the tried value
// into its own; the bytes the driver keeps for itself go back as it gave them.
TEST_F(SampleDialogTest, EntryValuesGoIntoTheirBytesOfThePaperSettings) {
    // Indexes 0 to 11 are bytes 8 to 19. 0xA1 and 0xB1 to 0xB3 are the bytes the driver keeps and
    // must come back unchanged.
    Driver().paperSettings = {0, 0, 0, 0, 0, 0, 0xA1, 0, 0, 0xB1, 0xB2, 0xB3};
    entry.paperFeed = -12;
    entry.dryingTime = 25;
    entry.thickness = 4;
    entry.paperDraw = -3;
    entry.paperCut = 2;
    entry.platenGap = 3;
    entry.roller = 1;
    {
        PaperFeedSampleDialog page(test.context, entry);
        fakes::FakeDialog& dialog = Open(page);
        dialog.SetText(IDC_SAMPLE_FEED_LOWER, "7");
        page.OnCommand(IDC_SAMPLE_FEED_LOWER, kEditKillFocus);
        dialog.SetText(IDC_SAMPLE_FEED_UPPER, "7");
        page.OnCommand(IDC_SAMPLE_FEED_UPPER, kEditKillFocus);
        // With lower and upper both 7 there is one page. Its tried feed of 7 replaces the entry's
        // own -12 in byte 9.
        page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    }
    ASSERT_TRUE(Messages().empty());
    // Bytes 8 to 19: a slot has no density (kept), feed 7 tried, drying 25, thickness 4,
    // draw level -3 as 10, cut 2, the driver's 14, platen gap 3, roller 1, the driver's 17 to 19.
    EXPECT_EQ(Driver().paperSettings,
              (std::array<std::uint8_t, 12>{0, 7, 25, 4, 10, 2, 0xA1, 3, 1, 0xB1, 0xB2, 0xB3}));

    // The same check for a file entry: density -20 goes into byte 8, the tried -3 replaces Forward
    // 40 in byte 9, and Paperdraw -1 is stored as 50.
    CustomFileEntry file;
    file.mediaKey = 101;
    file.Mode = 2;
    file.Density = -20;
    file.Forward = 40;
    file.Drytime = 5;
    file.Paperthick = 9;
    file.Paperdraw = -1;
    file.PaperCut = 3;
    file.Platen = 1;
    file.Roller = 2;
    {
        PaperFeedSampleDialog page(test.context, file);
        fakes::FakeDialog& dialog = Open(page);
        dialog.SetText(IDC_SAMPLE_FEED_LOWER, "-3");
        page.OnCommand(IDC_SAMPLE_FEED_LOWER, kEditKillFocus);
        dialog.SetText(IDC_SAMPLE_FEED_UPPER, "-3");
        page.OnCommand(IDC_SAMPLE_FEED_UPPER, kEditKillFocus);
        page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
    }
    ASSERT_TRUE(Messages().empty());
    EXPECT_EQ(Driver().paperSettings,
              (std::array<std::uint8_t, 12>{static_cast<std::uint8_t>(-20), static_cast<std::uint8_t>(-3), 5, 9, 50,
                                            3, 0xA1, 1, 2, 0xB1, 0xB2, 0xB3}));
}

TEST_F(SampleDialogTest, FileEntryDialogsTryQualityModesAndOneDensity) {
    test.media.Load(platform.files, test.catalog.SettingsFolder());
    DriverMediaList keeper(&library, test.printer);  // the program keeps the names cached
    CustomFileEntry file;
    // Modes 1 to 3 are enabled and mode 4 is disabled, from the media table row for key 101. Print
    // stays off until a mode is checked.
    file.mediaKey = 101;  // modes 1 to 3 in the media table, not mode 4
    file.Mode = 2;
    file.Density = 5;
    // qualityWord 7 and paperWords as in the class 2 test would group pages, yet density still
    // prints one page with no ESC | around it.
    Driver().qualityWord = 7;  // class 2: density prints one page all the same, no grouping
    Driver().paperWords = {1118, 3950, 9, 0};
    {
        PrintQualitySampleDialog page(test.context, file);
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
        // Modes 1 and 3 are checked, so two pages, named by their mode labels in that order.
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
    // Cleared so the density dialog's pages and documents are counted on their own.
    platform.spooler.surfaces.clear();
    platform.spooler.documents.clear();
    {
        ColourDensitySampleDialog page(test.context, file);
        fakes::FakeDialog& dialog = Open(page);
        // -80 is below the range, so on change the edit shows -50 and the slider moves to match.
        dialog.SetText(IDC_SAMPLE_DENSITY_VALUE, "-80");  // typed: held at the minimum
        page.OnCommand(IDC_SAMPLE_DENSITY_VALUE, kEditChange);
        EXPECT_EQ(dialog.GetText(IDC_SAMPLE_DENSITY_VALUE), "-50");
        EXPECT_EQ(dialog.SliderPosition(IDC_SAMPLE_DENSITY_SLIDER), -50);
        page.OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
        ASSERT_EQ(platform.spooler.surfaces.size(), 1u);
        EXPECT_EQ(platform.spooler.surfaces[0].document, test.catalog.GetText(50011) + "=-50,");
        // The printed -50 is written into byte 8 of the record.
        EXPECT_EQ(static_cast<std::int8_t>(Driver().paperSettings[0]), -50);  // byte 8
        EXPECT_TRUE(platform.spooler.documents.empty());                     // no ESC | around it
    }
}

// What the preview showed: for each page stepped to, its number, group and caption texts.
struct PreviewSeen {
    // One entry per page stepped to, in order, taken from the preview's controls.
    std::vector<std::string> numbers, tried, groups, captions;
    // Stays true only if Next is still enabled on the last page.
    bool nextEnabledAtEnd = true;
    bool noteShown = false;
    int pages = 0;
};

class SamplePreviewTest : public SampleDialogTest {
protected:
    // Presses Preview and steps with Next to the last page.
    PreviewSeen PreviewAll(SampleDialog& page) {
        PreviewSeen seen;
        platform.desktop.whileModal = [&](DialogPage& shown, fakes::FakeDialog& dialog) {
            auto& preview = dynamic_cast<SamplePreviewDialog&>(shown);
            seen.pages = static_cast<int>(preview.Preview().pages.size());
            seen.noteShown = dialog.controls[IDC_PREVIEW_NOTE].shown;
            for (int i = 0; i < seen.pages; ++i) {
                EXPECT_EQ(preview.Shown(), i);
                EXPECT_EQ(dialog.controls[IDC_PREVIEW_PREVIOUS].enabled, i > 0);
                seen.numbers.push_back(dialog.GetText(IDC_PREVIEW_PAGE_NUMBER));
                seen.tried.push_back(dialog.GetText(IDC_PREVIEW_TRIED));
                seen.groups.push_back(dialog.GetText(IDC_PREVIEW_GROUP));
                seen.captions.push_back(dialog.GetText(IDC_PREVIEW_CAPTION));
                // The shown page is painted from its picture, inside the page area.
                fakes::RecordingCanvas canvas;
                preview.OnPaint(canvas);
                EXPECT_EQ(canvas.bitmaps.size(), 1u);
                if (!canvas.bitmaps.empty()) {
                    EXPECT_EQ(canvas.bitmaps[0].list, platform.desktop.pageImages.back().picture);
                }
                if (i + 1 < seen.pages) preview.OnCommand(IDC_PREVIEW_NEXT, kButtonClicked);
            }
            seen.nextEnabledAtEnd = dialog.controls[IDC_PREVIEW_NEXT].enabled;
            preview.OnCommand(kIdCancel, kButtonClicked);
        };
        page.OnCommand(IDC_SAMPLE_PREVIEW, kButtonClicked);
        platform.desktop.whileModal = nullptr;
        return seen;
    }
    // For example (2, 5) gives "Page 2 of 5".
    std::string PageNumber(int n, int of) {
        return "Page " + std::to_string(n) + " of " + std::to_string(of);
    }
    // Nothing went to the printer or the spooler, and the driver's settings were only read.
    void ExpectNothingSent() {
        EXPECT_TRUE(platform.spooler.surfaces.empty());
        EXPECT_TRUE(platform.spooler.documents.empty());
        for (const std::string& call : platform.spooler.calls) EXPECT_EQ(call, "create-ic");
        EXPECT_EQ(DriverState().Count("SetData"), 0);
        EXPECT_EQ(printer.statusReads, 0);
        EXPECT_TRUE(platform.log.With("sample page").empty());
    }
};

// For each dialog the preview shows the pages a print then prints: the same values and
// captions, as many, drawn with the same calls on the screen picture as on the printer's page.
TEST_F(SamplePreviewTest, ShowsThePagesThePrintPrintsDrawnTheSameWay) {
    test.media.Load(platform.files, test.catalog.SettingsFolder());
    Driver().media = {{103, "Glossy"}, {102, "Plain"}};
    DriverMediaList keeper(&library, test.printer);
    CustomFileEntry file;
    file.mediaKey = 101;
    file.Mode = 2;
    file.Density = 5;
    const std::string feed = test.catalog.GetText(30009);
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SampleDialog>()> make;
        std::function<void(SampleDialog&, fakes::FakeDialog&)> arrange;
        std::vector<std::string> bold;  // the pages' bold lines, in order
    } cases[] = {
        {"media type", [&] { return std::make_unique<MediaTypeSampleDialog>(test.context, entry); },
         [](SampleDialog& page, fakes::FakeDialog& dialog) {
             for (int i = 0; i < 2; ++i) {
                 dialog.Select(IDC_SAMPLE_MEDIA_LIST, i);
                 page.OnControlClick(IDC_SAMPLE_MEDIA_LIST, {5, 5});
             }
         },
         {test.catalog.GetText(50004) + "=Plain,", test.catalog.GetText(50004) + "=Glossy,"}},
        {"paper feed", [&] { return std::make_unique<PaperFeedSampleDialog>(test.context, file); },
         [](SampleDialog&, fakes::FakeDialog&) {},
         {feed + "=-70,", feed + "=-35,", feed + "=0,", feed + "=35,", feed + "=70,"}},
        {"colour density", [&] { return std::make_unique<ColourDensitySampleDialog>(test.context, file); },
         [](SampleDialog& page, fakes::FakeDialog& dialog) {
             dialog.SetText(IDC_SAMPLE_DENSITY_VALUE, "-12");
             page.OnCommand(IDC_SAMPLE_DENSITY_VALUE, kEditChange);
         },
         {test.catalog.GetText(50011) + "=-12,"}},
        {"print quality", [&] { return std::make_unique<PrintQualitySampleDialog>(test.context, file); },
         [](SampleDialog& page, fakes::FakeDialog& dialog) {
             for (int id : {IDC_SAMPLE_QUALITY_MODE1, IDC_SAMPLE_QUALITY_MODE3}) {
                 dialog.SetChecked(id, true);
                 page.OnCommand(id, kButtonClicked);
             }
         },
         {test.catalog.GetText(50010) + "=" + test.catalog.GetText(50160) + ",",
          test.catalog.GetText(50010) + "=" + test.catalog.GetText(50162) + ","}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty spooler records, page images, driver calls, status reads and
        // log.
        platform.spooler.surfaces.clear();
        platform.spooler.documents.clear();
        platform.spooler.calls.clear();
        platform.desktop.pageImages.clear();
        DriverState().calls.clear();
        printer.statusReads = 0;
        platform.log.lines.clear();
        std::unique_ptr<SampleDialog> page = c.make();
        fakes::FakeDialog& dialog = Open(*page);
        c.arrange(*page, dialog);
        // Preview is enabled once the case's choices are made.
        EXPECT_TRUE(dialog.controls[IDC_SAMPLE_PREVIEW].enabled);
        const PreviewSeen seen = PreviewAll(*page);
        EXPECT_TRUE(Messages().empty());
        ExpectNothingSent();
        const int n = static_cast<int>(c.bold.size());
        ASSERT_EQ(seen.pages, n);
        EXPECT_FALSE(seen.nextEnabledAtEnd);
        EXPECT_FALSE(seen.noteShown);  // the printer's own page
        EXPECT_EQ(seen.tried, c.bold);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(seen.numbers[static_cast<std::size_t>(i)], PageNumber(i + 1, n));
            EXPECT_NE(seen.captions[static_cast<std::size_t>(i)].find(c.bold[static_cast<std::size_t>(i)]),
                      std::string::npos);
        }
        // Copied before Print, so the preview's pictures can be set against the printed pages that
        // follow. livePageImages 0 means every preview picture was already released.
        const auto images = platform.desktop.pageImages;
        EXPECT_EQ(platform.desktop.livePageImages, 0);

        page->OnCommand(IDC_SAMPLE_PRINT, kButtonClicked);
        EXPECT_TRUE(Messages().empty());
        const auto& printed = platform.spooler.surfaces;
        ASSERT_EQ(printed.size(), c.bold.size());
        ASSERT_EQ(images.size(), c.bold.size());
        for (std::size_t i = 0; i < printed.size(); ++i) {
            SCOPED_TRACE(c.bold[i]);
            EXPECT_EQ(printed[i].document, c.bold[i]);
            // Each preview picture was laid out on the spooler surface's own size and resolution.
            EXPECT_EQ(images[i].page, (PageGeometry{platform.spooler.surfaceWidth, platform.spooler.surfaceHeight,
                                                    platform.spooler.surfaceDpiX, platform.spooler.surfaceDpiY}));
            EXPECT_FALSE(images[i].texts.empty());
            // Same texts and the same stretched pictures on screen as on paper, and nothing drawn
            // over the picture.
            EXPECT_EQ(images[i].texts, printed[i].texts);
            EXPECT_EQ(images[i].stretches, printed[i].stretches);
            EXPECT_EQ(images[i].drawnAfterPicture, 0);
        }
        // The dialog is destroyed before the next case opens its own.
        page.reset();
    }
}

// Class 2 on paper for groups of three: five pages in two groups, as the print sends them.
TEST_F(SamplePreviewTest, ShowsEachPagesGroup) {
    Driver().qualityWord = 7;
    Driver().paperWords = {1118, 3950, 9, 0};
    PaperFeedSampleDialog page(test.context, entry);
    Open(page);
    const PreviewSeen seen = PreviewAll(page);
    const std::string first = "Printed in group 1 of 2", second = "Printed in group 2 of 2";
    // Three pages in group 1 and two in group 2, as paperWords gives for class 2.
    EXPECT_EQ(seen.groups, (std::vector<std::string>{first, first, first, second, second}));
    ExpectNothingSent();
    // Class 1 prints no groups.
    Driver().qualityWord = 256;
    // On the same dialog, after qualityWord is switched to class 1, every group line is empty. The
    // preview reads the class afresh each time.
    EXPECT_EQ(PreviewAll(page).groups, std::vector<std::string>(5, ""));
}

// With no printer to ask (review mode, no printer chosen, no driver library) the pages are
// shown on a stand-in page, with the note that says so; nothing is asked of a printer.
TEST_F(SamplePreviewTest, WorksWithoutAPrinter) {
    fakes::TestContext review{platform, LaunchMode::UiReview};
    DriverState().calls.clear();
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(0)}); };  // not ready
    PaperFeedSampleDialog page(review.context, entry);
    Open(page);
    const PreviewSeen seen = PreviewAll(page);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(seen.pages, 5);
    EXPECT_TRUE(seen.noteShown);
    ASSERT_EQ(platform.desktop.pageImages.size(), 5u);
    EXPECT_EQ(platform.desktop.pageImages[0].page, kStandInPage);
    // The page keeps its shape, as large as the page area (616 x 330, less a margin) takes it.
    const Size pixels = platform.desktop.pageImages[0].pixels;
    EXPECT_EQ(pixels.height, 318);
    EXPECT_NEAR(pixels.width, 318.0 * kStandInPage.width / kStandInPage.height, 1.0);
    // Not even "create-ic" is asked of the spooler here.
    EXPECT_TRUE(platform.spooler.calls.empty());
    EXPECT_EQ(printer.statusReads, 0);
    EXPECT_TRUE(DriverState().calls.empty());
}

// A picture that Print would refuse is refused with the same message, and nothing shows.
TEST_F(SamplePreviewTest, RefusesThePicturesPrintRefuses) {
    const std::string picture = "C:\\Pictures\\user.bmp";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        // The same message ids that Print shows for these pictures.
        int text;
    } cases[] = {
        {"no picture chosen", [] {}, 50950},
        {"user picture missing", [&] { platform.desktop.fileChoices.push_back(picture); }, 50951},
        {"user picture wrong size",
         [&] {
             platform.files.Write(picture, Bitmap(400, 119));
             platform.desktop.fileChoices.push_back(picture);
         },
         50953},
    };
    // Each case clears the messages and modal runs, then leaves both picture choices unchecked.
    // The user choice is checked only when a file is queued for Browse. The "missing" file is
    // never written, so the chosen path does not exist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.desktop.messages.clear();
        platform.desktop.modalRuns.clear();
        PaperFeedSampleDialog page(test.context, entry);
        fakes::FakeDialog& dialog = Open(page);
        dialog.SetChecked(IDC_SAMPLE_STANDARD, false);
        dialog.SetChecked(IDC_SAMPLE_USER, false);
        c.arrange();
        if (!platform.desktop.fileChoices.empty()) {
            dialog.SetChecked(IDC_SAMPLE_USER, true);
            page.OnCommand(IDC_SAMPLE_BROWSE, kButtonClicked);
        }
        page.OnCommand(IDC_SAMPLE_PREVIEW, kButtonClicked);
        EXPECT_EQ(Messages(), (std::vector<std::string>{test.catalog.GetText(c.text)}));
        // The preview is refused before it opens: no modal run and no page picture.
        EXPECT_TRUE(platform.desktop.modalRuns.empty());
        EXPECT_TRUE(platform.desktop.pageImages.empty());
    }
}

}  // namespace
}  // namespace trelwick
