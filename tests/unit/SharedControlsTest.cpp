/*
 * Tests DimmedItemComboBox, AlignmentValueEdit, VersionLine and VersionDialog on fake dialogs and
 * a fake desktop. A test drives the fake the way the window system would, by adding items,
 * selecting one or typing text. It then calls the control's handler and reads the result back from
 * the same fake. The combo's marks sit beside each item's own data. The edit cell keeps a last
 * valid value that it restores when focus leaves.
 */
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "fakes/TestContext.h"
#include "resources/VersionDialogIds.h"
#include "ui/DimmedItemComboBox.h"
#include "ui/VersionDialog.h"

namespace trelwick {
namespace {

class SharedControlsTest : public ::testing::Test {
protected:
    fakes::FakeDesktop desktop;
    // The fixture dialog owns controls 1096 and 1200; the tests use the first as the combo box and
    // the second as the edit cell.
    fakes::FakeDialog dialog{desktop, 1, {1096, 1200}};
};

TEST_F(SharedControlsTest, ItemMarksKeepTheOwnersValue) {
    DimmedItemComboBox combo(dialog, 1096);
    dialog.AddItem(1096, "Plain Paper", 101);
    dialog.AddItem(1096, "Photo Gloss", 112);
    // A mark is kept apart from the item's data, so ValueOf still returns the owner's 112, and
    // clearing the mark leaves that data intact.
    combo.SetItemMark(1, kItemMark);
    EXPECT_TRUE(combo.IsItemMarked(1));
    EXPECT_FALSE(combo.IsItemMarked(0));
    EXPECT_EQ(combo.ValueOf(1), 112);
    combo.SetItemMark(1, 0);
    EXPECT_FALSE(combo.IsItemMarked(1));
    EXPECT_EQ(dialog.ItemData(1096, 1), 112);
    // An index of -1 means no item; it reports as marked, which keeps callers from treating an
    // empty choice as valid.
    EXPECT_TRUE(combo.IsItemMarked(-1));  // no item counts as marked
}

TEST_F(SharedControlsTest, ChoosingAMarkedItemKeepsThePreviousOne) {
    DimmedItemComboBox combo(dialog, 1096);
    dialog.AddItem(1096, "A", 1);
    dialog.AddItem(1096, "B", 2);
    dialog.AddItem(1096, "C", 3);
    combo.SetItemMark(2, kItemMark);
    // The selection at drop-down time (index 1) is what the combo restores if the list then closes
    // on a marked item.
    dialog.Select(1096, 1);
    EXPECT_TRUE(combo.OnNotify(kComboDropDown));
    dialog.Select(1096, 2);  // the grey item, chosen with the mouse
    EXPECT_TRUE(combo.OnNotify(kComboSelectionEndOk));
    EXPECT_EQ(dialog.Selection(1096), 1);
    EXPECT_TRUE(combo.OnNotify(kComboDropDown));
    dialog.Select(1096, 0);
    combo.OnNotify(kComboSelectionEndOk);
    // An unmarked choice stands as made.
    EXPECT_EQ(dialog.Selection(1096), 0);
    EXPECT_TRUE(combo.OnNotify(kComboCloseUp));
    // Selection changes are left to the page, so the combo reports them as not handled.
    EXPECT_FALSE(combo.OnNotify(kComboSelectionChange));  // the page's own business
}

TEST_F(SharedControlsTest, Drawing) {
    DimmedItemComboBox combo(dialog, 1096);
    dialog.AddItem(1096, "Plain", 1);
    dialog.AddItem(1096, "Canvas", 2);
    combo.SetItemMark(1, kItemMark);
    fakes::RecordingCanvas canvas;
    // The fields are the item index, the row rectangle, two flags and font 9; only the first row
    // is both flagged and unmarked, so only it gets the highlight colours.
    combo.Draw({0, {0, 0, 100, 13}, true, false, 9}, canvas);    // selected
    combo.Draw({1, {0, 13, 100, 26}, true, false, 9}, canvas);   // marked, even highlighted
    combo.Draw({0, {0, 26, 100, 39}, false, false, 9}, canvas);  // plain
    combo.Draw({-1, {0, 0, 100, 13}, false, true, 9}, canvas);   // empty box: the grey branch
    ASSERT_EQ(canvas.texts.size(), 4u);
    EXPECT_EQ(canvas.fills[0].second, canvas.GetSystemColor(SystemColor::Highlight));
    EXPECT_EQ(canvas.texts[0].color, canvas.GetSystemColor(SystemColor::HighlightText));
    EXPECT_EQ(canvas.texts[1].color, DimmedItemComboBox::kMarkedText);
    // Even when highlighted, a marked row is filled with the plain background and drawn in
    // kMarkedText, so it never looks selectable.
    EXPECT_EQ(canvas.fills[1].second, canvas.backgroundColor);
    EXPECT_EQ(canvas.texts[2].color, canvas.textColor);
    EXPECT_EQ(canvas.texts[3].text, "");
    EXPECT_EQ(canvas.texts[3].color, DimmedItemComboBox::kMarkedText);
    // Text is inset 2 pixels from the row's left edge and keeps the font from the draw request.
    EXPECT_EQ(canvas.texts[0].rect.left, 2);
    EXPECT_EQ(canvas.texts[0].font, 9u);
}

TEST_F(SharedControlsTest, AlignmentValueEdit) {
    dialog.SetText(1200, "5");
    AlignmentValueEdit edit(dialog, 1200);
    // The text present at construction ("5") becomes the first last-valid value.
    EXPECT_EQ(edit.LastValid(), 5);
    // Each case types text, then checks what the cell shows and the kept value. Numbers clamp into
    // 1..9 ("0" gives 1, "15" gives 9). A leading letter is dropped ("a7" gives 7). "-3" gives 1.
    // A trailing "+" is dropped. Text with no number empties the cell and keeps the previous
    // value.
    struct Case {
        const char* typed;
        const char* shown;
        int lastValid;
    } cases[] = {
        {"0", "1", 1}, {"15", "9", 9}, {"a7", "7", 7}, {"-3", "1", 1}, {"x", "", 1}, {"4+", "4", 4}, {"", "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.SetText(1200, c.typed);
        edit.OnChange();
        EXPECT_EQ(dialog.GetText(1200), c.shown);
        EXPECT_EQ(edit.LastValid(), c.lastValid);
    }
    edit.OnKillFocus();  // an empty cell gets the last valid value back
    // The empty cell left by the last case gets back 4, the last valid value.
    EXPECT_EQ(dialog.GetText(1200), "4");
    dialog.SetText(1200, "6");
    edit.OnKillFocus();
    // A cell that already holds a valid value is left alone on losing focus.
    EXPECT_EQ(dialog.GetText(1200), "6");
}

TEST(VersionLine, ShowsTheFileVersionInHex) {
    struct Case {
        std::uint32_t ms, ls;
        const char* line;
    } cases[] = {
        {0x00020001, 0x00000000, "Version 2.01"},
        {0x00020000, 0x000A0000, "Version 2.0a"},
        {0x000200FF, 0x00010000, "Version 2.100"},
        {0x00020000, 0x00020000, "Version 2.02"},
        {0, 0, "Version 0.00"},
    };
    // The expected lines fit a minor part made from the low half of ms plus the high half of ls,
    // written in lowercase hex with at least two digits: 0xFF + 0x01 gives "100", 0 + 0x0A gives
    // "0a".
    for (const Case& c : cases) EXPECT_EQ(VersionLine("Version", c.ms, c.ls), c.line);
}

// The version display closes on a press of the left button anywhere on it, as Cancel;
// the mouse moving over it or a release (of a press that opened it) leaves it up.
TEST(VersionDialogTest, APressOnThePictureClosesIt) {
    fakes::FakePlatform platform;
    // The version dialog reads its settings through the platform, so they are installed before it
    // is built.
    platform.InstallSettings();
    fakes::TestContext test{platform};
    VersionDialog version(platform.Get(), test.catalog);
    bool ran = false;
    // The hook runs while the dialog is modal, so the mouse events reach the live page and the end
    // state can be checked before the modal run returns.
    platform.desktop.whileModal = [&](DialogPage& page, fakes::FakeDialog& dialog) {
        ran = true;
        page.OnMouse(DialogPage::Mouse::Move, 40, 40);
        page.OnMouse(DialogPage::Mouse::Up, 40, 40);
        EXPECT_FALSE(dialog.ended);
        page.OnMouse(DialogPage::Mouse::Down, 40, 40);
        EXPECT_TRUE(dialog.ended);
        EXPECT_EQ(dialog.endResult, kIdCancel);
    };
    version.ShowVersion(0);
    EXPECT_TRUE(ran);
    // Exactly one modal run, of the version template, is expected.
    EXPECT_EQ(platform.desktop.modalRuns, std::vector<int>{IDD_VERSION});
}

}  // namespace
}  // namespace trelwick
