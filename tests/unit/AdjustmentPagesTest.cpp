// The automatic adjustment page and the two manual alignment pages on the fakes: a
// scripted printer behind the link library, a driver with a few media types, the
// installed media table, and virtual time.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/TextCatalog.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "fakes/FakeDriverModule.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/TestContext.h"
#include "link/LinkLibrary.h"
#include "maintenance/AlignmentPage.h"
#include "maintenance/AutoAdjustmentPage.h"
#include "paper/MediaTable.h"
#include "resources/AlignmentPageIds.h"
#include "resources/AutoAdjustmentPageIds.h"
#include "resources/ProgressDialogIds.h"
#include "ui/InkLabelList.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using fakes::DriverState;
using fakes::StateRecord;
using fakes::StatusReply;

// Listed by the fake spooler, used as the key of the driver's fake state, and quoted by RawLine.
constexpr const char* kPrinter = "Calder LX9 Adjust";

// Every stream the pages spool starts with kEnter; adjustment, nozzle-check and print streams end
// with kExit then kEndOfJob, while save and leave streams end at kExit. Their 15, 4 and 5 bytes
// make up the totals below, e.g. 15 + 6 + 4 + 5 = 30 for the nozzle check.
const Bytes kEnter = {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 0x52, 0x45, 0x4D, 0x4F, 0x54, 0x45, 0x31};
const Bytes kExit = {0x1B, 0x00, 0x00, 0x00};
const Bytes kEndOfJob = {0x0D, 0x0A, 0x0C, 0x1B, 0x40};

// Concatenates the parts in order; no parts gives an empty vector.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
// The byte after the two letters counts the bytes that follow and the next is 0; the value is the
// last byte, so DA(0x10, 0x27, 1) ends 0x10, 0x27, 1.
Bytes PH(int v) { return {'P', 'H', 2, 0, 0, static_cast<unsigned char>(v)}; }
Bytes SN(int v) { return {'S', 'N', 3, 0, 0, 1, static_cast<unsigned char>(v)}; }
Bytes DT(unsigned char direction, unsigned char pattern) { return {'D', 'T', 3, 0, 0, direction, pattern}; }
Bytes DA(unsigned char direction, int head, int value) {
    return {'D', 'A', 4, 0, 0, direction, static_cast<unsigned char>(head), static_cast<unsigned char>(value)};
}
// Builds a reply with the header line the replies in AdjustmentQueryTest start with.
Bytes Reply(const std::string& text) {
    Bytes bytes = {'@', 'B', 'D', 'C', ' ', 'P', 'S', '\r', '\n'};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}
// The program's log line for a raw document of that size that the spooler took.
std::string RawLine(std::size_t size) {
    return "raw document to \"" + std::string(kPrinter) + "\": " + std::to_string(size) + " bytes, spooled";
}
// The printer's reply to the media query, with its own gap (0 to 4) at its place.
std::string MediaReply(const std::string& gapHex) { return "EX:0000001B" + std::string(38, '0') + gapHex + "0000;"; }

// One application's worth of objects for a page: texts, link, driver, media table.
class AdjustmentPagesTest : public ::testing::Test {
protected:
    // The printer entry, the driver's media, the driver path and the settings module are set
    // before driver.Load; the media cache is reset only after the media list is filled.
    void SetUp() override {
        platform.InstallSettings();
        platform.spooler.printers = {{kPrinter, "ZELKA Calder LX9", "LX9USB:"}};
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
        fakes::ResetDriverState();
        Driver().media = {{101, "Plain Paper"}, {122, "Fine Art Paper"}, {140, "Clear Film"},
                          {130, "Canvas Matte"}, {999, "Unknown Media"}};
        platform.spooler.driverPaths[kPrinter] = "C:\\drivers\\3\\wineps.drv";
        // The settings module sits in the folder of the driver path the spooler reports.
        platform.modules.modules["C:\\drivers\\3\\QSSET32.DLL"] = fakes::DriverModule();
        ASSERT_TRUE(driver.Load(kPrinter));
        // The media cache is the process's: start it afresh, and hold it as the
        // application does.
        { DriverMediaList reset(&driver, "(reset)", ""); }
        keeper.emplace(nullptr, "", "");
        // Read from the settings folder InstallSettings filled; the fixture stops if the table is
        // not valid.
        media.Load(platform.files, test.catalog.SettingsFolder());
        ASSERT_TRUE(media.IsValid());
        ASSERT_TRUE(labels.Create());

        // Pages get the fixture's link, driver, media table and labels through this context; tests
        // check the main window is enabled again after a wait.
        test.printer.printer = kPrinter;
        test.printer.port = "LX9USB:";
        test.context.link = &link;
        test.context.driverSettings = &driver;
        test.context.media = &media;
        test.context.inkLabels = &labels;
        test.context.mainWindow = mainDialog.Window();
        // Each pump dispatch now runs OnDispatch, so limits and Cancel act while a page waits.
        platform.pump.onDispatch = [this] { OnDispatch(); };
    }
    // The printer's entry is created on first use and reset with the shared driver state in SetUp.
    fakes::FakeDriverPrinter& Driver() { return DriverState().printers[kPrinter]; }

    // The window system while the program pumps: the wait dialog's time limit fires
    // when due, and the operator may press Cancel.
    void OnDispatch() {
        std::vector<DialogPage*> cancel;
        for (auto& [window, entry] : platform.desktop.modeless) {
            DialogPage* page = entry.first;
            fakes::FakeDialog& dialog = *entry.second;
            // Only progress dialogs that set timer 101 are treated as waits.
            if (page->TemplateId() != IDD_PROGRESS || !dialog.timers.count(101)) continue;
            // The first dispatch that sees a wait starts its clock and records it once in waits.
            if (!waitSeen.count(window)) {
                waitSeen[window] = platform.clock.now;
                waits.push_back({dialog.caption, dialog.timers[101], dialog.controls[kIdCancel].shown});
            }
            // Fires on every dispatch once due: limit 240000 first seen at now = 5000 fires from
            // now = 245000.
            if (platform.clock.now - waitSeen[window] >= dialog.timers[101]) page->OnTimer(101);
            // Zero leaves Cancel unpressed.
            if (cancelAfterMs && platform.clock.now - waitSeen[window] >= cancelAfterMs) cancel.push_back(page);
        }
        // Pressed after the loop, so a dialog closing on Cancel does not change desktop.modeless
        // while it is iterated.
        for (DialogPage* page : cancel) page->OnCommand(kIdCancel, 0);
    }

    std::string Text(int id) const { return test.catalog.GetText(id); }
    std::vector<std::pair<std::string, MessageIcon>> Messages() const {
        std::vector<std::pair<std::string, MessageIcon>> shown;
        for (const auto& m : platform.desktop.messages) shown.push_back({m.text, m.icon});
        return shown;
    }
    std::vector<std::pair<std::string, MessageIcon>> Expect(std::initializer_list<std::pair<int, MessageIcon>> ids) const {
        std::vector<std::pair<std::string, MessageIcon>> texts;
        for (const auto& [id, icon] : ids) texts.push_back({Text(id), icon});
        return texts;
    }
    // Added to the fake printer's receives with its full size as the result.
    void Answer(const std::string& text) {
        const Bytes reply = Reply(text);
        printer.receives.push_back({static_cast<std::int32_t>(reply.size()), reply});
    }
    // Ready until a job went out, then as the script says.
    void AfterTheJob(std::function<unsigned char()> state) {
        // State 4, ready, until the spooler holds a document; then the script's state, asked anew
        // on each status call.
        printer.status = [this, state] {
            return StatusReply({StateRecord(platform.spooler.documents.empty() ? 4 : state())});
        };
    }
    // Item data rather than texts, so tests compare the gap values offered.
    std::vector<int> GapData(fakes::FakeDialog& dialog) {
        std::vector<int> data;
        for (const auto& item : dialog.items[IDC_PLATEN_GAP]) data.push_back(item.data);
        return data;
    }
    // The fake control does not notify the page itself, so Type, Choose and Check send what the
    // real control would.
    void Type(FunctionPage& page, fakes::FakeDialog& dialog, int id, const std::string& text) {
        dialog.SetText(id, text);
        page.OnCommand(id, kEditChange);
    }
    void Choose(FunctionPage& page, fakes::FakeDialog& dialog, int id, int index) {
        dialog.Select(id, index);
        page.OnCommand(id, kComboSelectionChange);
    }
    // A new window for the next page: nothing typed or checked yet.
    void FreshDialog() {
        pageDialog.controls.clear();
        pageDialog.items.clear();
        pageDialog.selection.clear();
    }
    void Check(FunctionPage& page, fakes::FakeDialog& dialog, int id, bool on = true) {
        dialog.SetChecked(id, on);
        page.OnCommand(id, kButtonClicked);
    }

    // A wait dialog's caption, limit and Cancel visibility when OnDispatch first saw it.
    struct ShownWait {
        std::string caption;
        std::uint32_t limitMs;
        bool cancellable;
    };

    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    DriverSettingsLibrary driver{platform.modules, platform.spooler};
    std::optional<DriverMediaList> keeper;
    MediaTable media;
    InkLabelList labels{platform.desktop};
    fakes::FakeDialog mainDialog{platform.desktop, 77};
    fakes::FakeDialog pageDialog{platform.desktop, 300};
    // First-seen virtual time of each wait dialog, keyed by its window.
    std::map<Handle, std::uint64_t> waitSeen;
    std::vector<ShownWait> waits;
    std::uint64_t cancelAfterMs = 0;
};

// ---- Automatic adjustment

class AutoAdjustmentPageTest : public AdjustmentPagesTest {
protected:
    // launchMode is set before the page exists; emplace destroys the previous page, and Activate
    // must answer 1.
    void Open(LaunchMode mode = LaunchMode::Normal) {
        test.context.launchMode = mode;
        FreshDialog();
        page.emplace(test.context, PageInfo{PageId::AutoAdjust, IDD_AUTO_ADJUST_PAGE, 10000, 10001, true, 1});
        page->OnInit(pageDialog);
        ASSERT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
    }
    std::optional<AutoAdjustmentPage> page;
};

// Item 0 is the no-media entry with data 0 and text 10140; the driver's 999 entry is not listed,
// leaving five items. kItemMark in bit 31 makes marked data negative as int32.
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
        // Each case sets the quality word, then resets the media cache so the page builds its list
        // and marks from that class.
        Driver().qualityWord = c.qualityWord;
        { DriverMediaList reset(&driver, "(reset)", ""); }
        Open();
        std::vector<std::int32_t> data;
        for (const auto& item : pageDialog.items[IDC_MEDIA_TYPE]) data.push_back(item.data);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(pageDialog.items[IDC_MEDIA_TYPE][0].text, Text(10140));
        EXPECT_EQ(pageDialog.items[IDC_MEDIA_TYPE][1].text, "Plain Paper");
        EXPECT_EQ(pageDialog.selection[IDC_MEDIA_TYPE], 0);
        // Opening shows a 60 s wait without Cancel, captioned with text 80000.
        ASSERT_FALSE(waits.empty());
        EXPECT_EQ(waits[0].caption, Text(80000));
        EXPECT_EQ(waits[0].limitMs, 60000u);
        EXPECT_FALSE(waits[0].cancellable);
        // OnDestroy and clearing waits keep one case's wait out of the next case.
        page->OnDestroy();
        waits.clear();
    }
}

// On PrintSettingsChanged the marks change in place: item 2 (122) loses its mark under class 1,
// item 3 (140) keeps it, and the list stays at five items.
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

// Thickness 7 or more offers gap 4 only, 3 to 6 offers 4, 3 and 2, and 1 or 2 adds 1; a chosen
// media type puts 0, the printer's own gap, in front. Typing is clamped to 1 to 16 with non-digits
// dropped: "0" shows 1, "25" shows 16, "1a2" shows 12.
TEST_F(AutoAdjustmentPageTest, PlatenGapsByThickness) {
    Open();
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
        // Each case starts from item 0, no media type, so the thickness field takes typing.
        Choose(*page, pageDialog, IDC_MEDIA_TYPE, 0);
        Type(*page, pageDialog, IDC_THICKNESS, c.typed);
        EXPECT_EQ(pageDialog.GetText(IDC_THICKNESS), c.shown);
        // When the text was corrected the caret sits at the end of the shown text, e.g. (2, 2)
        // after "25" became "16".
        if (std::string(c.typed) != c.shown) {  // corrected: the caret after the text, where typing goes on
            const int end = static_cast<int>(std::string(c.shown).size());
            EXPECT_EQ(pageDialog.editSelection[IDC_THICKNESS], std::make_pair(end, end));
        }
        EXPECT_EQ(GapData(pageDialog), c.noMedia);
        EXPECT_TRUE(pageDialog.controls[IDC_PLATEN_GAP].enabled);
        // The fake still takes text in the read-only field, so the same thickness rules are
        // checked with the media's 0 in front.
        Choose(*page, pageDialog, IDC_MEDIA_TYPE, 1);  // Plain Paper: its thickness 1 comes in
        EXPECT_TRUE(pageDialog.controls[IDC_THICKNESS].readOnly);
        Type(*page, pageDialog, IDC_THICKNESS, c.typed);
        EXPECT_EQ(GapData(pageDialog), c.withMedia);
    }
    // Back at item 0 the field is emptied and editable again, and without a thickness the gap list
    // is disabled; letters alone leave the field empty.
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
    // With no media type and the first thickness, the standard gap, item data 2, is chosen.
    EXPECT_EQ(pageDialog.ItemData(IDC_PLATEN_GAP, pageDialog.selection[IDC_PLATEN_GAP]), 2);
    // ...then the operator's choice stays, lowered to the last item when it is gone.
    pageDialog.Select(IDC_PLATEN_GAP, 1);
    // "4" offers 4, 3, 2, so index 1 still exists and stays.
    Type(*page, pageDialog, IDC_THICKNESS, "4");
    EXPECT_EQ(pageDialog.selection[IDC_PLATEN_GAP], 1);
    pageDialog.Select(IDC_PLATEN_GAP, 2);
    // "9" offers only gap 4, so the chosen index 2 drops to 0, the last item.
    Type(*page, pageDialog, IDC_THICKNESS, "9");
    EXPECT_EQ(pageDialog.selection[IDC_PLATEN_GAP], 0);
    // A media type brings its thickness and the printer's own gap.
    Choose(*page, pageDialog, IDC_MEDIA_TYPE, 2);  // Fine Art Paper, default thickness 5
    EXPECT_EQ(pageDialog.GetText(IDC_THICKNESS), "5");
    EXPECT_EQ(pageDialog.selection[IDC_PLATEN_GAP], 0);
    EXPECT_EQ(pageDialog.items[IDC_PLATEN_GAP][0].text, Text(10150));
    EXPECT_EQ(DriverState().LastSet(70)->record.at(4), 122);  // the driver was told the media
}

// With class 2 (quality word 7) each start button needs a thickness, one of its own direction's
// boxes and a media type that is neither class-2 restricted nor excluded; nozzle-check start stays
// enabled. Cases run in order on one page, so each sets both boxes.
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
        // A null thickness keeps what the chosen media type brings.
        if (c.thickness) Type(*page, pageDialog, IDC_THICKNESS, c.thickness);
        Check(*page, pageDialog, IDC_BI_AUTO_PATTERN1, c.bi1);
        Check(*page, pageDialog, IDC_UNI_AUTO_PATTERN3, c.uni3);
        EXPECT_EQ(pageDialog.controls[IDC_BI_AUTO_START].enabled, c.biEnabled);
        EXPECT_EQ(pageDialog.controls[IDC_UNI_AUTO_START].enabled, c.uniEnabled);
        EXPECT_TRUE(pageDialog.controls[IDC_AUTO_NOZZLE_START].enabled);
    }
}

// Two boxes give one DT record per pattern and a limit written as a sum of two terms; all four
// boxes give a single DT with pattern 0 and a limit of their own. DT's direction byte is 0x10 for
// uni and 0 for bi.
TEST_F(AutoAdjustmentPageTest, ExactStreamsAndTimeLimits) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> boxes;
        Bytes patterns;
        std::uint32_t limitMs;
        int waitText;
    } cases[] = {
        {"uni #1 and #3", IDC_UNI_AUTO_START, {IDC_UNI_AUTO_PATTERN1, IDC_UNI_AUTO_PATTERN3},
         Join({DT(0x10, 1), DT(0x10, 3)}), 270000 + 250000, 10110},
        {"uni, all four", IDC_UNI_AUTO_START,
         {IDC_UNI_AUTO_PATTERN1, IDC_UNI_AUTO_PATTERN2, IDC_UNI_AUTO_PATTERN3, IDC_UNI_AUTO_PATTERN4}, DT(0x10, 0),
         840000, 10110},
        {"bi #2 and #4", IDC_BI_AUTO_START, {IDC_BI_AUTO_PATTERN2, IDC_BI_AUTO_PATTERN4},
         Join({DT(0, 2), DT(0, 4)}), 330000 + 300000, 10120},
        {"bi, all four", IDC_BI_AUTO_START,
         {IDC_BI_AUTO_PATTERN1, IDC_BI_AUTO_PATTERN2, IDC_BI_AUTO_PATTERN3, IDC_BI_AUTO_PATTERN4}, DT(0, 0), 1080000,
         10120},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All eight boxes are cleared first, since the previous case's boxes stay checked on the
        // same page.
        for (int box : {IDC_UNI_AUTO_PATTERN1, IDC_UNI_AUTO_PATTERN2, IDC_UNI_AUTO_PATTERN3, IDC_UNI_AUTO_PATTERN4,
                        IDC_BI_AUTO_PATTERN1, IDC_BI_AUTO_PATTERN2, IDC_BI_AUTO_PATTERN3, IDC_BI_AUTO_PATTERN4})
            Check(*page, pageDialog, box, false);
        for (int box : c.boxes) Check(*page, pageDialog, box);
        Type(*page, pageDialog, IDC_THICKNESS, "5");  // no media type: the standard gap, value 3
        // Spooler, messages, log and waits are cleared so the checks below see only this run.
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        platform.log.lines.clear();
        waits.clear();
        // "SN:010;" reads as setting 2, the standard one; any other setting stops the job with
        // 80900, as BadInputSendsNothing shows.
        Answer("SN:010;");
        page->OnCommand(c.start, kButtonClicked);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        EXPECT_EQ(platform.spooler.documents[0].name, "TRLW Command");
        // Enter, PH with the typed thickness 5, SN with gap value 3, the patterns, exit, end of
        // job.
        const Bytes stream = Join({kEnter, PH(5), SN(3), c.patterns, kExit, kEndOfJob});
        EXPECT_EQ(platform.spooler.documents[0].bytes, stream);
        // Exactly one raw-document log line, with this stream's size.
        EXPECT_EQ(platform.log.With("raw document"), std::vector<std::string>{RawLine(stream.size())});
        ASSERT_EQ(waits.size(), 1u);
        EXPECT_EQ(waits[0].caption, Text(c.waitText));
        EXPECT_EQ(waits[0].limitMs, c.limitMs);
        EXPECT_TRUE(waits[0].cancellable);
        // With the fake printer left unscripted the wait ends with 10900, and the main window is
        // enabled again afterwards.
        EXPECT_EQ(Messages(), Expect({{10900, MessageIcon::Information}}));
        EXPECT_TRUE(platform.desktop.IsWindowEnabled(mainDialog.Window()));
    }
}

// The reply's "01" reads as gap 4 through PlatenGapFromReply, and PlatenGapValueOf(4) gives 1,
// hence SN(1); PH(5) is Fine Art Paper's default thickness.
TEST_F(AutoAdjustmentPageTest, TheMediaTypesOwnPlatenGap) {
    Open();
    Choose(*page, pageDialog, IDC_MEDIA_TYPE, 2);  // Fine Art Paper: the printer's own gap
    Check(*page, pageDialog, IDC_BI_AUTO_PATTERN1);
    Answer("SN:010;");
    // The printer's value 01 is turned through the gap table twice: 1 is sent.
    Answer(MediaReply("01"));
    page->OnCommand(IDC_BI_AUTO_START, kButtonClicked);
    // Two exchanges on the channel: the SN question first, then the media query.
    ASSERT_EQ(printer.sent.size(), 2u);
    // Class 1 asks with the variant-0 code; Fine Art Paper has only its variant-1 entry.
    EXPECT_EQ(printer.sent[1], (Bytes{'E', 'X', 7, 0, 1, 0, 0, 0, 0x1B, 15, 0}));
    ASSERT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(platform.spooler.documents[0].bytes, Join({kEnter, PH(5), SN(1), DT(0, 1), kExit, kEndOfJob}));
}

// Needs no thickness, media or box: 15 + 6 + 4 + 5 = 30 bytes, a 900000 ms wait captioned 10130,
// ending with 10900.
TEST_F(AutoAdjustmentPageTest, NozzleCheck) {
    Open();
    waits.clear();
    page->OnCommand(IDC_AUTO_NOZZLE_START, kButtonClicked);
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

// Uni pattern 4 alone has a 240 s limit and each case must end within 250 s of virtual time, so a
// never-ready printer is stopped by the limit. Error states give 10901 with an error icon; the
// limit and Cancel give 10902 with a warning.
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
             printer.status = [this] {
                 // Once a document exists every status call fails with -20, so the printer stops
                 // answering during the wait.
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
    Check(*page, pageDialog, IDC_UNI_AUTO_PATTERN4);  // time limit 240 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh printer drops the previous case's replies, status script and counters.
        printer = fakes::FakePrinter{};
        platform.spooler.documents.clear();
        platform.spooler.failStartPage = false;
        platform.desktop.messages.clear();
        cancelAfterMs = 0;
        // The case's setup runs after the resets, so only its own change applies.
        c.setup();
        Answer("SN:010;");
        const std::uint64_t start = platform.clock.now;
        page->OnCommand(IDC_UNI_AUTO_START, kButtonClicked);
        EXPECT_EQ(Messages(), Expect({{c.text, c.icon}}));
        EXPECT_LT(platform.clock.now - start, 250000u);
        // Every channel opened was closed, however the wait ended.
        EXPECT_EQ(printer.opens, printer.closes);
        EXPECT_TRUE(platform.desktop.IsWindowEnabled(mainDialog.Window()));
    }
}

// StartAlignment is called directly, past the start buttons' enabling; the warnings are 80900 for
// the SN setting, 901 for a failed media query and 80901 for a missing thickness, and no document
// reaches the spooler.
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
        {"EX reply cut before the gap", 2, nullptr, {"SN:010;", "EX:0000001B000000;"}, 901},
        {"EX reply with a gap out of range", 2, nullptr, {"SN:010;", MediaReply("07")}, 901},
        {"no thickness", 0, "", {}, 80901},
    };
    Open();
    Check(*page, pageDialog, IDC_BI_AUTO_PATTERN1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Item 2, Fine Art Paper, brings its thickness and makes the page ask the printer for its
        // gap, so those cases queue an SN reply and then an EX reply; "07" lies beyond
        // PlatenGapFromReply's range and reads as -1.
        Choose(*page, pageDialog, IDC_MEDIA_TYPE, c.media);
        if (c.thickness) Type(*page, pageDialog, IDC_THICKNESS, c.thickness);
        // Unread replies from the previous case are dropped.
        printer.receives.clear();
        for (const std::string& reply : c.replies) Answer(reply);
        platform.desktop.messages.clear();
        page->StartAlignment(AlignDirection::Bi);
        EXPECT_EQ(Messages(), Expect({{c.text, MessageIcon::Warning}}));
        EXPECT_TRUE(platform.spooler.documents.empty());
    }
}

// A printer that does not report its SN setting is taken at its standard setting.
TEST_F(AutoAdjustmentPageTest, AnSnReplyWithoutASettingLetsTheAlignmentGoOn) {
    Open();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_UNI_AUTO_PATTERN1);
    // Each of these replies reads as the standard setting, so the stream matches the one sent
    // after "SN:010;".
    for (const std::string& reply : {std::string("SN:NA;"), std::string("SN:01;"), std::string("\x13\x88zq")}) {
        SCOPED_TRACE(reply);
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        printer.receives.clear();
        Answer(reply);
        page->OnCommand(IDC_UNI_AUTO_START, kButtonClicked);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        EXPECT_EQ(platform.spooler.documents[0].bytes, Join({kEnter, PH(5), SN(3), DT(0x10, 1), kExit, kEndOfJob}));
        EXPECT_EQ(Messages(), Expect({{10900, MessageIcon::Information}}));
    }
}

// State 2 from the start: both starts warn with 901 and neither the spooler nor the command
// channel gets anything, not even the SN question.
TEST_F(AutoAdjustmentPageTest, NotReadyPrinterStopsBeforeAnything) {
    printer.status = [] { return StatusReply({StateRecord(2)}); };
    Open();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_BI_AUTO_PATTERN1);
    page->OnCommand(IDC_BI_AUTO_START, kButtonClicked);
    page->OnCommand(IDC_AUTO_NOZZLE_START, kButtonClicked);
    EXPECT_EQ(Messages(), Expect({{901, MessageIcon::Warning}, {901, MessageIcon::Warning}}));
    EXPECT_TRUE(platform.spooler.documents.empty());
    EXPECT_TRUE(printer.sent.empty());
}

TEST_F(AutoAdjustmentPageTest, ReviewMode) {
    test.context.link = nullptr;  // review mode runs without a printer link
    Open(LaunchMode::UiReview);
    // In review mode opening shows the three end messages in order: 10900, 10902, 10901.
    EXPECT_EQ(Messages(), Expect({{10900, MessageIcon::Information},
                                  {10902, MessageIcon::Warning},
                                  {10901, MessageIcon::Error}}));
    // The ready wait is skipped, but the stream still goes out and the wait still runs
    // (a channel that cannot open ends it at once).
    platform.desktop.messages.clear();
    Type(*page, pageDialog, IDC_THICKNESS, "5");
    Check(*page, pageDialog, IDC_UNI_AUTO_PATTERN2);
    page->OnCommand(IDC_UNI_AUTO_START, kButtonClicked);
    EXPECT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(Messages(), Expect({{10901, MessageIcon::Error}}));
}

// Four one-unit grey fills outline the box from (8, 17) to (592, 275): top, bottom, left, right in
// that order. Media list items measure 15; the gap list answers 0.
TEST_F(AutoAdjustmentPageTest, PaintsItsFrame) {
    Open();
    fakes::RecordingCanvas canvas;
    page->OnPaint(canvas);
    ASSERT_EQ(canvas.fills.size(), 4u);
    EXPECT_EQ(canvas.fills[0].first, (Rect{8, 17, 592, 18}));
    EXPECT_EQ(canvas.fills[1].first, (Rect{8, 274, 592, 275}));
    EXPECT_EQ(canvas.fills[2].first, (Rect{8, 17, 9, 275}));
    EXPECT_EQ(canvas.fills[3].first, (Rect{591, 17, 592, 275}));
    for (const auto& fill : canvas.fills) EXPECT_EQ(fill.second, Rgb(128, 128, 128));
    EXPECT_EQ(page->OnMeasureItem(IDC_MEDIA_TYPE), 15);
    EXPECT_EQ(page->OnMeasureItem(IDC_PLATEN_GAP), 0);
}

// ---- Manual alignment

class AlignmentPageTest : public AdjustmentPagesTest {
protected:
    void Open(const AlignmentPageSetup& setup, LaunchMode mode = LaunchMode::Normal) {
        test.context.launchMode = mode;
        FreshDialog();
        // The direction is chosen by the setup's address, so any object other than kBiSetup
        // itself, even a copy of it, opens as the uni page; the PageInfo numbers follow the
        // direction.
        const bool bi = &setup == &AlignmentPage::kBiSetup;
        page.emplace(test.context,
                     PageInfo{bi ? PageId::BiAlign : PageId::UniAlign, bi ? IDD_BI_ALIGN_PAGE : IDD_UNI_ALIGN_PAGE,
                              bi ? 80000 : 90000, bi ? 80001 : 90001, true, bi ? 8 : 9},
                     setup);
        page->OnInit(pageDialog);
        ASSERT_EQ(page->OnPageEvent(PageEvent::Activate), 1);
    }
    void TypeCell(int row, int column, const std::string& text) {
        // Cell ids come from the page, not from a formula here.
        const int id = page->CellId(row, column);
        pageDialog.SetText(id, text);
        page->OnCommand(id, kEditChange);
    }
    std::optional<AlignmentPage> page;
};

// Uni heads are r*16 + k + 1 (row 2 gives 0x21 to 0x27), bi heads r*16 + k (row 3 gives 0x30 to
// 0x37). Print adds a DT in print form, 0x10 | pattern for uni (0x13) and 0x80 | pattern for bi
// (0x81, 0x84); save ends with SV and kExit, without end of job.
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
             // Column 0 was typed 12 and sent 9, column 6 typed 0 and sent 1; the rest keep the
             // start value 5.
             for (int k = 0; k < 7; ++k) b = Join({b, DA(0x10, 0x21 + k, k == 0 ? 9 : k == 6 ? 1 : 5)});
             return Join({b, DT(0x10, 0x13), kExit, kEndOfJob});
         },
         80902},
        {"bi print, #1 and #4", &AlignmentPage::kBiSetup, {0, 3}, true,
         [] {
             Bytes b;
             // Bi rows 0 and 3: heads 0x00 to 0x07, then 0x30 to 0x37.
             for (int k = 0; k < 8; ++k) b = Join({b, DA(0, k, k == 0 ? 9 : k == 7 ? 1 : 5)});
             for (int k = 0; k < 8; ++k) b = Join({b, DA(0, 0x30 + k, k == 0 ? 9 : k == 7 ? 1 : 5)});
             return Join({b, DT(0, 0x81), DT(0, 0x84), kExit, kEndOfJob});
         },
         80902},
        {"bi save, #2", &AlignmentPage::kBiSetup, {1}, false,
         [] {
             Bytes b;
             // Bi row 1: heads 0x10 to 0x17.
             for (int k = 0; k < 8; ++k) b = Join({b, DA(0, 0x10 + k, k == 0 ? 9 : k == 7 ? 1 : 5)});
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.spooler.documents.clear();
        platform.desktop.messages.clear();
        platform.log.lines.clear();
        Open(*c.setup);
        Type(*page, pageDialog, IDC_THICKNESS, "2");  // the standard gap: value 3
        for (int row : c.rows) {
            Check(*page, pageDialog, IDC_ALIGN_PATTERN1 + row);
            // Typed out of range: clamped to 9 and 1.
            TypeCell(row, 0, "12");
            // The last column is columns - 1: 7 for bi, 6 for uni.
            TypeCell(row, c.setup->columns - 1, "0");
        }
        Answer("SN:010;");
        const std::uint64_t start = platform.clock.now;
        page->OnCommand(c.print ? IDC_ALIGN_PRINT : IDC_ALIGN_SAVE, kButtonClicked);
        // Print and save each take at least 3000 ms of virtual time.
        EXPECT_GE(platform.clock.now - start, 3000u);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        // PH(2) carries the typed thickness; SN(3) is the standard gap's value.
        const Bytes stream = Join({kEnter, PH(2), SN(3), c.records()});
        EXPECT_EQ(platform.spooler.documents[0].bytes, stream);
        EXPECT_EQ(platform.log.With("raw document"), std::vector<std::string>{RawLine(stream.size())});
        EXPECT_EQ(Messages(), Expect({{c.text, MessageIcon::Information}}));
        for (int row : c.rows) EXPECT_EQ(pageDialog.GetText(page->CellId(row, 0)), "5");  // back to the start value
        page->OnDestroy();
    }
}

// Cells are enabled only in checked rows, and print and save only while a row is checked;
// thickness "4" is typed first so the boxes alone decide.
TEST_F(AlignmentPageTest, GridAndButtonsFollowTheCheckBoxes) {
    Open(AlignmentPage::kBiSetup);
    EXPECT_EQ(pageDialog.GetText(page->CellId(3, 7)), "5");
    EXPECT_EQ(page->CellId(0, 4), 1052);
    EXPECT_EQ(page->CellId(2, 0), 1026);
    Type(*page, pageDialog, IDC_THICKNESS, "4");
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(pageDialog.controls[page->CellId(row, 3)].enabled);
    EXPECT_FALSE(pageDialog.controls[IDC_ALIGN_PRINT].enabled);
    Check(*page, pageDialog, IDC_ALIGN_PATTERN2);
    EXPECT_TRUE(pageDialog.controls[page->CellId(1, 3)].enabled);
    EXPECT_FALSE(pageDialog.controls[page->CellId(0, 3)].enabled);
    EXPECT_TRUE(pageDialog.controls[IDC_ALIGN_PRINT].enabled);
    EXPECT_TRUE(pageDialog.controls[IDC_ALIGN_SAVE].enabled);
    Check(*page, pageDialog, IDC_ALIGN_PATTERN2, false);
    EXPECT_FALSE(pageDialog.controls[page->CellId(1, 3)].enabled);
    EXPECT_FALSE(pageDialog.controls[IDC_ALIGN_PRINT].enabled);
    EXPECT_FALSE(pageDialog.controls[IDC_ALIGN_SAVE].enabled);
    // An emptied cell gets its last value back when the focus leaves it.
    TypeCell(1, 1, "7");
    TypeCell(1, 1, "");
    // Losing focus with the cell empty puts back the last value typed, 7.
    page->OnCommand(page->CellId(1, 1), kEditKillFocus);
    EXPECT_EQ(pageDialog.GetText(page->CellId(1, 1)), "7");
}

// Leaving sends enter, LD and exit: 15 + 4 + 4 = 23 bytes; in review mode it sends nothing.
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

// Print is called directly; a missing thickness and a wrong SN setting spool nothing, while a
// refused StartPage leaves one document in the fake and warns with 901. In every case the cell
// keeps its typed 8, where success resets it to 5.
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
        {"the spooler refuses", "3", {"SN:010;"}, true, 901, MessageIcon::Warning, 1},
    };
    Open(AlignmentPage::kUniSetup);
    Check(*page, pageDialog, IDC_ALIGN_PATTERN1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty thickness clears the field for the first case; later cases type 3.
        Type(*page, pageDialog, IDC_THICKNESS, c.thickness);
        TypeCell(0, 2, "8");
        printer.receives.clear();
        for (const std::string& reply : c.replies) Answer(reply);
        platform.spooler.documents.clear();
        // Set per case, so only the last case refuses.
        platform.spooler.failStartPage = c.spoolFails;
        platform.desktop.messages.clear();
        page->Print();
        EXPECT_EQ(Messages(), Expect({{c.text, c.icon}}));
        EXPECT_EQ(platform.spooler.documents.size(), c.documents);
        EXPECT_EQ(pageDialog.GetText(page->CellId(0, 2)), "8");
    }
}

TEST_F(AlignmentPageTest, AnSnReplyWithoutASettingLetsPrintAndSaveGoOn) {
    Open(AlignmentPage::kUniSetup);
    Type(*page, pageDialog, IDC_THICKNESS, "3");
    Check(*page, pageDialog, IDC_ALIGN_PATTERN1);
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
        page->OnCommand(c.print ? IDC_ALIGN_PRINT : IDC_ALIGN_SAVE, kButtonClicked);
        ASSERT_EQ(platform.spooler.documents.size(), 1u);
        const Bytes& bytes = platform.spooler.documents[0].bytes;
        // The first 28 bytes, 15 + 6 + 7: enter, PH(3) and SN(3), the same whether the reply said
        // NA or was cut after "SN:01".
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 28), Join({kEnter, PH(3), SN(3)}));
        EXPECT_EQ(Messages(), Expect({{c.text, MessageIcon::Information}}));
    }
}

TEST_F(AlignmentPageTest, InkLabelsAboveTheColumns) {
    // Ready, with an ink record of four inks at 80 each.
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
    // Bi draws 8 pictures from x 106 and uni 7 from x 135, 56 apart at y 85; bi's last sits at 106
    // + 56 * 7 = 498.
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
    // Opening in review mode shows all four messages in order: 80901, 80900, 80902, 80903.
    EXPECT_EQ(Messages(), Expect({{80901, MessageIcon::Warning},
                                  {80900, MessageIcon::Warning},
                                  {80902, MessageIcon::Information},
                                  {80903, MessageIcon::Information}}));
    // No ready wait, but the SN question (unanswered: standard) and the spool still run.
    platform.desktop.messages.clear();
    Type(*page, pageDialog, IDC_THICKNESS, "3");
    Check(*page, pageDialog, IDC_ALIGN_PATTERN4);
    page->Save();
    EXPECT_EQ(platform.spooler.documents.size(), 1u);
    EXPECT_EQ(Messages(), Expect({{80903, MessageIcon::Information}}));
}

}  // namespace
}  // namespace trelwick
