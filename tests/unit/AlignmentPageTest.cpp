/*
 * Drives AlignmentPage through the fake dialog, spooler, clock, log and printer of the
 * AdjustmentPagesTest fixture, for both the two-way setup (kBiSetup) and the one-way one
 * (kUniSetup). Each test opens a fresh page with Open, then types the thickness and grid cells,
 * ticks pattern boxes, queues printer replies with Answer and presses Print or Save. It then
 * checks the exact spooled bytes, the messages shown, the pause on the fake clock and what the
 * grid holds afterwards. Leaving the page, painting the ink labels and review mode are covered
 * too.
 */
#include "AdjustmentPagesFixture.h"
#include "base/SharedLocks.h"

namespace trelwick {
namespace {

class AlignmentPageTest : public AdjustmentPagesTest {
protected:
    // The launch mode is set before the page is built, so the page sees it from construction. The
    // setup is told apart by address, so any setup other than kBiSetup gets the uni page id,
    // dialog and numbers. The fatal ASSERT on Activate returning 1 only leaves this helper, so a
    // caller goes on even when it fails.
    void Open(const AlignmentPageSetup& setup, LaunchMode mode = LaunchMode::Normal) {
        test.context.launchMode = mode;
        FreshDialog();
        const bool bi = &setup == &AlignmentPage::kBiSetup;
        // Emplacing into the optional destroys any page left from an earlier Open before the new
        // one is built.
        page.emplace(test.context,
                     PageInfo{bi ? PageId::BiAlignment : PageId::UniAlignment, bi ? IDD_BI_ALIGNMENT_PAGE : IDD_UNI_ALIGNMENT_PAGE,
                              bi ? 80000 : 90000, bi ? 80001 : 90001, true, bi ? 8 : 9},
                     setup);
        fakes::InitPage(*page, pageDialog);
        ASSERT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
    }
    // The page reads the cell itself: the text is written first and the edit-change notification
    // follows, as typing would send. The control id comes from the page's own CellId.
    void TypeCell(int row, int column, const std::string& text) {
        const int id = page->CellId(row, column);
        pageDialog.SetText(id, text);
        page->OnCommand(id, kEditChange);
    }
    // An optional, so one test can open several pages in turn, each built in place.
    std::optional<AlignmentPage> page;
};

// Every chosen row gets 12 typed into its first cell and 0 into its last, so the expected records
// carry 9 first, 1 last and the start value 5 between. Uni codes are 0x10 with row × 16 + column +
// 1, so row 2 gives 0x21 to 0x27. Bi codes are 0 with row × 16 + column, so row 3 gives 0x30 to
// 0x37.
TEST_F(AlignmentPageTest, ExactStreams) {
    struct Case {
        const char* name;
        const AlignmentPageSetup* setup;
        std::vector<int> rows;
        bool print;
        std::function<Bytes()> records;
        int text;
    } cases[] = {
        {"uni print, #3 only", &AlignmentPage::kUniSetup, {2}, true,
         [] {
             Bytes b;
             for (int k = 0; k < 7; ++k) b = Join({b, DA(0x10, 0x21 + k, k == 0 ? 9 : k == 6 ? 1 : 5)});
             // Print ends with one DT record per chosen row and then kEndOfJob; uni row 2 gives
             // 0x13.
             return Join({b, DT(0x10, 0x13), kExit, kEndOfJob});
         },
         80902},
        {"bi print, #1 and #4", &AlignmentPage::kBiSetup, {0, 3}, true,
         [] {
             Bytes b;
             for (int k = 0; k < 8; ++k) b = Join({b, DA(0, k, k == 0 ? 9 : k == 7 ? 1 : 5)});
             for (int k = 0; k < 8; ++k) b = Join({b, DA(0, 0x30 + k, k == 0 ? 9 : k == 7 ? 1 : 5)});
             // Bi rows 0 and 3 give 0x81 and 0x84.
             return Join({b, DT(0, 0x81), DT(0, 0x84), kExit, kEndOfJob});
         },
         80902},
        {"bi save, #2", &AlignmentPage::kBiSetup, {1}, false,
         [] {
             Bytes b;
             for (int k = 0; k < 8; ++k) b = Join({b, DA(0, 0x10 + k, k == 0 ? 9 : k == 7 ? 1 : 5)});
             // Save ends with 'S', 'V', 0, 0 and kExit, with no DT records and no kEndOfJob.
             return Join({b, Bytes{'S', 'V', 0, 0}, kExit});
         },
         80903},
        {"uni save, all four", &AlignmentPage::kUniSetup, {0, 1, 2, 3}, false,
         [] {
             Bytes b;
             for (int r = 0; r < 4; ++r)
                 for (int k = 0; k < 7; ++k) b = Join({b, DA(0x10, r * 16 + k + 1, k == 0 ? 9 : k == 6 ? 1 : 5)});
             return Join({b, Bytes{'S', 'V', 0, 0}, kExit});
         },
         80903},
    };
    // Spooler, messages and log are cleared first, because the checks below expect exactly one
    // entry in each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        platform.log.lines.clear();
        Open(*c.setup);
        Type(*page, pageDialog, IDC_THICKNESS, "2");  // the standard gap: value 3
        for (int row : c.rows) {
            Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN1 + row);
            // Typed out of range: clamped to 9 and 1.
            TypeCell(row, 0, "12");
            TypeCell(row, c.setup->columns - 1, "0");
        }
        Answer("SN:010;");
        const std::uint64_t start = platform.clock.now;
        page->OnCommand(c.print ? IDC_ALIGNMENT_PRINT : IDC_ALIGNMENT_SAVE, kButtonClicked);
        // Both buttons hold the page at least 3000 ms on the fake clock before the message.
        EXPECT_GE(platform.clock.now - start, 3000u);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        // PH(2) and SN(3) follow from the thickness 2 typed above and the gap value 3.
        const Bytes stream = Join({kEnter, PH(2), SN(3), c.records()});
        EXPECT_EQ(platform.spooler.documents[0].bytes, stream);
        EXPECT_EQ(platform.log.With("raw document"), std::vector<std::string>{RawLine(stream.size())});
        EXPECT_EQ(Messages(), Expect({{c.text, MessageIcon::Information}}));
        for (int row : c.rows) EXPECT_EQ(pageDialog.GetText(page->CellId(row, 0)), "5");  // back to the start value
        page->OnDestroy();
    }
}

// The bi grid is four rows by eight columns, every cell starting at 5. A cell is enabled only
// while its row's box is checked. With no box checked, Print and Save are both off.
TEST_F(AlignmentPageTest, GridAndButtonsFollowTheCheckBoxes) {
    Open(AlignmentPage::kBiSetup);
    EXPECT_EQ(pageDialog.GetText(page->CellId(3, 7)), "5");
    EXPECT_EQ(page->CellId(0, 4), 1052);
    EXPECT_EQ(page->CellId(2, 0), 1026);
    Type(*page, pageDialog, IDC_THICKNESS, "4");
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(pageDialog.controls[page->CellId(row, 3)].enabled);
    EXPECT_FALSE(pageDialog.controls[IDC_ALIGNMENT_PRINT].enabled);
    Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN2);
    EXPECT_TRUE(pageDialog.controls[page->CellId(1, 3)].enabled);
    EXPECT_FALSE(pageDialog.controls[page->CellId(0, 3)].enabled);
    EXPECT_TRUE(pageDialog.controls[IDC_ALIGNMENT_PRINT].enabled);
    EXPECT_TRUE(pageDialog.controls[IDC_ALIGNMENT_SAVE].enabled);
    Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN2, false);
    EXPECT_FALSE(pageDialog.controls[page->CellId(1, 3)].enabled);
    EXPECT_FALSE(pageDialog.controls[IDC_ALIGNMENT_PRINT].enabled);
    EXPECT_FALSE(pageDialog.controls[IDC_ALIGNMENT_SAVE].enabled);
    // An emptied cell gets its last value back when the focus leaves it.
    TypeCell(1, 1, "7");
    TypeCell(1, 1, "");
    // The last value 7 comes back on kill-focus, after the empty text has already reached the
    // page.
    page->OnCommand(page->CellId(1, 1), kEditKillFocus);
    EXPECT_EQ(pageDialog.GetText(page->CellId(1, 1)), "7");
}

// Leave spools kEnter, the four LD bytes and kExit, 23 bytes in all, so kEnter and kExit together
// are 19. In review mode the same Leave spools nothing.
TEST_F(AlignmentPageTest, LeavingThePageTellsThePrinter) {
    Open(AlignmentPage::kUniSetup);
    page->OnPageEvent(PageEvent::Leave);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(platform.spooler.documents[0].bytes, Join({kEnter, Bytes{'L', 'D', 0, 0}, kExit}));
    EXPECT_EQ(platform.spooler.documents[0].bytes.size(), 23u);
    EXPECT_EQ(platform.log.With("raw document"), std::vector<std::string>{RawLine(23)});
    page->OnDestroy();

    platform.spooler.documents.clear();
    Open(AlignmentPage::kBiSetup, LaunchMode::UiReview);
    page->OnPageEvent(PageEvent::Leave);
    EXPECT_TRUE(platform.spooler.documents.empty());
}

// Each case is caught before spooling. An empty thickness gives 80901 without asking the printer.
// An SN reply other than 010, including one with a minus sign, gives 80900. The cell typed 8 keeps
// its value in every case.
TEST_F(AlignmentPageTest, FailuresSendNothingOrKeepTheGrid) {
    struct Case {
        const char* name;
        const char* thickness;
        std::vector<std::string> replies;
        bool spoolFails;
        int text;
        MessageIcon icon;
        std::size_t documents;
    } cases[] = {
        {"no thickness", "", {}, false, 80901, MessageIcon::Warning, 0},
        {"SN setting other than standard", "3", {"SN:012;"}, false, 80900, MessageIcon::Warning, 0},
        {"SN setting beyond the four", "3", {"SN:01-2;"}, false, 80900, MessageIcon::Warning, 0},
    };
    Open(AlignmentPage::kUniSetup);
    Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Type(*page, pageDialog, IDC_THICKNESS, c.thickness);
        TypeCell(0, 2, "8");
        // Replies left from the previous case are dropped, so only this case's answers are queued.
        printer.receives.clear();
        for (const std::string& reply : c.replies) Answer(reply);
        platform.spooler.documents.clear();
        platform.spooler.failStartPage = c.spoolFails;
        platform.desktop.messages.clear();
        page->Print();
        EXPECT_EQ(Messages(), Expect({{c.text, c.icon}}));
        EXPECT_EQ(platform.spooler.documents.size(), c.documents);
        EXPECT_EQ(pageDialog.GetText(page->CellId(0, 2)), "8");
    }
}

// While another program (a console run, a scheduled task) works on the printer, Print and
// Save ask and send nothing, and the grid stays as typed.
TEST_F(AlignmentPageTest, APrinterAnotherProgramWorksOnIsNotReady) {
    // The printer's lock name is marked as held by another process before the page opens.
    platform.locks.heldElsewhere.insert(PrinterLockName(kPrinter));
    Open(AlignmentPage::kBiSetup);
    Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN1);
    Type(*page, pageDialog, IDC_THICKNESS, "3");
    TypeCell(0, 2, "8");
    printer.statusReads = 0;
    page->Print();
    page->Save();
    EXPECT_EQ(Messages(), Expect({{901, MessageIcon::Warning}, {901, MessageIcon::Warning}}));
    // Both refusals come without even one status read.
    EXPECT_EQ(printer.statusReads, 0);
    EXPECT_TRUE(printer.sent.empty());
    EXPECT_TRUE(platform.spooler.documents.empty());
    EXPECT_EQ(pageDialog.GetText(page->CellId(0, 2)), "8");
}

// A Print or Save the spooler refuses ends with no message after the pause; the grid
// keeps its values, and the log says why.
TEST_F(AlignmentPageTest, ASpoolRefusedShowsNothingAndKeepsTheGrid) {
    Open(AlignmentPage::kBiSetup);
    Type(*page, pageDialog, IDC_THICKNESS, "3");
    Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN1);
    TypeCell(0, 2, "8");
    // The spooler refuses to start a page for both buttons. The log must hold one raw-document
    // line with that reason and one not-spooled line for the button pressed.
    platform.spooler.failStartPage = true;
    for (const int button : {IDC_ALIGNMENT_PRINT, IDC_ALIGNMENT_SAVE}) {
        SCOPED_TRACE(button);
        printer.receives.clear();
        Answer("SN:010;");
        platform.desktop.messages.clear();
        platform.log.lines.clear();
        const std::uint64_t pressed = platform.clock.now;
        page->OnCommand(button, kButtonClicked);
        EXPECT_TRUE(Messages().empty());
        EXPECT_GE(platform.clock.now - pressed, 3000u);
        EXPECT_EQ(pageDialog.GetText(page->CellId(0, 2)), "8");
        const auto raw = platform.log.With("raw document");
        ASSERT_EQ(raw.size(), 1u);
        EXPECT_NE(raw[0].find("refused by the spooler (page not started)"), std::string::npos) << raw[0];
        EXPECT_EQ(platform.log.With(button == IDC_ALIGNMENT_PRINT ? "Print not spooled" : "Save not spooled").size(), 1u);
    }
}

TEST_F(AlignmentPageTest, AnSnReplyWithoutASettingLetsPrintAndSaveGoOn) {
    Open(AlignmentPage::kUniSetup);
    Type(*page, pageDialog, IDC_THICKNESS, "3");
    Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN1);
    struct Case {
        const char* reply;
        bool print;
        int text;
    } cases[] = {{"SN:NA;", true, 80902}, {"SN:NA;", false, 80903}, {"SN:01", true, 80902}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        printer.receives.clear();
        Answer(c.reply);
        page->OnCommand(c.print ? IDC_ALIGNMENT_PRINT : IDC_ALIGNMENT_SAVE, kButtonClicked);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        const Bytes& bytes = platform.spooler.documents[0].bytes;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 28), Join({kEnter, PH(3), SN(3)}));
        EXPECT_EQ(Messages(), Expect({{c.text, MessageIcon::Information}}));
    }
}

// With a four-ink status, labels are 56 apart at y 85. Bi draws eight from x 106, so the last sits
// at 106 + 56 × 7 = 498. Uni draws seven from x 135. Both skip picture indexes 4 to 7, and uni
// also drops 0.
TEST_F(AlignmentPageTest, InkLabelsAboveTheColumns) {
    printer.status = [] { return StatusReply({StateRecord(4), fakes::InkRecord({80, 80, 80, 80})}); };
    struct Case {
        const AlignmentPageSetup* setup;
        std::size_t count;
        int firstX;
        std::vector<int> pictures;  // with a four-ink printer
    } cases[] = {
        {&AlignmentPage::kBiSetup, 8, 106, {0, 1, 2, 3, 8, 9, 10, 11}},
        {&AlignmentPage::kUniSetup, 7, 135, {1, 2, 3, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        { DriverMediaList reset(&driver, "(reset)", ""); }
        Open(*c.setup);
        fakes::RecordingCanvas canvas;
        page->OnPaint(canvas);
        ASSERT_EQ(canvas.drawn.size(), c.count);
        for (std::size_t k = 0; k < c.count; ++k) {
            EXPECT_EQ(canvas.drawn[k].x, c.firstX + 56 * static_cast<int>(k));
            EXPECT_EQ(canvas.drawn[k].y, 85);
            EXPECT_EQ(canvas.drawn[k].index, c.pictures[k]);
        }
        page->OnDestroy();
    }
}

TEST_F(AlignmentPageTest, ReviewMode) {
    test.context.link = nullptr;
    Open(AlignmentPage::kBiSetup, LaunchMode::UiReview);
    // With no printer link, opening in review mode shows these four messages in this order.
    EXPECT_EQ(Messages(), Expect({{80901, MessageIcon::Warning},
                                  {80900, MessageIcon::Warning},
                                  {80902, MessageIcon::Information},
                                  {80903, MessageIcon::Information}}));
    // No ready wait, but the SN question (unanswered: standard) and the spool still run.
    platform.desktop.messages.clear();
    Type(*page, pageDialog, IDC_THICKNESS, "3");
    Check(*page, pageDialog, IDC_ALIGNMENT_PATTERN4);
    page->Save();
    EXPECT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(Messages(), Expect({{80903, MessageIcon::Information}}));
}

}  // namespace
}  // namespace trelwick
