/*
 * Checks FormatJobInfo, which turns a job record written as hex text into five labelled lines,
 * along with JobCodeAText, JobCodeBText, HexValue and HexText. JobRecord lays out a 68-byte record
 * and Hex writes it as 136 upper-case hex characters, so byte p sits at characters 2p and 2p+1.
 * The fixture's Lines builds the expected output from catalog texts.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "base/MultiByte.h"
#include "base/TextCatalog.h"
#include "fakes/Fakes.h"
#include "status/JobInfo.h"

namespace trelwick {
namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

struct JobRecord {
    std::uint8_t job = 7, codeA = 1, codeB = 1;
    std::vector<std::uint8_t> user = {'U', 's', 'e', 'r'};
    std::vector<std::uint8_t> document = {'P', 'o', 's', 't', 'e', 'r'};
    // These are stored high byte first. x shows as thousandths (1234 gives "1.234"), and t is
    // divided by 60 and rounded down (119 gives "1", 65535 gives "1092").
    std::uint16_t x = 1234, u = 600, v = 900, t = 119;
    // The five bytes print in order as two-digit fields, the first three joined by slashes and the
    // last two by a colon.
    std::uint8_t date[5] = {26, 12, 16, 9, 5};

    std::string Text() const {
        std::vector<std::uint8_t> bytes(68, 0);
        bytes[1] = job;
        bytes[3] = codeA;
        bytes[4] = codeB;
        // User fills bytes 7..22 and document fills 23..54. Longer vectors are cut to 16 and 32
        // bytes, and unused bytes stay zero, which the output drops.
        for (std::size_t i = 0; i < user.size() && i < 16; ++i) bytes[7 + i] = user[i];
        for (std::size_t i = 0; i < document.size() && i < 32; ++i) bytes[23 + i] = document[i];
        auto put16 = [&](std::size_t at, std::uint16_t value) {
            bytes[at] = static_cast<std::uint8_t>(value >> 8);
            bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
        };
        put16(55, x);
        put16(57, u);
        put16(59, v);
        for (std::size_t i = 0; i < 5; ++i) bytes[61 + i] = date[i];
        put16(66, t);
        return Hex(bytes);
    }
};

class JobInfoTest : public ::testing::Test {
protected:
    void SetUp() override { platform.InstallSettings(); }
    std::string T(int id) const { return catalog.GetText(id); }
    // The five lines with the given field texts.
    std::string Lines(const std::string& job, const std::string& document, const std::string& user,
                      const std::string& codeA, const std::string& codeB, const std::string& amount,
                      const std::string& v, const std::string& u, const std::string& started,
                      const std::string& minutes) const {
        // Fields are tab-separated within a line, and every line but the last ends in CRLF.
        return T(60202) + " " + job + " :\r\n" +                                  //
               " " + T(60203) + " : " + document + "\r\n" +                      //
               " " + T(60204) + " : " + user + "\t" + T(60205) + " : " + codeA + "\t" + T(60206) + " : " + codeB +
               "\r\n" +                                                           //
               "  " + T(60207) + " : " + T(60208) + " : " + amount + " " + T(60209) + "\t" + T(60210) + " : " + v +
               " " + T(60211) + " " + T(60212) + " " + u + " " + T(60211) + "\r\n" +  //
               " " + T(60213) + " : " + started + "\t" + T(60214) + " : " + minutes + " " + T(60215);
    }

    fakes::FakePlatform platform;
    // Declared after platform, because members are built in declaration order and the catalog is
    // given platform's files and desktop.
    TextCatalog catalog{platform.files, platform.desktop, "C:\\Program"};
};

TEST_F(JobInfoTest, FullRecord) {
    // Stops early if this text is missing, since every expected line is built from catalog texts.
    ASSERT_FALSE(T(60202).empty());
    JobRecord record;
    record.codeA = 255;
    record.codeB = 2;
    EXPECT_EQ(FormatJobInfo(record.Text(), catalog),
              Lines("7", "Poster", "User", T(60235), T(60241), "1.234", "900", "600", "26/12/16 09:05", "1"));
}

TEST_F(JobInfoTest, FieldEdgeCases) {
    struct Case {
        const char* name;
        JobRecord record;
        std::string expected[10];
    };
    JobRecord small;
    small.x = 5;
    small.t = 59;
    small.date[0] = 0;
    JobRecord gaps;
    gaps.document = {'A', 0, 'B'};
    gaps.user = {0, 0, 'C', 0};
    gaps.codeA = 0;
    gaps.codeB = 4;
    JobRecord fullText;
    fullText.document.assign(32, 'D');
    fullText.user.assign(16, 'E');
    fullText.job = 255;
    fullText.x = 65535;
    fullText.t = 65535;
    // small shows zero-padding ("0.005", "00"). gaps shows zero bytes dropped inside text, with
    // codes 0 and 4 both falling back to 60236. fullText fills each text field to its limit and
    // each 16-bit value to 65535.
    Case cases[] = {
        {"small values", small, {"7", "Poster", "User", T(60230), T(60240), "0.005", "900", "600", "00/12/16 09:05", "0"}},
        {"zero bytes and unknown codes", gaps, {"7", "AB", "C", T(60236), T(60236), "1.234", "900", "600", "26/12/16 09:05", "1"}},
        {"full texts and largest values", fullText,
         {"255", std::string(32, 'D'), std::string(16, 'E'), T(60230), T(60240), "65.535", "900", "600", "26/12/16 09:05",
          "1092"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& e = c.expected;
        EXPECT_EQ(FormatJobInfo(c.record.Text(), catalog), Lines(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9]));
    }
}

TEST_F(JobInfoTest, CodeTexts) {
    struct Case {
        std::uint8_t code;
        int a, b;
    } cases[] = {{0, 60236, 60236}, {1, 60230, 60240}, {2, 60231, 60241}, {3, 60232, 60242}, {4, 60233, 60236},
                 {5, 60234, 60236}, {6, 60236, 60236}, {254, 60236, 60236}, {255, 60235, 60236}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(JobCodeAText(c.code, catalog), T(c.a));
        EXPECT_EQ(JobCodeBText(c.code, catalog), T(c.b));
    }
}

TEST_F(JobInfoTest, ShortOrDamagedRecordsShowUnreadableFieldsAsPlaceholders) {
    // Cutting at 120 ends inside v (characters 118..121), so v, the date and t fail while u
    // (114..117) still reads. Cutting at 135 leaves t one digit short. Characters past 136 are
    // ignored.
    const std::string full = JobRecord().Text();
    const std::string q = kUnreadableField;
    std::string badJob = full;
    // Character 3 is the second digit of byte 1, the job number, so only that field becomes a
    // placeholder.
    badJob[3] = 'G';
    std::string badDate = full;
    // Character 130 belongs to byte 65, the last date byte, so the whole date becomes a
    // placeholder while t still reads.
    badDate[130] = ' ';
    std::string lowercase = full;
    for (char& c : lowercase) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        const char* name;
        std::string record;
        std::string expected;
    } cases[] = {
        {"empty", "", Lines(q, q, q, q, q, q, q, q, q, q)},
        {"cut inside value V", full.substr(0, 120),
         Lines("7", "Poster", "User", T(60230), T(60240), "1.234", q, "600", q, q)},
        {"one character short", full.substr(0, 135),
         Lines("7", "Poster", "User", T(60230), T(60240), "1.234", "900", "600", "26/12/16 09:05", q)},
        {"odd digit in the job number", badJob,
         Lines(q, "Poster", "User", T(60230), T(60240), "1.234", "900", "600", "26/12/16 09:05", "1")},
        {"blank in the date", badDate, Lines("7", "Poster", "User", T(60230), T(60240), "1.234", "900", "600", q, "1")},
        {"lower-case digits", lowercase,
         Lines("7", "Poster", "User", T(60230), T(60240), "1.234", "900", "600", "26/12/16 09:05", "1")},
        {"longer than needed", full + "FFFF;junk",
         Lines("7", "Poster", "User", T(60230), T(60240), "1.234", "900", "600", "26/12/16 09:05", "1")},
        {"binary garbage", std::string("\x00\xff\x80JI:\x01", 8) + std::string(200, '\xfe'),
         Lines(q, q, q, q, q, q, q, q, q, q)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatJobInfo(c.record, catalog), c.expected);
    }
}

// Reads count bytes, two hex digits each, from character position, high byte first, in either
// case. More than four bytes, an invalid digit or a start past the end gives 0. Bytes past the end
// count as zero, so "01" with two bytes gives 0x0100.
TEST(JobInfoHex, HexValue) {
    struct Case {
        const char* text;
        std::size_t position;
        int count;
        std::uint32_t value;
    } cases[] = {
        {"0102", 0, 2, 0x0102}, {"xx04D2", 2, 2, 1234},   {"FFFFFFFF", 0, 4, 0xFFFFFFFF},
        {"0102030405", 0, 5, 0}, {"0102", 0, 0, 0},      {"ab", 0, 1, 0xAB},
        {"01", 0, 2, 0x0100},   {"01", 50, 2, 0},        {"0G", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexValue(c.text, c.position, c.count), c.value);
    }
}

TEST(JobInfoHex, HexTextDropsZerosAndALoneLeadByte) {
    // Makes 0x81..0x9F lead bytes, so 0x8A starts a double-byte character.
    SetLeadByteTest([](unsigned char c) { return c >= 0x81 && c <= 0x9F; });
    struct Case {
        const char* text;
        int count;
        std::string decoded;
    } cases[] = {
        {"410042", 3, "AB"},
        {"414243000000", 6, "ABC"},
        {"41428A", 3, "AB"},            // lead byte at the end: dropped
        {"8A4143", 3, "\x8a" "AC"},     // a complete double-byte character stays
        {"418A00", 3, "A"},             // the zero is left out first, then the lead byte
        {"8A8A8A", 3, "\x8a\x8a"},      // a pair, then a lone lead byte
        {"", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexText(c.text, 0, c.count), c.decoded);
    }
    // Clears the predicate so it does not carry into other tests.
    SetLeadByteTest(nullptr);
}

}  // namespace
}  // namespace trelwick
