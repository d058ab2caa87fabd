/*
 * Tests MediaTable, which reads Media.ini from a settings folder. The file holds a MEDIA_NUM count
 * followed by keys MEDIA01 onward, each a comma-separated list of at least 21 integers. A table is
 * valid only when the count is positive and every numbered key is present and parses. Lookups go
 * by media key with a variant or a resolution slot, and SortKeys orders keys by the sort field.
 */
#include <gtest/gtest.h>

#include "fakes/Fakes.h"
#include "paper/MediaTable.h"

namespace trelwick {
namespace {

// key, ID, SID, code, variant, class2, excluded, sort, thickness, then Mw/Hres/Vres x 4
const char* const kLines =
    "MEDIA_NUM=4\n"
    "MEDIA01=101,11,1,31,0,0,0,3,2,1,360,360,2,720,720,-1,0,0,-1,0,0\n"
    "MEDIA02=101,11,1,32,1,1,1,3,3,1,360,360,2,720,720,3,1440,720,-1,0,0\n"
    "MEDIA03=102,12,1,33,0,1,0,1,5,4,360,360,5,720,720,6,1440,1440,7,2880,1440\n"
    "MEDIA04= 103, 13, 2, 34, 1, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12\n";

// Load writes the content as Media.ini into the fake settings folder and loads a fresh table from
// there.
class MediaTableTest : public ::testing::Test {
protected:
    MediaTable Load(const std::string& content) {
        platform.WriteSetting("Media.ini", content);
        MediaTable table;
        table.Load(platform.files, "C:\\Program\\Settings");
        return table;
    }
    fakes::FakePlatform platform;
};

// Key numbers are two digits, so MEDIA1 and MEDIA010 do not stand for MEDIA01. One extra trailing
// field is accepted but one short is not. A blank after a number is refused, though blanks before
// numbers are accepted (MEDIA04 in kLines).
TEST_F(MediaTableTest, Validity) {
    const std::string entry = "=101,11,1,31,0,0,0,3,2,1,360,360,2,720,720,-1,0,0,-1,0,0\n";
    struct Case {
        std::string content;
        bool valid;
    } cases[] = {
        {kLines, true},
        {"MEDIA_NUM=0\n", false},
        {"MEDIA_NUM=-2\n", false},
        {"MEDIA_NUM=x\n", false},
        {"", false},
        {"MEDIA_NUM=3\nMEDIA01" + entry + "MEDIA02" + entry, false},   // third key missing
        {"MEDIA_NUM=1\nMEDIA1" + entry, false},                        // MEDIA1 is not MEDIA01
        {"MEDIA_NUM=1\nMEDIA010" + entry, false},                      // nor MEDIA010
        {"MEDIA_NUM=1\nMEDIA01=101,11,1,31,0,0,0,3,2,1,360,360,2,720,720,-1,0,0,-1,0,0,99\n", true},
        {"MEDIA_NUM=1\nMEDIA01=101,11,1,31,0,0,0,3,2,1,360,360,2,720,720,-1,0,0,-1,0\n", false},
        {"MEDIA_NUM=1\nMEDIA01=101 ,11,1,31,0,0,0,3,2,1,360,360,2,720,720,-1,0,0,-1,0,0\n", false},
        {"MEDIA_NUM=1\nMEDIA01=a,b\n", false},
        {"MEDIA_NUM=1\nMEDIA01:OTHER\nOTHER" + entry, true},           // redirection works here too
        {"MEDIA_NUM=2000000000\nMEDIA01" + entry, false},              // absurd count, no hang
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(Load(c.content).IsValid(), c.valid);
    }
}

// An empty folder path, or a folder without Media.ini, leaves the table invalid.
TEST_F(MediaTableTest, MissingFolderOrFile) {
    MediaTable table;
    table.Load(platform.files, "");
    EXPECT_FALSE(table.IsValid());
    table.Load(platform.files, "C:\\Nowhere");
    EXPECT_FALSE(table.IsValid());
}

TEST_F(MediaTableTest, Lookups) {
    const MediaTable table = Load(kLines);
    ASSERT_TRUE(table.IsValid());
    // Variant 1 of key 101 picks MEDIA02 (code 32, thickness 3). Variant -1, or a variant the key
    // lacks, falls back to variant 0: 102 with variant 1 gets 33 and thickness 5. Unknown keys
    // give 0 or -1.
    EXPECT_EQ(table.MediaCodeOf(101, 1), 32);
    EXPECT_EQ(table.MediaCodeOf(101, 0), 31);
    EXPECT_EQ(table.MediaCodeOf(101, -1), 31);
    EXPECT_EQ(table.MediaCodeOf(102, 1), 33);  // only variant 0: falls back
    EXPECT_EQ(table.MediaCodeOf(999, -1), 0);
    EXPECT_EQ(table.DefaultThicknessOf(101, 1), 3);
    EXPECT_EQ(table.DefaultThicknessOf(102, 1), 5);
    EXPECT_EQ(table.DefaultThicknessOf(999, 0), -1);
    EXPECT_EQ(table.IdOf(101), 11);
    EXPECT_EQ(table.IdOf(999), -1);
    EXPECT_EQ(table.SidOf(103), 2);
    EXPECT_EQ(table.SidOf(999), -1);
    EXPECT_TRUE(table.HasClass2Restriction(101));   // from the variant-1 entry
    EXPECT_FALSE(table.HasClass2Restriction(102));  // variant 0 only
    EXPECT_FALSE(table.IsAutoAdjustExcluded(101));  // first entry decides
    EXPECT_EQ(table.SortOrderOf(999), 0);
    // Slots run 1 to 4; slot 0, slot 5 and an unused slot give -1. Key 101's slot 3 is -1 as in
    // MEDIA01, though MEDIA02 has 3 there, so these read the first entry.
    EXPECT_EQ(table.MwOf(101, 1), 1);
    EXPECT_EQ(table.HresOf(102, 4), 2880);
    EXPECT_EQ(table.VresOf(103, 2), 6);
    EXPECT_EQ(table.MwOf(101, 3), -1);
    EXPECT_EQ(table.MwOf(101, 5), -1);
    EXPECT_EQ(table.MwOf(101, 0), -1);
    EXPECT_EQ(table.MwOf(999, 1), -1);
    EXPECT_EQ(table.KeyOfIdSid(12, 1), 102);
    EXPECT_EQ(table.KeyOfIdSid(12, 2), 0);
    EXPECT_EQ(table.KeyOfMediaCode(32), 101);
    EXPECT_EQ(table.KeyOfMediaCode(77), 0);
}

TEST_F(MediaTableTest, SortKeysIsStable) {
    const MediaTable table = Load(
        "MEDIA_NUM=4\n"
        "MEDIA01=1,1,1,1,0,0,0,3,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
        "MEDIA02=2,2,1,2,0,0,0,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
        "MEDIA03=3,3,1,3,0,0,0,3,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
        "MEDIA04=4,4,1,4,0,0,0,0,1,1,1,1,1,1,1,1,1,1,1,1,1\n");
    // Key 9 is not in the table and sorts as order 0; SortKeys reorders the array in place and
    // returns 1 here.
    std::uint16_t keys[] = {1, 2, 3, 4, 9};
    EXPECT_EQ(table.SortKeys(keys, 5), 1);
    // Orders 3, 1, 3, 0 and an unknown key (0): 4 and 9 (0, in their order), 2, then 1 and 3.
    const std::uint16_t expected[] = {4, 9, 2, 1, 3};
    EXPECT_TRUE(std::equal(std::begin(keys), std::end(keys), std::begin(expected)));
}

}  // namespace
}  // namespace trelwick
