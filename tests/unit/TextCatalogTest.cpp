/*
 * Exercises TextCatalog against a fake platform. Each test writes setting files through the fake,
 * then checks text lookup with redirection and constant fallback, manual paths, font specs and the
 * font cache, and the applying of texts and layout to dialog controls. NormalizeNumberText is
 * tested on its own with a table of inputs. Each fixture test gets a fresh platform and catalog,
 * so files written in one test never reach another.
 */
#include <gtest/gtest.h>

#include "base/ControlTable.h"
#include "base/MultiByte.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "fakes/Fakes.h"

namespace trelwick {
namespace {

class TextCatalogTest : public ::testing::Test {
protected:
    fakes::FakePlatform platform;
    // The third argument is the base directory; GetManualPath joins it with the relative path from
    // Manual.ini, as in C:\Program\Manual\cleaning.html.
    TextCatalog catalog{platform.files, platform.desktop, "C:\\Program"};
};

TEST_F(TextCatalogTest, TextLookup) {
    // L_Refer.ini maps one id to another before lookup: 10100 is read as 10000, while the empty
    // value for 5 leaves 5 as it is.
    platform.WriteSetting("L_Refer.ini", "00010100=00010000\n00000005=\n");
    platform.WriteSetting("Localize.ini", "00010000=Automatic adjustment\n00000005=Head cleaning\n"
                                          "00020004=\n00000007=First line\\nSecond line\n");
    // L_Const.ini is read when Localize.ini has no entry or an empty one; its 10000 entry is never
    // seen because the localized value wins.
    platform.WriteSetting("L_Const.ini", "00020003=Constant\n00020004=From constants\n00010000=not used\n");
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        {10100, "Automatic adjustment"},  // redirected
        {10000, "Automatic adjustment"},
        {5, "Head cleaning"},             // an empty redirection keeps the key
        {20003, "Constant"},              // only in the constants
        {20004, "From constants"},        // empty localized value falls back
        {7, "First line\nSecond line"},
        {99999, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(catalog.GetText(c.id), c.text);
    }
}

TEST_F(TextCatalogTest, LineBreaksNeverSplitADoubleByteCharacter) {
    // 0x95 0x5C is one character in CP932; the "n" after it is a letter, not a line break.
    platform.WriteSetting("Localize.ini", "00000008=\x95\\n\\n\n");
    // With this lead-byte test the escape scan steps over the second byte of a pair, so only the
    // later \n becomes a newline. With nullptr each byte stands alone, and both escapes become
    // newlines.
    SetLeadByteTest([](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); });
    EXPECT_EQ(catalog.GetText(8), "\x95\\n\n");
    SetLeadByteTest(nullptr);
    EXPECT_EQ(catalog.GetText(8), "\x95\n\n");  // a single-byte code page has no lead bytes
}

TEST_F(TextCatalogTest, MissingFilesGiveEmptyTexts) {
    EXPECT_EQ(catalog.GetText(0), "");
    EXPECT_EQ(catalog.ReadValue("Printer.ini", "PRINTER_NUM"), "");
    // Without Manual.ini the result is empty rather than the bare base directory.
    EXPECT_EQ(catalog.GetManualPath(0, 0), "");
}

TEST_F(TextCatalogTest, ManualPathsAndShowManual) {
    // Keys are MANUAL_ followed by two-digit major and minor numbers, so GetManualPath(3, 1) reads
    // MANUAL_0301.
    platform.WriteSetting("Manual.ini", "MANUAL_0200=Manual\\cleaning.html\nMANUAL_0301=Manual\\paper.html\n");
    EXPECT_EQ(catalog.GetManualPath(2, 0), "C:\\Program\\Manual\\cleaning.html");
    EXPECT_EQ(catalog.GetManualPath(3, 1), "C:\\Program\\Manual\\paper.html");
    EXPECT_EQ(catalog.GetManualPath(3, 0), "");

    // The handle 77 and the full path go to the desktop's open list; an id with no entry adds
    // nothing.
    catalog.ShowManual(77, 2, 0);
    catalog.ShowManual(77, 4, 0);  // no entry: nothing happens
    ASSERT_EQ(platform.desktop.opened.size(), 1u);
    EXPECT_EQ(platform.desktop.opened[0].first, 77u);
    EXPECT_EQ(platform.desktop.opened[0].second, "C:\\Program\\Manual\\cleaning.html");
}

TEST_F(TextCatalogTest, FontSpecs) {
    // Each entry is a point size, then bold, italic and underline flags, separated by commas, with
    // spaces allowed. Missing trailing fields count as off. A size of zero, a size above 1000 or
    // an empty or absent entry makes ReadFontSpec return false.
    platform.WriteSetting("L_Font.ini", "00000001= 12 , 1 , 0 , 0\n00000002=0,1,0,0\n00000003=9\n"
                                        "00000004=10,0,1,1\n00000005=\n"
                                        "00000007=100000000,0,0,0\n00000008=1000,0,0,0\n00000009=1001,0,0,0\n"
                                        "00000010=2000000000,1,0,0\n");
    struct Case {
        int id;
        int dpi;
        bool applies;
        int height, weight;
        bool italic, underline;
    } cases[] = {
        {1, 96, true, -16, 700, false, false},
        {2, 96, false, 0, 0, false, false},  // size 0 is ignored
        {3, 96, true, -12, 400, false, false},
        {3, 120, true, -12, 400, false, false},  // b = 15, still 12 pixels at 96 dpi
        {3, 144, true, -12, 400, false, false},
        {4, 96, true, -13, 400, true, true},
        {5, 96, false, 0, 0, false, false},
        {6, 96, false, 0, 0, false, false},
        {7, 96, false, 0, 0, false, false},  // absurd sizes come from a damaged file
        {8, 96, true, -1333, 400, false, false},
        {9, 96, false, 0, 0, false, false},
        {10, 120, false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 1000 + c.dpi);
        // Height is the negative pixel size at 96 dpi whatever the screen reports. 12 points gives
        // 12 × 96 / 72 = 16, and 10 points gives 13.33, cut to 13. Bold gives weight 700,
        // otherwise 400.
        platform.desktop.pixelsPerInch = c.dpi;
        FontDescription description;
        std::snprintf(description.face, sizeof description.face, "Shell");
        EXPECT_EQ(catalog.ReadFontSpec(description, c.id), c.applies);
        if (!c.applies) continue;
        EXPECT_EQ(description.height, c.height);
        EXPECT_EQ(description.weight, c.weight);
        EXPECT_EQ(description.italic, c.italic);
        EXPECT_EQ(description.underline, c.underline);
        EXPECT_STREQ(description.face, "Shell");  // the rest of the description stays
    }
}

TEST_F(TextCatalogTest, FontsAreCachedByTheirLook) {
    platform.WriteSetting("L_Font.ini", "00999999=9,0,0,0\n00010000=14,1,0,0\n00020000=14,1,0,0\n"
                                        "00030000=14,0,0,0\n");
    FontDescription dialogFont;
    dialogFont.height = -11;
    // The dialog font is resized by entry 999999, size 9, which gives height -12.
    catalog.CreateBaseFont(dialogFont);
    const Handle base = catalog.BaseFont();
    ASSERT_NE(base, 0u);
    EXPECT_EQ(platform.desktop.fonts[base].height, -12);  // adjusted by 999999

    const Handle a = catalog.GetFont(10000);
    const Handle b = catalog.GetFont(20000);
    const Handle c = catalog.GetFont(30000);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(catalog.GetFont(-1), base);
    // Three fonts are made: the base font, one shared by 10000 and 20000 because their entries
    // match, and one for the non-bold 30000. -1 returns the base font without making another.
    EXPECT_EQ(platform.desktop.fontsMade, 3);

    catalog.DeleteFonts();
    EXPECT_TRUE(platform.desktop.fonts.empty());
}

TEST(FontCacheKey, IsHexHeightThenFlags) {
    FontDescription d;
    d.height = -16;
    d.weight = 700;
    d.italic = false;
    d.underline = true;
    // Height -16 appears as the 32-bit hex fffffff0, followed by weight 700 and one digit each for
    // italic (0) and underline (1).
    EXPECT_EQ(TextCatalog::FontCacheKey(d), "fffffff070001");
}

TEST_F(TextCatalogTest, ApplyTextsFontsAndLayout) {
    platform.WriteSetting("Localize.ini", "00000003=Title\n00000004=Description\n");
    fakes::FakeDialog dialog(platform.desktop, 1, {1009, 1033, 1011, 1012});
    dialog.controls[1011].text = "keep";
    dialog.controls[1012].rect = {5, 6, 7, 8};
    // Each entry is a control id, a rectangle and a text id. A text id of -1 leaves the text
    // alone, an empty rectangle leaves the position alone, and an id absent from the dialog is
    // skipped.
    const PageControl controls[] = {{1009, {67, 47, 300, 66}, 3},
                                    {1033, {67, 67, 300, 107}, 4},
                                    {1011, {15, 48, 55, 88}, -1},
                                    {1012, {}, 4},  // stays where the template put it
                                    {4242, {0, 0, 1, 1}, 3}};
    ApplyControls(dialog, catalog, controls);
    EXPECT_EQ(dialog.controls[1009].text, "Title");
    EXPECT_EQ(dialog.controls[1033].text, "Description");
    EXPECT_EQ(dialog.controls[1011].text, "keep");
    EXPECT_EQ(dialog.controls[1033].rect, (Rect{67, 67, 300, 107}));
    EXPECT_EQ(dialog.controls[1012].rect, (Rect{5, 6, 7, 8}));
    EXPECT_EQ(dialog.controls[1012].text, "Description");
    EXPECT_FALSE(dialog.HasControl(4242));  // a missing control is skipped, not created
}

TEST(NormalizeNumberText, Cases) {
    struct Case {
        const char* input;
        int minimum, maximum;
        bool allowEmpty;
        const char* output;
    } cases[] = {
        {"1a2", -10, 10, false, "10"},
        {"--5", -10, 10, false, "5"},
        {"-", -10, 10, false, "-0"},
        {"-0", -10, 10, false, "-0"},
        {"abc", -10, 10, false, "0"},
        {"-7", 0, 99, false, "0"},
        {"", 0, 99, false, "0"},
        {"", 0, 99, true, ""},
        {"-", -10, 10, true, "-"},
        {"-", 0, 10, true, ""},
        {"-12", -10, 10, false, "-10"},
        {"7-", -10, 10, false, "-7"},
        {"12x3x", 0, 999, false, "123"},
        {"99999999999999999999", -50, 50, false, "50"},
        {"-99999999999999999999", -50, 50, false, "-50"},
        {"007", 0, 99, false, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string text = c.input;
        // Characters other than digits and minus signs are dropped, and each minus flips the sign
        // wherever it stands (--5 gives 5, 7- gives -7). Leading zeros go, and the value is
        // clamped to the range, so 1a2 becomes 12 and then 10. A lone minus stays -0, or - when
        // empty text is allowed and the minimum is negative. Digit strings too long for an int
        // clamp to the range like any other value.
        NormalizeNumberText(text, c.minimum, c.maximum, c.allowEmpty);
        EXPECT_EQ(text, c.output);
    }
}

}  // namespace
}  // namespace trelwick
