#include "CustomPaperPagesFixture.h"

namespace trelwick {
namespace {

class CallPageTest : public CustomPaperPagesTest {};

TEST_F(CallPageTest, CallPageShowsTheSlotReadFromThePrinterAndCallsIt) {
    CallPage page(test.context, callInfo, navigator);
    const Handle window = platform.desktop.CreateModeless(page, 0);
    fakes::FakeDialog& dialog = Dialog(window);
    EXPECT_EQ(dialog.ItemCount(IDC_CALL_SLOT_LIST), 11);
    EXPECT_FALSE(dialog.controls[IDC_CALL_EDIT].enabled);  // the standard setting

    papers.currentSlot = 2;
    NamesReplies();
    // Thickness 5, platen gap 3, level code 10 (-2), roller 1, feed bytes 59 (-12), drying
    // time 09 C4 (2500 ms), cut pair 02 "I" (1), three-way choice 30 (2).
    SettingsReply(WithBytes(kLevelC8Record, {{0, "03"}, {19, "03"}, {22, "59"}, {23, "59"}, {25, "10"}, {27, "02"},
                                             {28, "49"}, {36, "09"}, {37, "C4"}, {41, "30"}}));
    EXPECT_EQ(page.OnPageEvent(PageEvent::Activate), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog.Selection(IDC_CALL_SLOT_LIST), 3);
    EXPECT_TRUE(dialog.controls[IDC_CALL_BUTTON].enabled);
    EXPECT_TRUE(dialog.controls[IDC_CALL_EDIT].enabled);
    EXPECT_EQ(dialog.GetText(IDC_CALL_THICKNESS), "5 " + Text(40011));
    EXPECT_EQ(dialog.GetText(IDC_CALL_PLATEN), Text(40123));
    EXPECT_EQ(dialog.GetText(IDC_CALL_LEVEL), Text(40132));
    EXPECT_EQ(dialog.GetText(IDC_CALL_ROLLER), Text(40141));
    EXPECT_EQ(dialog.GetText(IDC_CALL_FEED), "-12 " + Text(40012));
    EXPECT_EQ(dialog.GetText(IDC_CALL_DRYING), "25 " + Text(40013));
    EXPECT_EQ(dialog.GetText(IDC_CALL_CUT), Text(40153));
    EXPECT_EQ(dialog.GetText(IDC_CALL_AUX), Text(40162));

    // Call, answered Yes: one document with the slot's call.
    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(platform.spooler.documents[0].bytes[15 + 9], 3);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40901), Text(40902)}));

    // An empty slot: Call is off and its values are empty.
    dialog.Select(IDC_CALL_SLOT_LIST, 5);
    page.OnCommand(IDC_CALL_SLOT_LIST, kComboSelectionChange);
    EXPECT_FALSE(dialog.controls[IDC_CALL_BUTTON].enabled);
    EXPECT_EQ(dialog.GetText(IDC_CALL_THICKNESS), "");

    // The standard setting; No sends nothing, Yes sends setting 0.
    dialog.Select(IDC_CALL_SLOT_LIST, 0);
    page.OnCommand(IDC_CALL_SLOT_LIST, kComboSelectionChange);
    platform.desktop.answers = {kAnswerNo};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    EXPECT_EQ(platform.spooler.documents.size(), 1u);
    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 2u);
    EXPECT_EQ(platform.spooler.documents[1].bytes[15 + 9], 0);
    EXPECT_EQ(Messages().back(), Text(40903));

    page.OnCommand(IDC_CALL_EDIT, kButtonClicked);
    EXPECT_EQ(navigator.shown, (std::vector<PageId>{PageId::Registration}));
    platform.desktop.DestroyWindow(window);
}

// A registered slot whose details do not come: the item shown before stays chosen, with
// its values, and Call calls it.
TEST_F(CallPageTest, CallPageKeepsTheShownSlotWhenAnotherCannotBeRead) {
    CallPage page(test.context, callInfo, navigator);
    const Handle window = platform.desktop.CreateModeless(page, 0);
    fakes::FakeDialog& dialog = Dialog(window);
    papers.currentSlot = 2;
    NamesReplies({3, 5});
    SettingsReply(WithBytes(kLevelC8Record, {{0, "03"}, {25, "33"}}));  // thickness 5
    ASSERT_EQ(page.OnPageEvent(PageEvent::Activate), 1);
    const auto chooseSilentSlot5 = [&] {
        dialog.Select(IDC_CALL_SLOT_LIST, 5);
        page.OnCommand(IDC_CALL_SLOT_LIST, kComboSelectionChange);  // no reply: the printer is silent
        EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40900)}));
        platform.desktop.messages.clear();
    };
    chooseSilentSlot5();
    EXPECT_EQ(dialog.Selection(IDC_CALL_SLOT_LIST), 3);
    EXPECT_EQ(papers.currentSlot, 2);
    EXPECT_EQ(dialog.GetText(IDC_CALL_THICKNESS), "5 " + Text(40011));
    EXPECT_TRUE(dialog.controls[IDC_CALL_BUTTON].enabled);
    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(platform.spooler.documents[0].bytes[15 + 9], 3);

    // From the standard setting: it stays chosen, and Call calls it.
    dialog.Select(IDC_CALL_SLOT_LIST, 0);
    page.OnCommand(IDC_CALL_SLOT_LIST, kComboSelectionChange);
    platform.desktop.messages.clear();
    chooseSilentSlot5();
    EXPECT_EQ(dialog.Selection(IDC_CALL_SLOT_LIST), 0);
    EXPECT_FALSE(dialog.controls[IDC_CALL_EDIT].enabled);
    EXPECT_EQ(dialog.GetText(IDC_CALL_THICKNESS), "");
    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 2u);
    EXPECT_EQ(platform.spooler.documents[1].bytes[15 + 9], 0);
    platform.desktop.DestroyWindow(window);
}

// What the printer holds is its own: a level byte with no place in the list (C8) keeps
// the level, a feed byte of 00 reads as -101, and a names reply without its prefix
// leaves the names. The slot is chosen with no message, shown, and called.
TEST_F(CallPageTest, ASlotWhateverItsRecordHoldsIsShownAndCalled) {
    CallPage page(test.context, callInfo, navigator);
    const Handle window = platform.desktop.CreateModeless(page, 0);
    fakes::FakeDialog& dialog = Dialog(window);
    papers.currentSlot = 2;
    Reply("EX:0000001D" + NameRecord(0, "") + NameRecord(0, "") + NameRecord(1, "Roll") + ";");
    Reply("EX:NA;");  // the second group: no names, the loop ends and the page goes on
    SettingsReply(WithBytes(kLevelC8Record, {{0, "03"}, {22, "00"}, {23, "00"}}));
    EXPECT_EQ(page.OnPageEvent(PageEvent::Activate), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(printer.sent.size(), 3u);
    EXPECT_EQ(dialog.Selection(IDC_CALL_SLOT_LIST), 3);
    EXPECT_TRUE(dialog.controls[IDC_CALL_BUTTON].enabled);
    EXPECT_EQ(dialog.GetText(IDC_CALL_THICKNESS), "5 " + Text(40011));
    EXPECT_EQ(dialog.GetText(IDC_CALL_PLATEN), Text(40122));
    EXPECT_EQ(dialog.GetText(IDC_CALL_LEVEL), Text(40130));  // the level as it was: standard
    EXPECT_EQ(dialog.GetText(IDC_CALL_FEED), "-101 " + Text(40012));
    EXPECT_EQ(dialog.GetText(IDC_CALL_DRYING), "10 " + Text(40013));

    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(Bytes(platform.spooler.documents[0].bytes.begin() + 15, platform.spooler.documents[0].bytes.begin() + 26),
              (Bytes{0x45, 0x58, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x03, 0x00}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40901), Text(40902)}));

    // A roller byte beyond the list shows an empty field; the slot is still called.
    dialog.Select(IDC_CALL_SLOT_LIST, 0);
    page.OnCommand(IDC_CALL_SLOT_LIST, kComboSelectionChange);
    SettingsReply(WithBytes(kLevelC8Record, {{0, "03"}, {30, "09"}}));
    dialog.Select(IDC_CALL_SLOT_LIST, 3);
    page.OnCommand(IDC_CALL_SLOT_LIST, kComboSelectionChange);
    EXPECT_EQ(dialog.GetText(IDC_CALL_ROLLER), "");
    EXPECT_TRUE(dialog.controls[IDC_CALL_BUTTON].enabled);
    platform.desktop.DestroyWindow(window);
}

TEST_F(CallPageTest, CallPageShowsNoInventedValues) {
    CallPage page(test.context, callInfo, navigator);
    const Handle window = platform.desktop.CreateModeless(page, 0);
    fakes::FakeDialog& dialog = Dialog(window);
    papers.currentSlot = 2;
    NamesReplies();
    Reply("EX:0000001B0303;");  // a settings reply far too short
    EXPECT_EQ(page.OnPageEvent(PageEvent::Activate), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40900)}));
    EXPECT_EQ(dialog.GetText(IDC_CALL_THICKNESS), "");

    // Names that cannot be read: the page cannot be used.
    platform.desktop.messages.clear();
    Reply("EX:0000001D" + NameRecord(0, "") + ";");
    EXPECT_EQ(page.OnPageEvent(PageEvent::Activate), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40900)}));

    // A busy printer: nothing is called.
    platform.desktop.messages.clear();
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(2)}); };
    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    EXPECT_TRUE(platform.spooler.documents.empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(901)}));
    platform.desktop.DestroyWindow(window);
}

// Review mode has no printer: the page opens all the same and shows every message it can
// end with, in order.
TEST_F(CallPageTest, CallPageReviewSequence) {
    test.context.launchMode = LaunchMode::UiReview;
    CallPage page(test.context, callInfo, navigator);
    const Handle window = platform.desktop.CreateModeless(page, 0);
    printer.statusResult = -5;
    EXPECT_EQ(page.OnPageEvent(PageEvent::Activate), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40900), Text(40901), Text(40903), Text(40902), Text(40904)}));
    EXPECT_TRUE(platform.spooler.documents.empty());
    platform.desktop.DestroyWindow(window);
}

}  // namespace
}  // namespace trelwick
