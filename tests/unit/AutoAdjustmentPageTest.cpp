/*
 * Drives AutoAdjustmentPage from the AutoAdjustmentPageTest fixture. Open builds the page, which
 * starts a wait and fills the media list from the driver. Tests cover how the driver's quality
 * word greys media, how the platen-gap list follows the typed or media thickness, and when the
 * start buttons turn on. They check the exact streams, time limits and wait captions of the uni
 * and bi alignments and the nozzle check. Bad replies, a not-ready or locked printer and a refused
 * spool must send nothing or end with the listed message, and review mode and painting are checked
 * last.
 */
#include "AdjustmentPagesFixture.h"
#include "base/SharedLocks.h"

namespace trelwick {
namespace {

// Item data holds the media number with bit 31 as the grey mark, so a marked item reads as a
// negative int32. With quality word 256, only 140 and 130 are marked; with 7, 122 is marked as
// well. Item 0 carries data 0, and it is the one chosen after opening.
TEST_F(AutoAdjustmentPageTest, ListsKnownMediaWithTheirMarks) {
    struct Case {
        std::int32_t qualityWord;
        std::vector<std::int32_t> data;  // item data in order, bit 31 the mark
    } cases[] = {
        // Class 1: only the media excluded from the automatic adjustment are grey.
        {256, {0, 101, 122, static_cast<std::int32_t>(140 | kItemMark), static_cast<std::int32_t>(130 | kItemMark)}},
        // Class 2: the class-2 restricted media too.
        {7, {0, 101, static_cast<std::int32_t>(122 | kItemMark), static_cast<std::int32_t>(140 | kItemMark),
             static_cast<std::int32_t>(130 | kItemMark)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qualityWord);
        Driver().qualityWord = c.qualityWord;
        { DriverMediaList reset(&driver, "(reset)", ""); }
        Open();
        std::vector<std::int32_t> data;
        for (const auto& item : pageDialog.items[IDC_MEDIA_TYPE]) data.push_back(item.data);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(pageDialog.items[IDC_MEDIA_TYPE][0].text, Text(10140));
        EXPECT_EQ(pageDialog.items[IDC_MEDIA_TYPE][1].text, "Plain Paper");
        EXPECT_EQ(pageDialog.selection[IDC_MEDIA_TYPE], 0);
        // Opening starts one wait with caption 80000, a 60000 ms limit and no cancel.
        ASSERT_FALSE(waits.empty());
        EXPECT_EQ(waits[0].caption, Text(80000));
        EXPECT_EQ(waits[0].limitMs, 60000u);
        EXPECT_FALSE(waits[0].cancellable);
        page->OnDestroy();
        waits.clear();
    }
}

// A settings change re-marks the items in place. Under quality word 256, item 2 (122) loses its
// mark, item 3 (140) keeps it, and the list keeps its five items.
TEST_F(AutoAdjustmentPageTest, DriverSettingsChangeRenewsTheMarks) {
    Driver().qualityWord = 7;
    Open();
    EXPECT_LT(pageDialog.items[IDC_MEDIA_TYPE][2].data, 0);  // 122, class 2
    Driver().qualityWord = 256;
    page->OnPageEvent(PageEvent::PrintSettingsChanged);
    EXPECT_EQ(pageDialog.items[IDC_MEDIA_TYPE][2].data, 122);
    EXPECT_LT(pageDialog.items[IDC_MEDIA_TYPE][3].data, 0);  // 140 stays excluded
    EXPECT_EQ(pageDialog.items[IDC_MEDIA_TYPE].size(), 5u);   // not rebuilt
}

// Thickness 7 to 16 offers gap data {4}, 3 to 6 offers {4, 3, 2}, and 1 to 2 offers {4, 3, 2, 1}.
// With a media type chosen, data 0 comes first. Typed text is corrected: 0 rises to 1, 25 falls to
// 16, and letters are dropped, so 1a2 shows 12.
TEST_F(AutoAdjustmentPageTest, PlatenGapsByThickness) {
    Open();
    // The fake control is flagged as an edit box before anything is typed.
    pageDialog.controls[IDC_THICKNESS].edit = true;
    struct Case {
        const char* typed;
        const char* shown;
        std::vector<int> noMedia;    // item data offered with item 0 chosen
        std::vector<int> withMedia;  // and with a media type chosen
    } cases[] = {
        {"16", "16", {4}, {0, 4}},
        {"7", "7", {4}, {0, 4}},
        {"6", "6", {4, 3, 2}, {0, 4, 3, 2}},
        {"3", "3", {4, 3, 2}, {0, 4, 3, 2}},
        {"2", "2", {4, 3, 2, 1}, {0, 4, 3, 2, 1}},
        {"0", "1", {4, 3, 2, 1}, {0, 4, 3, 2, 1}},
        {"25", "16", {4}, {0, 4}},
        {"1a2", "12", {4}, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Choose(*page, pageDialog, IDC_MEDIA_TYPE, 0);
        Type(*page, pageDialog, IDC_THICKNESS, c.typed);
        EXPECT_EQ(pageDialog.GetText(IDC_THICKNESS), c.shown);
        if (std::string(c.typed) != c.shown) {  // corrected: the caret after the text, where typing goes on
            const int end = static_cast<int>(std::string(c.shown).size());
            EXPECT_EQ(pageDialog.editSelection[IDC_THICKNESS], std::make_pair(end, end));
        }
        EXPECT_EQ(GapData(pageDialog), c.noMedia);
        EXPECT_TRUE(pageDialog.controls[IDC_PLATEN_GAP].enabled);
        Choose(*page, pageDialog, IDC_MEDIA_TYPE, 1);  // Plain Paper: its thickness 1 comes in
        EXPECT_TRUE(pageDialog.controls[IDC_THICKNESS].readOnly);
        // Typed again while the field is read-only. The expected lists follow this typed value,
        // not Plain Paper's thickness 1.
        Type(*page, pageDialog, IDC_THICKNESS, c.typed);
        EXPECT_EQ(GapData(pageDialog), c.withMedia);
    }
    // Back on item 0, the thickness is cleared and made writable, and with no thickness the gap
    // list is off. Text with no digits leaves the field empty and the list off.
    Choose(*page, pageDialog, IDC_MEDIA_TYPE, 0);
    EXPECT_FALSE(pageDialog.controls[IDC_THICKNESS].readOnly);
    EXPECT_EQ(pageDialog.GetText(IDC_THICKNESS), "");
    EXPECT_FALSE(pageDialog.controls[IDC_PLATEN_GAP].enabled);
    Type(*page, pageDialog, IDC_THICKNESS, "abc");
    EXPECT_EQ(pageDialog.GetText(IDC_THICKNESS), "");
    EXPECT_FALSE(pageDialog.controls[IDC_PLATEN_GAP].enabled);
}

TEST_F(AutoAdjustmentPageTest, DefaultPlatenGapAndKeptChoice) {
    Open();
    // The first thickness after an empty one: the standard gap without a media type...
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    // Thickness 5 offers data {4, 3, 2}, and the item with data 2 is the one chosen.
    EXPECT_EQ(pageDialog.ItemData(IDC_PLATEN_GAP, pageDialog.selection[IDC_PLATEN_GAP]), 2);
    // ...then the operator's choice stays, lowered to the last item when it is gone.
    pageDialog.Select(IDC_PLATEN_GAP, 1);
    Type(*page, pageDialog, IDC_THICKNESS, "4");
    EXPECT_EQ(pageDialog.selection[IDC_PLATEN_GAP], 1);
    pageDialog.Select(IDC_PLATEN_GAP, 2);
    Type(*page, pageDialog, IDC_THICKNESS, "9");
    // Thickness 9 leaves one item, so the kept index 2 falls to 0.
    EXPECT_EQ(pageDialog.selection[IDC_PLATEN_GAP], 0);
    // A media type brings its thickness and the printer's own gap.
    Choose(*page, pageDialog, IDC_MEDIA_TYPE, 2);  // Fine Art Paper, default thickness 5
    EXPECT_EQ(pageDialog.GetText(IDC_THICKNESS), "5");
    EXPECT_EQ(pageDialog.selection[IDC_PLATEN_GAP], 0);
    EXPECT_EQ(pageDialog.items[IDC_PLATEN_GAP][0].text, Text(10150));
    // The chosen media reaches the driver: field 4 of the last record set for 70 holds 122.
    EXPECT_EQ(DriverState().LastSet(70)->record.at(4), 122);  // the driver was told the media
}

// Quality word 7 makes the media at items 2 and 3 unavailable. A start button is on only with a
// thickness, an allowed media and a checked box of its own direction. The nozzle start stays on in
// every case. The media cases type no thickness and use the one the media brings.
TEST_F(AutoAdjustmentPageTest, StartEnabling) {
    Driver().qualityWord = 7;
    Open();
    struct Case {
        const char* name;
        int media;  // item index
        const char* thickness;
        bool bi1, uni3;
        bool biEnabled, uniEnabled;
    } cases[] = {
        {"nothing checked", 0, "5", false, false, false, false},
        {"no thickness", 0, "", true, true, false, false},
        {"each direction by its own boxes", 0, "5", true, false, true, false},
        {"the other direction", 0, "5", false, true, false, true},
        {"an available media type", 1, nullptr, true, true, true, true},
        {"a class-2 media with class 2", 2, nullptr, true, true, false, false},
        {"a media excluded from the adjustment", 3, nullptr, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(*page, pageDialog, IDC_MEDIA_TYPE, c.media);
        if (c.thickness) Type(*page, pageDialog, IDC_THICKNESS, c.thickness);
        Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1, c.bi1);
        Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN3, c.uni3);
        EXPECT_EQ(pageDialog.controls[IDC_AUTO_ADJUSTMENT_BI_AUTO_START].enabled, c.biEnabled);
        EXPECT_EQ(pageDialog.controls[IDC_AUTO_ADJUSTMENT_UNI_AUTO_START].enabled, c.uniEnabled);
        EXPECT_TRUE(pageDialog.controls[IDC_AUTO_ADJUSTMENT_NOZZLE_START].enabled);
    }
}

// Limits by case: uni #1 and #3 give 270000 + 250000 = 520000 ms, all four uni give 840000, bi #2
// and #4 give 630000, and all four bi give 1080000. Choosing every pattern of a direction sends
// one DT record with 0, not one per pattern.
TEST_F(AutoAdjustmentPageTest, ExactStreamsAndTimeLimits) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> boxes;
        Bytes patterns;
        std::uint32_t limitMs;
        int waitText;
    } cases[] = {
        {"uni #1 and #3", IDC_AUTO_ADJUSTMENT_UNI_AUTO_START, {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN3},
         Join({DT(0x10, 1), DT(0x10, 3)}), 270000 + 250000, 10110},
        {"uni, all four", IDC_AUTO_ADJUSTMENT_UNI_AUTO_START,
         {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN2, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN3, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN4}, DT(0x10, 0),
         840000, 10110},
        {"bi #2 and #4", IDC_AUTO_ADJUSTMENT_BI_AUTO_START, {IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN2, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN4},
         Join({DT(0, 2), DT(0, 4)}), 330000 + 300000, 10120},
        {"bi, all four", IDC_AUTO_ADJUSTMENT_BI_AUTO_START,
         {IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN2, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN3, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN4}, DT(0, 0), 1080000,
         10120},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All eight boxes are cleared first, because the page keeps the ticks from the previous
        // case.
        for (int box : {IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN2, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN3, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN4,
                        IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN2, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN3, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN4})
            Check(*page, pageDialog, box, false);
        for (int box : c.boxes) Check(*page, pageDialog, box);
        Type(*page, pageDialog, IDC_THICKNESS, "5");  // no media type: the standard gap, value 3
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        platform.log.lines.clear();
        waits.clear();
        Answer("SN:010;");
        page->OnCommand(c.start, kButtonClicked);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        EXPECT_EQ(platform.spooler.documents[0].name, "TRLW Command");
        // Thickness 5 gives PH(5), and the standard gap gives SN(3). Alignment streams end with
        // both kExit and kEndOfJob.
        const Bytes stream = Join({kEnter, PH(5), SN(3), c.patterns, kExit, kEndOfJob});
        EXPECT_EQ(platform.spooler.documents[0].bytes, stream);
        EXPECT_EQ(platform.log.With("raw document"), std::vector<std::string>{RawLine(stream.size())});
        // Exactly one cancellable wait runs under the direction's caption, and afterwards the main
        // window is enabled again.
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].caption, Text(c.waitText));
        EXPECT_EQ(waits[0].limitMs, c.limitMs);
        EXPECT_TRUE(waits[0].cancellable);
        EXPECT_EQ(Messages(), Expect({{10900, MessageIcon::Information}}));
        EXPECT_TRUE(platform.desktop.IsWindowEnabled(mainDialog.Window()));
    }
}

TEST_F(AutoAdjustmentPageTest, TheMediaTypesOwnPlatenGap) {
    Open();
    Choose(*page, pageDialog, IDC_MEDIA_TYPE, 2);  // Fine Art Paper: the printer's own gap
    Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1);
    Answer("SN:010;");
    // The printer's value 01 is turned through the gap table twice: 1 is sent.
    Answer(MediaReply("01"));
    page->OnCommand(IDC_AUTO_ADJUSTMENT_BI_AUTO_START, kButtonClicked);
    // Two sends reach the printer, and the second is the media query checked next.
    ASSERT_EQ(printer.sent.size(), 2u);
    // Class 1 asks with the variant-0 code; Fine Art Paper has only its variant-1 entry.
    EXPECT_EQ(printer.sent[1], (Bytes{'E', 'X', 7, 0, 1, 0, 0, 0, 0x1B, 15, 0}));
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(platform.spooler.documents[0].bytes, Join({kEnter, PH(5), SN(1), DT(0, 1), kExit, kEndOfJob}));

    // A reply cut before the two digits: the value is 0, and so is the gap sent.
    platform.spooler.documents.clear();
    printer.receives.clear();
    Answer("SN:010;");
    Answer("EX:0000001B000000;");
    page->OnCommand(IDC_AUTO_ADJUSTMENT_BI_AUTO_START, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(platform.spooler.documents[0].bytes, Join({kEnter, PH(5), SN(0), DT(0, 1), kExit, kEndOfJob}));
}

// The nozzle check needs no thickness and no box. With kEnter and kExit at 19 bytes together, the
// 30-byte total leaves 5 bytes for kEndOfJob. The wait allows 900000 ms under caption 10130.
TEST_F(AutoAdjustmentPageTest, NozzleCheck) {
    Open();
    waits.clear();
    page->OnCommand(IDC_AUTO_ADJUSTMENT_NOZZLE_START, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    const Bytes& bytes = platform.spooler.documents[0].bytes;
    EXPECT_EQ(bytes, Join({kEnter, Bytes{'N', 'C', 2, 0, 0, 1}, kExit, kEndOfJob}));
    EXPECT_EQ(bytes.size(), 30u);
    EXPECT_EQ(platform.log.With("raw document"), std::vector<std::string>{RawLine(30)});
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].caption, Text(10130));
    EXPECT_EQ(waits[0].limitMs, 900000u);
    EXPECT_EQ(Messages(), Expect({{10900, MessageIcon::Information}}));
}

// Ready gives 10900. A printer error, a silent printer or a refused spool give 10901 as an error.
// The time limit, or the operator's cancel after 45000 ms, gives 10902 as a warning. With only
// pattern 4 the limit is 240 s, so every case must end under 250000 ms. Each case also checks that
// opens and closes match and that the main window is enabled again.
TEST_F(AutoAdjustmentPageTest, HowTheWaitEnds) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        int text;
        MessageIcon icon;
    } cases[] = {
        {"ready", [] {}, 10900, MessageIcon::Information},
        {"the printer reports an error", [this] { AfterTheJob([] { return 0; }); }, 10901, MessageIcon::Error},
        {"the printer goes silent",
         [this] {
             // Status reads succeed until a document has been spooled; every read after that
             // returns -20.
             printer.status = [this] {
                 if (!platform.spooler.documents.empty()) printer.statusResult = -20;
                 return StatusReply({StateRecord(4)});
             };
         },
         10901, MessageIcon::Error},
        {"never ready: the time limit", [this] { AfterTheJob([] { return 2; }); }, 10902, MessageIcon::Warning},
        {"the operator cancels", [this] { AfterTheJob([] { return 2; }), cancelAfterMs = 45000; }, 10902,
         MessageIcon::Warning},
        {"the spooler refuses the job", [this] { platform.spooler.failStartPage = true; }, 10901, MessageIcon::Error},
    };
    Open();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN4);  // time limit 240 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh fake printer, so the status function, replies and counters from
        // the last case are gone.
        printer = fakes::FakePrinter{};
        platform.spooler.documents.clear();
        // The spool refusal is reset here, because only the last case turns it on.
        platform.spooler.failStartPage = false;
        platform.desktop.messages.clear();
        cancelAfterMs = 0;
        c.setup();
        Answer("SN:010;");
        const std::uint64_t start = platform.clock.now;
        page->OnCommand(IDC_AUTO_ADJUSTMENT_UNI_AUTO_START, kButtonClicked);
        EXPECT_EQ(Messages(), Expect({{c.text, c.icon}}));
        EXPECT_LT(platform.clock.now - start, 250000u);
        EXPECT_EQ(printer.opens, printer.closes);
        EXPECT_TRUE(platform.desktop.IsWindowEnabled(mainDialog.Window()));
    }
}

// Each check stops the start before spooling. An SN setting other than 010 gives 80900. An EX
// reply without its marker, or with gap 07, gives 901. An empty thickness gives 80901. Media index
// 2 makes the page ask for its own gap, so those cases need two replies.
TEST_F(AutoAdjustmentPageTest, BadInputSendsNothing) {
    struct Case {
        const char* name;
        int media;  // item index; 2 asks the printer for its own gap
        const char* thickness;
        std::vector<std::string> replies;
        int text;
    } cases[] = {
        {"SN setting other than standard", 0, "5", {"SN:011;"}, 80900},
        {"SN setting beyond the four", 0, "5", {"SN:017;"}, 80900},
        {"EX reply without its marker", 2, nullptr, {"SN:010;", "EX:0000001D0000;"}, 901},
        {"EX reply with a gap out of range", 2, nullptr, {"SN:010;", MediaReply("07")}, 901},
        {"no thickness", 0, "", {}, 80901},
    };
    Open();
    Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(*page, pageDialog, IDC_MEDIA_TYPE, c.media);
        if (c.thickness) Type(*page, pageDialog, IDC_THICKNESS, c.thickness);
        printer.receives.clear();
        for (const std::string& reply : c.replies) Answer(reply);
        platform.desktop.messages.clear();
        // StartAlignment is called directly for the bi direction, with bi pattern 1 checked.
        page->StartAlignment(AlignDirection::Bi);
        EXPECT_EQ(Messages(), Expect({{c.text, MessageIcon::Warning}}));
        EXPECT_TRUE(platform.spooler.documents.empty());
    }
}

// A printer that does not report its SN setting is taken at its standard setting.
TEST_F(AutoAdjustmentPageTest, AnSnReplyWithoutASettingLetsTheAlignmentGoOn) {
    Open();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN1);
    // The third reply has no SN text at all, and it must still give SN(3).
    for (const std::string& reply : {std::string("SN:NA;"), std::string("SN:01;"), std::string("\x13\x88zq")}) {
        SCOPED_TRACE(reply);
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        printer.receives.clear();
        Answer(reply);
        page->OnCommand(IDC_AUTO_ADJUSTMENT_UNI_AUTO_START, kButtonClicked);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        EXPECT_EQ(platform.spooler.documents[0].bytes, Join({kEnter, PH(5), SN(3), DT(0x10, 1), kExit, kEndOfJob}));
        EXPECT_EQ(Messages(), Expect({{10900, MessageIcon::Information}}));
    }
}

TEST_F(AutoAdjustmentPageTest, NotReadyPrinterStopsBeforeAnything) {
    // A status whose state record holds 2 stops both buttons with 901, before anything is sent or
    // spooled.
    printer.status = [] { return StatusReply({StateRecord(2)}); };
    Open();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1);
    page->OnCommand(IDC_AUTO_ADJUSTMENT_BI_AUTO_START, kButtonClicked);
    page->OnCommand(IDC_AUTO_ADJUSTMENT_NOZZLE_START, kButtonClicked);
    EXPECT_EQ(Messages(), Expect({{901, MessageIcon::Warning}, {901, MessageIcon::Warning}}));
    EXPECT_TRUE(platform.spooler.documents.empty());
    EXPECT_TRUE(printer.sent.empty());
}

// While another program (a console run, a scheduled task) works on the printer, neither
// the alignment nor the nozzle check asks or sends anything.
TEST_F(AutoAdjustmentPageTest, APrinterAnotherProgramWorksOnIsNotReady) {
    // The printer's lock name is marked as held elsewhere, and the checks below expect no status
    // read at all.
    platform.locks.heldElsewhere.insert(PrinterLockName(kPrinter));
    Open();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_BI_AUTO_PATTERN1);
    printer.statusReads = 0;
    page->OnCommand(IDC_AUTO_ADJUSTMENT_BI_AUTO_START, kButtonClicked);
    page->OnCommand(IDC_AUTO_ADJUSTMENT_NOZZLE_START, kButtonClicked);
    EXPECT_EQ(Messages(), Expect({{901, MessageIcon::Warning}, {901, MessageIcon::Warning}}));
    EXPECT_EQ(printer.statusReads, 0);
    EXPECT_TRUE(platform.spooler.documents.empty());
    EXPECT_TRUE(printer.sent.empty());
}

TEST_F(AutoAdjustmentPageTest, ReviewMode) {
    test.context.link = nullptr;  // review mode runs without a printer link
    Open(LaunchMode::UiReview);
    // Opening in review mode shows 10900, 10902 and 10901 in this order.
    EXPECT_EQ(Messages(), Expect({{10900, MessageIcon::Information},
                                  {10902, MessageIcon::Warning},
                                  {10901, MessageIcon::Error}}));
    // The ready wait is skipped, but the stream still goes out and the wait still runs
    // (a channel that cannot open ends it at once).
    platform.desktop.messages.clear();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_AUTO_ADJUSTMENT_UNI_AUTO_PATTERN2);
    page->OnCommand(IDC_AUTO_ADJUSTMENT_UNI_AUTO_START, kButtonClicked);
    EXPECT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(Messages(), Expect({{10901, MessageIcon::Error}}));
}

TEST_F(AutoAdjustmentPageTest, PaintsItsFrame) {
    Open();
    fakes::RecordingCanvas canvas;
    page->OnPaint(canvas);
    // The frame is four one-pixel grey fills: the top, bottom, left and right edges of the box
    // from (8, 17) to (592, 275).
    ASSERT_EQ(canvas.fills.size(), 4u);
    EXPECT_EQ(canvas.fills[0].first, (Rect{8, 17, 592, 18}));
    EXPECT_EQ(canvas.fills[1].first, (Rect{8, 274, 592, 275}));
    EXPECT_EQ(canvas.fills[2].first, (Rect{8, 17, 9, 275}));
    EXPECT_EQ(canvas.fills[3].first, (Rect{591, 17, 592, 275}));
    for (const auto& fill : canvas.fills) EXPECT_EQ(fill.second, Rgb(128, 128, 128));
    // The media list measures its items at 15, while the gap list reports 0.
    EXPECT_EQ(page->OnMeasureItem(IDC_MEDIA_TYPE), 15);
    EXPECT_EQ(page->OnMeasureItem(IDC_PLATEN_GAP), 0);
}

// ---- Manual alignment

}  // namespace
}  // namespace trelwick
