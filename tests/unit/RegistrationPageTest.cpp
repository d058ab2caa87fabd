#include "CustomPaperPagesFixture.h"

namespace trelwick {
namespace {

class DestinationDialogTest : public CustomPaperPagesTest {};

TEST_F(DestinationDialogTest, DestinationRegistersWholeOrNotAtAll) {
    CustomPaperEntry entry;
    entry.thickness = 4;
    papers.currentSlot = 2;
    // A busy printer, then a silent one: a warning, the dialog stays, nothing is spooled.
    for (const int state : {2, -1}) {
        if (state < 0)
            printer.statusResult = -5;
        else
            printer.status = [state] { return fakes::StatusReply({fakes::StateRecord(static_cast<unsigned char>(state))}); };
        DestinationDialog destination(test.context, entry);
        platform.desktop.whileModal = [&](DialogPage& page, fakes::FakeDialog& dialog) {
            dialog.SetText(IDC_DESTINATION_NAME, "Backlit");
            page.OnCommand(kIdOk, kButtonClicked);
            EXPECT_FALSE(dialog.ended);
        };
        platform.desktop.RunModal(destination, 0);
        EXPECT_TRUE(platform.spooler.documents.empty());
        EXPECT_EQ(Messages().back(), Text(901));
    }
    printer.statusResult = 0;
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(4)}); };
    DestinationDialog destination(test.context, entry);
    platform.desktop.whileModal = [&](DialogPage& page, fakes::FakeDialog& dialog) {
        EXPECT_EQ(dialog.Selection(IDC_DESTINATION_SLOT), 2);
        EXPECT_FALSE(dialog.controls[kIdOk].enabled);  // no name yet
        dialog.SetText(IDC_DESTINATION_NAME, "Backlit  ");
        page.OnCommand(IDC_DESTINATION_NAME, kEditChange);
        EXPECT_TRUE(dialog.controls[kIdOk].enabled);
        page.OnCommand(kIdOk, kButtonClicked);
    };
    EXPECT_EQ(platform.desktop.RunModal(destination, 0), kIdOk);
    EXPECT_EQ(destination.ChosenSlot(), 2);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    // Slot 3 (03), thickness 4, the entry's standard values (platen gap 2, feed bytes 65,
    // level code 33, cut pair 03 "e", roller 0, drying time 0, three-way choice 0, media
    // code 0), the name with its blanks as typed.
    const Bytes command = RegistrationCommand(WithName(
        WithBytes(kLevelC8Record, {{0, "03"}, {25, "33"}, {30, "00"}, {31, "04"}, {36, "00"}, {37, "00"}, {44, "00"}}),
        "Backlit  "));
    EXPECT_EQ(Bytes(platform.spooler.documents[0].bytes.begin() + 15, platform.spooler.documents[0].bytes.begin() + 122),
              command);
    EXPECT_EQ(Messages().back(), Text(30903));
}

// ---- The registration page

// The page over a driver with four media types and the installed media table; slot 3
// registered in the printer.
class RegistrationPageTest : public CustomPaperPagesTest {
protected:
    void SetUp() override {
        CustomPaperPagesTest::SetUp();
        fakes::ResetDriverState();
        // Fine Art Paper is not available in quality class 2.
        fakes::DriverState().printers["LX9"].media = {
            {101, "Plain Paper"}, {120, "Matte Paper"}, {140, "Clear Film"}, {122, "Fine Art Paper"}};
        platform.spooler.driverPaths["LX9"] = "C:\\drivers\\3\\wineps.drv";
        platform.modules.modules["C:\\drivers\\3\\QSSET32.DLL"] = fakes::DriverModule();
        ASSERT_TRUE(driver.Load("LX9"));
        // The media name cache is the process's: start it afresh and hold it.
        { DriverMediaList reset(&driver, "(reset)", ""); }
        keeper.emplace(nullptr, "", "");
        media.Load(platform.files, test.catalog.SettingsFolder());
        ASSERT_TRUE(media.IsValid());
        test.context.driverSettings = &driver;
        test.context.media = &media;
        page.emplace(test.context, PageInfo{PageId::Registration, IDD_REGISTRATION_PAGE, 30000, 30001, true, 3});
        window = platform.desktop.CreateModeless(*page, 0);
        NamesReplies();
        ASSERT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
        ASSERT_TRUE(Messages().empty());
    }
    void TearDown() override { platform.desktop.DestroyWindow(window); }

    fakes::FakeDialog& Page() { return Dialog(window); }
    fakes::FakeDialog& Feed() { return static_cast<fakes::FakeDialog&>(*page->FeedTab()); }
    fakes::FakeDialog& Handling() { return static_cast<fakes::FakeDialog&>(*page->HandlingTab()); }
    void Type(int id, const std::string& text) {
        Page().SetText(id, text);
        page->OnCommand(id, kEditChange);
    }
    // A command of a tab page's control, as the host hands it to the tab page.
    bool TabCommand(fakes::FakeDialog& tab, int id, int code) {
        return platform.desktop.modeless.at(tab.Window()).first->OnCommand(id, code);
    }
    // A media item's key, without the unavailable mark.
    static int KeyOf(std::int32_t data) { return static_cast<int>(static_cast<std::uint32_t>(data) & ~kItemMark); }
    void Choose(int id, int index) {
        Page().Select(id, index);
        page->OnCommand(id, kComboSelectionChange);
    }
    std::vector<std::string> Items(int id) {
        std::vector<std::string> texts;
        for (int i = 0; i < Page().ItemCount(id); ++i) texts.push_back(Page().ItemText(id, i));
        return texts;
    }
    int MediaItem(int key) {
        for (int i = 0; i < Page().ItemCount(IDC_REGISTRATION_MEDIA_LIST); ++i)
            if (KeyOf(Page().ItemData(IDC_REGISTRATION_MEDIA_LIST, i)) == key) return i;
        return -1;
    }
    // Slot 3 as the printer holds it.
    CustomPaperEntry Slot3(int mediaCode) {
        CustomPaperEntry entry;
        entry.mediaCode = mediaCode;
        entry.thickness = 10;
        entry.platenGap = 3;
        entry.paperFeed = -12;
        entry.dryingTime = 25;
        entry.paperCut = 2;
        entry.roller = 2;
        entry.paperDraw = -3;
        entry.auxMode = 1;
        return entry;
    }
    // The printer's settings reply for slot 3 ("Backlit") as Slot3 describes it: thickness 0A,
    // platen gap 3, feed bytes 59 (-12), level code 06 (-3), cut pair 01 "~" (2), roller
    // 2, drying time 09 C4 (2500 ms), three-way choice 20 (1), the media code.
    void Slot3Reply(int mediaCode) {
        char code[3];
        std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(mediaCode) & 0xFF);
        SettingsReply(WithName(WithBytes(kLevelC8Record, {{0, "03"}, {19, "03"}, {22, "59"}, {23, "59"}, {25, "06"},
                                                          {27, "01"}, {28, "7E"}, {30, "02"}, {31, "0A"}, {36, "09"},
                                                          {37, "C4"}, {41, "20"}, {44, code}}),
                               "Backlit"));
    }
    void SelectSlot3(int mediaCode) {
        Slot3Reply(mediaCode);
        Choose(IDC_REGISTRATION_SLOT_LIST, 2);
    }

    DriverSettingsLibrary driver{platform.modules, platform.spooler};
    std::optional<DriverMediaList> keeper;
    MediaTable media;
    std::optional<RegistrationPage> page;
    Handle window = 0;
};

TEST_F(RegistrationPageTest, ThicknessDecidesThePlatenGaps) {
    const std::vector<std::string> all = {Text(30131), Text(30132), Text(30133), Text(30134)};
    Page().controls[IDC_REGISTRATION_THICKNESS].edit = true;
    for (int thickness = 1; thickness <= 16; ++thickness) {
        SCOPED_TRACE(thickness);
        Type(IDC_REGISTRATION_THICKNESS, std::to_string(thickness));
        const std::ptrdiff_t present = thickness <= 2 ? 4 : thickness <= 6 ? 3 : 1;
        EXPECT_EQ(Items(IDC_REGISTRATION_PLATEN_LIST), std::vector<std::string>(all.begin(), all.begin() + present));
        EXPECT_TRUE(Page().controls[IDC_REGISTRATION_PLATEN_LIST].enabled);
        EXPECT_EQ(papers.Entry(-1).thickness, thickness);
    }
    // Out of range typing is corrected on screen; an empty thickness turns the list off
    // and leaves the setting's thickness alone.
    const struct {
        const char* typed;
        const char* shown;
        int thickness;
    } typed[] = {{"0", "1", 1}, {"25", "16", 16}, {"", "", 16}};
    for (const auto& row : typed) {
        Type(IDC_REGISTRATION_THICKNESS, row.typed);
        EXPECT_EQ(Page().GetText(IDC_REGISTRATION_THICKNESS), row.shown) << row.typed;
        const int end = static_cast<int>(std::string(row.shown).size());
        EXPECT_EQ(Page().editSelection[IDC_REGISTRATION_THICKNESS], std::make_pair(end, end)) << row.typed;
        EXPECT_EQ(Page().controls[IDC_REGISTRATION_PLATEN_LIST].enabled, *row.shown != 0) << row.typed;
        EXPECT_EQ(papers.Entry(-1).thickness, row.thickness) << row.typed;
    }
}

TEST_F(RegistrationPageTest, TabGoesThroughTheShownTabPageRightAfterItsTabControl) {
    Feed().firstTabStop = IDC_REGISTRATION_FEED_SLIDER;
    Feed().lastTabStop = IDC_REGISTRATION_DRYING_VALUE;
    DialogPage& feedPage = *platform.desktop.modeless.at(Feed().Window()).first;
    Type(IDC_REGISTRATION_THICKNESS, "3");
    Page().focus = IDC_REGISTRATION_PLATEN_LIST;
    // Each step: a Tab (or Shift+Tab) on the page or in the tab page, and where the focus
    // lands (0: it stays put on the other dialog).
    const struct {
        bool inTabPage;
        bool shift;
        int pageFocus;
        int tabFocus;
    } steps[] = {
        {false, false, IDC_REGISTRATION_TABS, 0},         {false, false, IDC_REGISTRATION_TABS, IDC_REGISTRATION_FEED_SLIDER},
        {true, true, IDC_REGISTRATION_TABS, IDC_REGISTRATION_FEED_SLIDER}, {false, false, IDC_REGISTRATION_TABS, IDC_REGISTRATION_FEED_SLIDER},
    };
    for (const auto& step : steps) {
        if (step.inTabPage) {
            EXPECT_TRUE(feedPage.OnKeyDown(kKeyTab, step.shift));
        } else {
            EXPECT_TRUE(page->OnKeyDown(kKeyTab, step.shift));
        }
        EXPECT_EQ(Page().focus, step.pageFocus);
        if (step.tabFocus) {
            EXPECT_EQ(Feed().focus, step.tabFocus);
        }
    }
    // From the tab page's last control to Save, and back.
    Feed().focus = IDC_REGISTRATION_DRYING_VALUE;
    EXPECT_TRUE(feedPage.OnKeyDown(kKeyTab, false));
    EXPECT_EQ(Page().focus, IDC_REGISTRATION_SAVE);
    Feed().focus = 0;
    EXPECT_TRUE(page->OnKeyDown(kKeyTab, true));
    EXPECT_EQ(Feed().focus, IDC_REGISTRATION_DRYING_VALUE);
    // Inside the tab page the dialog manager moves the focus.
    Feed().focus = IDC_REGISTRATION_FEED_VALUE;
    EXPECT_FALSE(feedPage.OnKeyDown(kKeyTab, false));
    // Back from the tab control: to the platen gap, or while it is off, the button before it.
    Page().focus = IDC_REGISTRATION_TABS;
    EXPECT_TRUE(page->OnKeyDown(kKeyTab, true));
    EXPECT_EQ(Page().focus, IDC_REGISTRATION_PLATEN_LIST);
    Type(IDC_REGISTRATION_THICKNESS, "");
    Page().focus = IDC_REGISTRATION_TABS;
    EXPECT_TRUE(page->OnKeyDown(kKeyTab, true));
    EXPECT_EQ(Page().focus, IDC_REGISTRATION_THICKNESS_PATTERN);
}

// The tab control shows one tab page at a time; Tab enters the one shown, and what its
// controls hold goes into the slot shown (the level at the end of a move only).
TEST_F(RegistrationPageTest, TheChosenTabPageShowsTakesTabAndStoresItsValues) {
    SelectSlot3(media.MediaCodeOf(120, -1));
    const CustomPaperEntry& shown = papers.Entry(2);
    Feed().firstTabStop = IDC_REGISTRATION_FEED_SLIDER;
    Handling().firstTabStop = IDC_REGISTRATION_CUT_LIST;
    const auto chooseTab = [&](int tab) {
        Page().Select(IDC_REGISTRATION_TABS, tab);
        EXPECT_TRUE(page->OnCommand(IDC_REGISTRATION_TABS, kTabSelectionChange));
    };
    chooseTab(1);
    EXPECT_EQ(std::make_pair(Feed().visible, Handling().visible), std::make_pair(false, true));
    Page().focus = IDC_REGISTRATION_TABS;
    EXPECT_TRUE(page->OnKeyDown(kKeyTab, false));
    EXPECT_EQ(Handling().focus, IDC_REGISTRATION_CUT_LIST);
    EXPECT_EQ(Feed().focus, 0);

    const struct {
        int list;
        int item;
        std::int32_t CustomPaperEntry::*field;
    } lists[] = {{IDC_REGISTRATION_CUT_LIST, 3, &CustomPaperEntry::paperCut},
                 {IDC_REGISTRATION_ROLLER_LIST, 0, &CustomPaperEntry::roller},
                 {IDC_REGISTRATION_AUX_LIST, 2, &CustomPaperEntry::auxMode}};
    for (const auto& row : lists) {
        SCOPED_TRACE(row.list);
        Handling().Select(row.list, row.item);
        EXPECT_TRUE(TabCommand(Handling(), row.list, kComboSelectionChange));
        EXPECT_EQ(shown.*row.field, row.item);
    }
    Handling().SetSliderPosition(IDC_REGISTRATION_LEVEL_SLIDER, 1);
    TabCommand(Handling(), IDC_REGISTRATION_LEVEL_SLIDER, kSliderMoved);
    EXPECT_EQ(shown.paperDraw, -3);
    TabCommand(Handling(), IDC_REGISTRATION_LEVEL_SLIDER, kSliderReleased);
    EXPECT_EQ(shown.paperDraw, -1);

    chooseTab(0);
    EXPECT_EQ(std::make_pair(Feed().visible, Handling().visible), std::make_pair(true, false));
    Page().focus = IDC_REGISTRATION_TABS;
    EXPECT_TRUE(page->OnKeyDown(kKeyTab, false));
    EXPECT_EQ(Feed().focus, IDC_REGISTRATION_FEED_SLIDER);
}

TEST_F(RegistrationPageTest, PlatenGapKeptWhereTheListAllowsIt) {
    // Each step: a thickness typed (or, with none, a gap chosen), then the gap selected
    // and stored.
    const struct {
        const char* thickness;
        int choose;
        int selected;
    } steps[] = {
        {"", -1, -1},   // cleared: the next thickness takes the default item
        {"4", -1, 2},   // the default item
        {"2", 3, 3},    // the operator's choice among four
        {"5", -1, 2},   // beyond the last of three: the last
        {"9", -1, 0},   // the only one
        {"2", -1, 0},   // the stored gap, not the default
        {"", -1, -1},
        {"12", -1, 0},  // no default item among one: the first
        {"", -1, -1},
        {"1", -1, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.thickness) + " " + std::to_string(step.choose));
        const int gapBefore = papers.Entry(-1).platenGap;
        Type(IDC_REGISTRATION_THICKNESS, step.thickness);
        if (step.choose >= 0) Choose(IDC_REGISTRATION_PLATEN_LIST, step.choose);
        if (step.selected < 0) {
            EXPECT_FALSE(Page().controls[IDC_REGISTRATION_PLATEN_LIST].enabled);
            EXPECT_EQ(papers.Entry(-1).platenGap, gapBefore);
            continue;
        }
        EXPECT_EQ(Page().Selection(IDC_REGISTRATION_PLATEN_LIST), step.selected);
        EXPECT_EQ(papers.Entry(-1).platenGap, step.selected + 1);
    }
}

// The platen gap's default item is chosen once per run of the program (and after the
// thickness was emptied): a run started after another one, in which the operator chose
// a gap, starts with the default item again (a flag shared across runs would keep the
// first run's choice, and make page tests depend on the ones run before them).
TEST_F(RegistrationPageTest, EachRunStartsWithTheDefaultPlatenGap) {
    // The empty slot took its media type's thickness as the page came up: the default item.
    ASSERT_LE(std::atoi(Page().GetText(IDC_REGISTRATION_THICKNESS).c_str()), 6);
    EXPECT_EQ(Page().Selection(IDC_REGISTRATION_PLATEN_LIST), 2);
    Choose(IDC_REGISTRATION_PLATEN_LIST, 0);
    Type(IDC_REGISTRATION_THICKNESS, "4");
    EXPECT_EQ(Page().Selection(IDC_REGISTRATION_PLATEN_LIST), 0);  // this run keeps the choice

    fakes::TestContext next(platform);
    next.printer.printer = test.printer.printer;
    next.context.link = &link;
    next.context.papers = &papers;
    next.context.driverSettings = &driver;
    next.context.media = &media;
    RegistrationPage again(next.context, PageInfo{PageId::Registration, IDD_REGISTRATION_PAGE, 30000, 30001, true, 3});
    const Handle againWindow = platform.desktop.CreateModeless(again, 0);
    NamesReplies();
    ASSERT_EQ(again.OnPageEvent(PageEvent::Activate), 1);
    EXPECT_EQ(Dialog(againWindow).Selection(IDC_REGISTRATION_PLATEN_LIST), 2);
    platform.desktop.DestroyWindow(againWindow);
}

TEST_F(RegistrationPageTest, RegisteredSlotShownAsThePrinterHoldsIt) {
    // A media code the table lacks, or one of a media type the driver does not offer:
    // one extra item, key 0, however often the slot is read. A gap the thickness does not
    // allow: the only one left, stored back.
    const int listed = Page().ItemCount(IDC_REGISTRATION_MEDIA_LIST);
    for (const int code : {99, media.MediaCodeOf(110, -1), 99}) {
        SCOPED_TRACE(code);
        SelectSlot3(code);
        EXPECT_EQ(Page().ItemCount(IDC_REGISTRATION_MEDIA_LIST), listed + 1);
        const int unknown = Page().Selection(IDC_REGISTRATION_MEDIA_LIST);
        ASSERT_GE(unknown, 0);
        EXPECT_EQ(Page().ItemText(IDC_REGISTRATION_MEDIA_LIST, unknown), Text(30120));
        EXPECT_EQ(KeyOf(Page().ItemData(IDC_REGISTRATION_MEDIA_LIST, unknown)), 0);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Page().GetText(IDC_REGISTRATION_THICKNESS), "10");
    EXPECT_EQ(Page().Selection(IDC_REGISTRATION_PLATEN_LIST), 0);
    EXPECT_EQ(Feed().GetText(IDC_REGISTRATION_FEED_VALUE), "-12");
    EXPECT_EQ(Feed().SliderPosition(IDC_REGISTRATION_FEED_SLIDER), -12);
    EXPECT_EQ(Feed().GetText(IDC_REGISTRATION_DRYING_VALUE), "25");
    EXPECT_EQ(Handling().Selection(IDC_REGISTRATION_CUT_LIST), 2);
    EXPECT_EQ(Handling().Selection(IDC_REGISTRATION_ROLLER_LIST), 2);
    EXPECT_EQ(Handling().Selection(IDC_REGISTRATION_AUX_LIST), 1);
    EXPECT_EQ(Handling().SliderPosition(IDC_REGISTRATION_LEVEL_SLIDER), 3);
    const CustomPaperEntry& shown = papers.Entry(2);
    EXPECT_EQ(shown.platenGap, 1);
    EXPECT_EQ(shown.mediaKey, 0);

    // A real media type: the extra item goes, the media's own thickness comes.
    Choose(IDC_REGISTRATION_MEDIA_LIST, MediaItem(120));
    EXPECT_EQ(Page().ItemCount(IDC_REGISTRATION_MEDIA_LIST), listed);
    EXPECT_EQ(MediaItem(0), -1);
    EXPECT_EQ(Page().ItemText(IDC_REGISTRATION_MEDIA_LIST, Page().Selection(IDC_REGISTRATION_MEDIA_LIST)), "Matte Paper");
    EXPECT_EQ(shown.mediaKey, 120);
    EXPECT_EQ(shown.mediaCode, media.MediaCodeOf(120, -1));
    EXPECT_EQ(Page().GetText(IDC_REGISTRATION_THICKNESS), std::to_string(shown.thickness));
    EXPECT_NE(shown.thickness, 10);
}

// A slot holding values the page does not offer is the printer's all the same: chosen
// with no message and shown as read, never clamped into the setting; registering it
// back as it stands is refused (30904) until the operator changes those values.
TEST_F(RegistrationPageTest, ValuesThePageDoesNotOfferShowAsReadAndAreNotSentBack) {
    papers.Entry(2).paperDraw = -3;
    // Slot 3: platen gap 07, feed bytes 00 00, level C8, roller 09, thickness 14 (20),
    // drying time FF FF (65535 ms).
    SettingsReply(WithBytes(kLevelC8Record,
                            {{0, "03"}, {19, "07"}, {22, "00"}, {23, "00"}, {30, "09"}, {31, "14"}, {36, "FF"}, {37, "FF"}}));
    Choose(IDC_REGISTRATION_SLOT_LIST, 2);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Page().Selection(IDC_REGISTRATION_SLOT_LIST), 2);
    EXPECT_EQ(Page().GetText(IDC_REGISTRATION_THICKNESS), "20");
    EXPECT_EQ(Items(IDC_REGISTRATION_PLATEN_LIST), std::vector<std::string>{Text(30131)});
    EXPECT_EQ(Page().Selection(IDC_REGISTRATION_PLATEN_LIST), -1);
    EXPECT_EQ(Feed().GetText(IDC_REGISTRATION_FEED_VALUE), "-101");
    EXPECT_EQ(Feed().SliderPosition(IDC_REGISTRATION_FEED_SLIDER), -70);
    EXPECT_EQ(Feed().GetText(IDC_REGISTRATION_DRYING_VALUE), "655");
    EXPECT_EQ(Feed().SliderPosition(IDC_REGISTRATION_DRYING_SLIDER), 50);
    EXPECT_EQ(Handling().Selection(IDC_REGISTRATION_ROLLER_LIST), -1);
    EXPECT_EQ(Handling().SliderPosition(IDC_REGISTRATION_LEVEL_SLIDER), 3);  // C8 kept the level
    const CustomPaperEntry& slot = papers.Entry(2);
    EXPECT_EQ(slot.thickness, 20);
    EXPECT_EQ(slot.platenGap, 7);
    EXPECT_EQ(slot.paperFeed, -101);
    EXPECT_EQ(slot.dryingTime, 655);
    EXPECT_EQ(slot.roller, 9);
    EXPECT_EQ(slot.paperDraw, -3);

    const auto save = [&] {
        platform.desktop.messages.clear();
        platform.desktop.answers = {kAnswerYes};
        platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog&) { modal.OnCommand(kIdOk, kButtonClicked); };
        page->OnCommand(IDC_REGISTRATION_SAVE, kButtonClicked);
    };
    save();
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(30902), Text(30904)}));
    EXPECT_TRUE(platform.spooler.documents.empty());

    // The operator's own values: typed text is held to the ranges again.
    Type(IDC_REGISTRATION_THICKNESS, "20");
    EXPECT_EQ(Page().GetText(IDC_REGISTRATION_THICKNESS), "16");
    EXPECT_EQ(Page().Selection(IDC_REGISTRATION_PLATEN_LIST), 0);
    Feed().SetText(IDC_REGISTRATION_FEED_VALUE, "-101");
    TabCommand(Feed(), IDC_REGISTRATION_FEED_VALUE, kEditChange);
    Feed().SetText(IDC_REGISTRATION_DRYING_VALUE, "5");
    TabCommand(Feed(), IDC_REGISTRATION_DRYING_VALUE, kEditChange);
    Handling().Select(IDC_REGISTRATION_ROLLER_LIST, 1);
    TabCommand(Handling(), IDC_REGISTRATION_ROLLER_LIST, kComboSelectionChange);
    EXPECT_EQ(Feed().GetText(IDC_REGISTRATION_FEED_VALUE), "-70");
    save();
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(30902), Text(30903)}));
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    const Bytes& record = platform.spooler.documents[0].bytes;
    EXPECT_EQ(record[15 + 9 + 19], 1);          // platen gap
    EXPECT_EQ(record[15 + 9 + 22], 101 - 70);   // paper feed
    EXPECT_EQ(record[15 + 9 + 30], 1);          // roller
    EXPECT_EQ(record[15 + 9 + 31], 16);         // thickness
    EXPECT_EQ(record[15 + 9 + 25], 0x06);       // level -3
}

TEST_F(RegistrationPageTest, AnEmptySlotStartsFromTheValuesOnScreen) {
    SelectSlot3(media.MediaCodeOf(120, -1));
    Choose(IDC_REGISTRATION_SLOT_LIST, 5);
    const CustomPaperEntry& empty = papers.Entry(5);
    EXPECT_EQ(papers.currentSlot, 5);
    EXPECT_EQ(empty.registered, 0);
    EXPECT_EQ(empty.mediaKey, 120);
    EXPECT_EQ(empty.mediaCode, media.MediaCodeOf(120, -1));
    CustomPaperEntry expected = Slot3(empty.mediaCode);
    expected.platenGap = 1;  // as shown for thickness 10
    EXPECT_EQ(empty.thickness, expected.thickness);
    EXPECT_EQ(empty.platenGap, expected.platenGap);
    EXPECT_EQ(empty.paperFeed, expected.paperFeed);
    EXPECT_EQ(empty.dryingTime, expected.dryingTime);
    EXPECT_EQ(empty.paperCut, expected.paperCut);
    EXPECT_EQ(empty.roller, expected.roller);
    EXPECT_EQ(empty.paperDraw, expected.paperDraw);
    EXPECT_EQ(empty.auxMode, expected.auxMode);
    // Editing it changes it, not the registered slot.
    Type(IDC_REGISTRATION_THICKNESS, "3");
    EXPECT_EQ(empty.thickness, 3);
    EXPECT_EQ(papers.Entry(2).thickness, 10);
}

// Slot 6 holds a setting the printer does not send: the slot shown before stays chosen,
// and Save offers and registers it with the values on screen.
TEST_F(RegistrationPageTest, AnUnreadableSlotLeavesTheShownSlotChosen) {
    SelectSlot3(media.MediaCodeOf(120, -1));
    papers.Entry(5).registered = 1;
    papers.Entry(5).name = "Other";
    Choose(IDC_REGISTRATION_SLOT_LIST, 5);  // no reply
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(30901)});
    EXPECT_EQ(Page().Selection(IDC_REGISTRATION_SLOT_LIST), 2);
    EXPECT_EQ(papers.currentSlot, 2);
    EXPECT_EQ(Page().GetText(IDC_REGISTRATION_THICKNESS), "10");
    EXPECT_TRUE(Page().controls[IDC_REGISTRATION_SAVE].enabled);

    platform.desktop.messages.clear();
    platform.desktop.answers = {kAnswerYes};
    platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog& on) {
        EXPECT_EQ(on.Selection(IDC_DESTINATION_SLOT), 2);
        EXPECT_EQ(on.GetText(IDC_DESTINATION_NAME), "Backlit");
        modal.OnCommand(kIdOk, kButtonClicked);
    };
    page->OnCommand(IDC_REGISTRATION_SAVE, kButtonClicked);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(30902), Text(30903)}));
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    const Bytes& record = platform.spooler.documents[0].bytes;
    EXPECT_EQ(record[15 + 9], 3);            // the slot
    EXPECT_EQ(record[15 + 9 + 31], 10);      // its thickness as shown
    EXPECT_EQ(record[15 + 9 + 22], 101 - 12);  // its paper feed as shown
}

// Before any slot could be shown there is nothing to register or to print samples of.
TEST_F(RegistrationPageTest, NothingToActOnBeforeASlotShows) {
    RegistrationPage other(test.context, PageInfo{PageId::Registration, IDD_REGISTRATION_PAGE, 30000, 30001, true, 3});
    const Handle otherWindow = platform.desktop.CreateModeless(other, 0);
    fakes::FakeDialog& shown = Dialog(otherWindow);
    papers.currentSlot = 2;
    NamesReplies();  // and no details of slot 3
    EXPECT_EQ(other.OnPageEvent(PageEvent::Activate), 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(30901)});
    EXPECT_EQ(shown.Selection(IDC_REGISTRATION_SLOT_LIST), -1);
    EXPECT_FALSE(shown.controls[IDC_REGISTRATION_SAVE].enabled);
    EXPECT_FALSE(shown.controls[IDC_REGISTRATION_MEDIA_DETAIL].enabled);
    // The slot read after all: it shows and can be saved.
    Slot3Reply(media.MediaCodeOf(120, -1));
    shown.Select(IDC_REGISTRATION_SLOT_LIST, 2);
    other.OnCommand(IDC_REGISTRATION_SLOT_LIST, kComboSelectionChange);
    EXPECT_EQ(shown.Selection(IDC_REGISTRATION_SLOT_LIST), 2);
    EXPECT_TRUE(shown.controls[IDC_REGISTRATION_SAVE].enabled);
    EXPECT_TRUE(shown.controls[IDC_REGISTRATION_MEDIA_DETAIL].enabled);
    platform.desktop.DestroyWindow(otherWindow);
}

// The paper feed sample needs a media type: the stand-in for one the table lacks, or
// none, says so (30900); the button is enabled only for a media type the quality class
// allows.
TEST_F(RegistrationPageTest, PaperFeedDetailNeedsAMediaTypeItCanPrint) {
    const auto press = [&] {
        platform.desktop.messages.clear();
        const std::size_t runs = platform.desktop.modalRuns.size();
        TabCommand(Feed(), IDC_REGISTRATION_FEED_DETAIL, kButtonClicked);
        return platform.desktop.modalRuns.size() > runs;
    };
    const auto enabled = [&] { return Feed().controls[IDC_REGISTRATION_FEED_DETAIL].enabled; };
    SelectSlot3(99);  // a media code the table lacks
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(press());
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(30900)});

    Choose(IDC_REGISTRATION_MEDIA_LIST, MediaItem(122));
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(press());
    EXPECT_TRUE(Messages().empty());

    // The page setup chooses a class 2 quality: Fine Art Paper is ruled out, and the
    // button with it.
    fakes::DriverState().printers["LX9"].qualityWord = 7;
    page->OnPageEvent(PageEvent::PrintSettingsChanged);
    EXPECT_FALSE(enabled());
    Choose(IDC_REGISTRATION_MEDIA_LIST, MediaItem(120));
    EXPECT_TRUE(enabled());

    Choose(IDC_REGISTRATION_MEDIA_LIST, -1);
    EXPECT_FALSE(enabled());
    EXPECT_FALSE(press());
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(30900)});
}

// An empty thickness is never registered as 0 (which no reply is read back with): a slot
// taking the values on screen keeps the last thickness.
// An empty slot taken while the thickness is empty takes thickness 0, which is not
// registered (30904): no page offers it.
TEST_F(RegistrationPageTest, AnEmptyThicknessIsZeroAndNotRegistered) {
    Type(IDC_REGISTRATION_THICKNESS, "7");
    Type(IDC_REGISTRATION_THICKNESS, "");
    Choose(IDC_REGISTRATION_SLOT_LIST, 5);
    EXPECT_EQ(papers.currentSlot, 5);
    EXPECT_EQ(papers.Entry(5).thickness, 0);
    platform.desktop.whileModal = [&](DialogPage& modal, fakes::FakeDialog& on) {
        on.SetText(IDC_DESTINATION_NAME, "Roll");
        modal.OnCommand(kIdOk, kButtonClicked);
    };
    page->OnCommand(IDC_REGISTRATION_SAVE, kButtonClicked);
    EXPECT_TRUE(platform.spooler.documents.empty());
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(30904)});
}

TEST_F(RegistrationPageTest, ReviewSequence) {
    test.context.launchMode = LaunchMode::UiReview;
    printer.statusResult = -5;
    EXPECT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
    std::vector<std::string> expected;
    for (const int id : {30901, 30900, 30902, 30903, 30904, 50950, 50951, 50952, 50953, 50954, 30905})
        expected.push_back(Text(id));
    EXPECT_EQ(Messages(), expected);
}

TEST_F(RegistrationPageTest, ThicknessPatternOnlyReportsWhatWasSpooled) {
    const Bytes pattern = {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 0x52, 0x45, 0x4D, 0x4F, 0x54, 0x45, 0x31,
                           'S',  'S',  0x02, 0x00, 0x00, 0x03, 0x1B, 0x00, 0x00, 0x00, 0x0D, 0x0A, 0x0C, 0x1B, 0x40};
    const struct {
        const char* name;
        unsigned char state;
        bool spoolFails;
        std::size_t documents;
        std::vector<std::pair<int, MessageIcon>> messages;
    } cases[] = {
        {"ready", 4, false, 1, {{30905, MessageIcon::Information}}},
        {"spool fails", 4, true, 0, {}},
        {"busy", 2, false, 0, {{901, MessageIcon::Warning}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.desktop.messages.clear();
        platform.spooler.documents.clear();
        platform.spooler.failStartDocument = c.spoolFails;
        printer.status = [state = c.state] { return fakes::StatusReply({fakes::StateRecord(state)}); };
        const std::uint64_t pressed = platform.clock.now;
        page->OnCommand(IDC_REGISTRATION_THICKNESS_PATTERN, kButtonClicked);
        std::size_t complete = 0;
        for (const auto& document : platform.spooler.documents) complete += document.ended ? 1 : 0;
        EXPECT_EQ(complete, c.documents);
        if (c.documents) {
            EXPECT_EQ(platform.spooler.documents[0].bytes, pattern);
            EXPECT_GE(platform.clock.now - pressed, RegistrationPage::kPatternPauseMs);
        }
        std::vector<std::pair<int, MessageIcon>> shown;
        for (const auto& message : platform.desktop.messages)
            for (const int id : {30905, 901})
                if (message.text == Text(id)) shown.push_back({id, message.icon});
        EXPECT_EQ(shown.size(), platform.desktop.messages.size());
        EXPECT_EQ(shown, c.messages);
    }
}

}  // namespace
}  // namespace trelwick
