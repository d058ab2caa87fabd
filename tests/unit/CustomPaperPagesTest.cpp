// The custom paper call and registration pages over a scripted printer.
#include <gtest/gtest.h>

#include <cstdio>

#include "custompaper/CallPage.h"
#include "custompaper/RegistrationPage.h"
#include "resources/DestinationDialogIds.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "paper/CustomPaperSet.h"
#include "resources/CallPageIds.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;

// Writes each byte as two upper-case hex digits, so {0x0A, 0xFF} gives "0AFF"; the three-byte
// buffer holds the two digits and the terminating NUL.
std::string Hex(const unsigned char* bytes, std::size_t count) {
    std::string text;
    char pair[3];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// Builds one 34-byte name record as hex: byte 0 is the flag, bytes 1 to 3 stay zero, and bytes 4
// to 33 hold the name. The result is always 68 hex digits.
std::string NameRecord(int flag, const std::string& name) {
    Bytes record(34, 0);
    record[0] = static_cast<unsigned char>(flag);
    // Names shorter than 30 bytes are padded with blanks and longer ones are cut at 30, so
    // "Backlit" is followed by 23 blanks.
    for (std::size_t i = 0; i < 30; ++i) record[4 + i] = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
    return Hex(record.data(), record.size());
}

// Records each page the tested page asks for, so the test can check where Edit leads.
struct Navigator final : PageNavigator {
    void ShowPage(PageId page) override { shown.push_back(page); }
    std::vector<PageId> shown;
};

class CustomPaperPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.InstallSettings();
        // The fake link talks to `printer`, so replies queued on `printer` answer the link's
        // exchanges.
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
        test.printer.printer = "LX9";
        test.context.link = &link;
        test.context.papers = &papers;
        platform.spooler.printers = {{"LX9", "ZELKA Calder LX9", "LX9USB:"}};
    }
    // Every queued reply starts with the nine-byte "@BDC PS\r\n" marker, and its length counts
    // that marker. The queue is read in order, so replies must be queued in the order the page's
    // exchanges ask for them.
    void Reply(const std::string& text) {
        Bytes bytes = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n'};
        bytes.insert(bytes.end(), text.begin(), text.end());
        printer.receives.push_back({static_cast<std::int32_t>(bytes.size()), bytes});
    }
    // Slot 3 registered as "Backlit", the others empty.
    void NamesReplies() {
        // The names come in four groups of three, three and three records, then one record,
        // covering ten slots. Record index 2 of the first group is slot index 2, which the list
        // shows third.
        Reply("EX:0000001D" + NameRecord(0, "") + NameRecord(0, "") + NameRecord(1, "Backlit") + ";");
        for (int group = 0; group < 2; ++group)
            Reply("EX:0000001D" + NameRecord(0, "") + NameRecord(0, "") + NameRecord(0, "") + ";");
        // The last group carries a single record, giving 3 + 3 + 3 + 1 = 10 slots.
        Reply("EX:0000001D" + NameRecord(0, "") + ";");
    }
    void SettingsReply(const CustomPaperEntry& entry) {
        // The settings reply mirrors the registration command for slot index 2.
        const auto command = BuildRegistrationCommand(2, "Backlit", entry);
        // Skips the command's nine-byte head and hex-encodes the 98 record bytes that follow it.
        Reply("EX:0000001B" + Hex(command.data() + 9, 98) + ";");
    }
    // Throws if no modeless dialog exists for `window`, so a failed create stops the test at once.
    fakes::FakeDialog& Dialog(Handle window) { return *platform.desktop.modeless.at(window).second; }
    std::string Text(int id) { return test.catalog.GetText(id); }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& message : platform.desktop.messages) texts.push_back(message.text);
        return texts;
    }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    fakes::TestContext test{platform};
    CustomPaperSet papers;
    Navigator navigator;
    const PageInfo callInfo{PageId::PaperCall, IDD_PAPER_CALL_PAGE, 40000, 40001, false};
};

TEST_F(CustomPaperPagesTest, CallPageShowsTheSlotReadFromThePrinterAndCallsIt) {
    CallPage page(test.context, callInfo, navigator);
    const Handle window = platform.desktop.CreateModeless(page, 0);
    fakes::FakeDialog& dialog = Dialog(window);
    // The list holds one standard-setting item followed by the ten slots.
    EXPECT_EQ(dialog.ItemCount(IDC_CALL_SLOT_LIST), 11);
    EXPECT_FALSE(dialog.controls[IDC_CALL_EDIT].enabled);  // the standard setting

    // Slot index 2 is preselected, and the page's read is expected to select it.
    papers.currentSlot = 2;
    NamesReplies();
    CustomPaperEntry entry;
    entry.thickness = 5;
    entry.platenGap = 3;
    entry.paperDraw = -2;
    entry.roller = 1;
    entry.paperFeed = -12;
    entry.dryingTime = 25;
    entry.paperCut = 1;
    entry.auxMode = 2;
    SettingsReply(entry);
    // The page message runs the queued exchanges: first the four names replies, then the settings
    // reply.
    EXPECT_EQ(page.OnPageMessage(0x500), 1);
    EXPECT_TRUE(Messages().empty());
    // The list index is the slot index plus one, because item 0 is the standard setting.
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
    // The command starts 15 bytes into the spooled document, and its byte 9 holds the setting to
    // call, here slot index 2 plus one.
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
    // Answering No must spool nothing, so the count stays at one.
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    EXPECT_EQ(platform.spooler.documents.size(), 1u);
    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    ASSERT_EQ(platform.spooler.documents.size(), 2u);
    // The standard setting is called as setting 0.
    EXPECT_EQ(platform.spooler.documents[1].bytes[15 + 9], 0);
    EXPECT_EQ(Messages().back(), Text(40903));

    page.OnCommand(IDC_CALL_EDIT, kButtonClicked);
    EXPECT_EQ(navigator.shown, (std::vector<PageId>{PageId::PaperRegister}));
    platform.desktop.DestroyWindow(window);
}

TEST_F(CustomPaperPagesTest, CallPageShowsNoInventedValues) {
    CallPage page(test.context, callInfo, navigator);
    const Handle window = platform.desktop.CreateModeless(page, 0);
    fakes::FakeDialog& dialog = Dialog(window);
    papers.currentSlot = 2;
    NamesReplies();
    // The names replies are complete but the settings reply is cut short. The page stays usable
    // (result 1) yet shows no values.
    Reply("EX:0000001B0303;");  // a settings reply far too short
    EXPECT_EQ(page.OnPageMessage(0x500), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40900)}));
    EXPECT_EQ(dialog.GetText(IDC_CALL_THICKNESS), "");

    // Names that cannot be read: the page cannot be used.
    platform.desktop.messages.clear();
    // The first names group needs three records and this reply has one, so the names read fails
    // and the page message returns 0.
    Reply("EX:0000001D" + NameRecord(0, "") + ";");
    EXPECT_EQ(page.OnPageMessage(0x500), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(40900)}));

    // A busy printer: nothing is called.
    platform.desktop.messages.clear();
    // A status naming state 2 counts as busy here. Call is refused with message 901 even though
    // Yes is queued.
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(2)}); };
    platform.desktop.answers = {kAnswerYes};
    page.OnCommand(IDC_CALL_BUTTON, kButtonClicked);
    EXPECT_TRUE(platform.spooler.documents.empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{Text(901)}));
    platform.desktop.DestroyWindow(window);
}

TEST_F(CustomPaperPagesTest, DestinationRegistersWholeOrNotAtAll) {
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
        // This runs inside RunModal while the dialog is shown. Pressing OK with a name must not
        // end the dialog when the printer is not ready.
        platform.desktop.whileModal = [&](DialogPage& page, fakes::FakeDialog& dialog) {
            dialog.SetText(IDC_DEST_NAME, "Backlit");
            page.OnCommand(kIdOk, kButtonClicked);
            EXPECT_FALSE(dialog.ended);
        };
        platform.desktop.RunModal(destination, 0);
        EXPECT_TRUE(platform.spooler.documents.empty());
        EXPECT_EQ(Messages().back(), Text(901));
    }
    // Clears the failing status result and reports state 4, which this test treats as ready.
    printer.statusResult = 0;
    printer.status = [] { return fakes::StatusReply({fakes::StateRecord(4)}); };
    DestinationDialog destination(test.context, entry);
    platform.desktop.whileModal = [&](DialogPage& page, fakes::FakeDialog& dialog) {
        // The destination slot starts at papers.currentSlot.
        EXPECT_EQ(dialog.Selection(IDC_DEST_SLOT), 2);
        EXPECT_FALSE(dialog.controls[kIdOk].enabled);  // no name yet
        // The trailing blanks are kept and sent as typed. OK is enabled only after the edit-change
        // notification.
        dialog.SetText(IDC_DEST_NAME, "Backlit  ");
        page.OnCommand(IDC_DEST_NAME, kEditChange);
        EXPECT_TRUE(dialog.controls[kIdOk].enabled);
        page.OnCommand(kIdOk, kButtonClicked);
    };
    EXPECT_EQ(platform.desktop.RunModal(destination, 0), kIdOk);
    EXPECT_EQ(destination.ChosenSlot(), 2);
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    // The 107 bytes from offset 15 must equal the whole registration command for slot index 2 with
    // the name as typed.
    const auto command = BuildRegistrationCommand(2, "Backlit  ", entry);
    EXPECT_EQ(Bytes(platform.spooler.documents[0].bytes.begin() + 15, platform.spooler.documents[0].bytes.begin() + 122),
              Bytes(command.begin(), command.end()));
    EXPECT_EQ(Messages().back(), Text(30903));
}

}  // namespace
}  // namespace trelwick
