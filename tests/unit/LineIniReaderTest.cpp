#include <gtest/gtest.h>

#include "base/LineIniReader.h"
#include "fakes/Fakes.h"

namespace trelwick {
namespace {

class LineIniReaderTest : public ::testing::Test {
protected:
    // Looks one key up in a file of the given content; returns the result and the value.
    std::pair<int, std::string> Find(const std::string& content, const std::string& key) {
        files.Write("C:\\t.ini", content);
        LineIniReader reader(files);
        EXPECT_TRUE(reader.Open("C:\\t.ini"));
        std::string out = "<untouched>";
        const int result = reader.FindKey(key, out);
        return {result, out};
    }
    fakes::FakeFiles files;
};

TEST_F(LineIniReaderTest, FindKeyCases) {
    struct Case {
        const char* content;
        const char* key;
        int result;
        const char* value;
    } cases[] = {
        {"Ope=U\n", "Ope", 0, "U"},
        {"Ope=U\r\n", "Ope", 0, "U"},                      // text mode: CR LF reads as LF
        {"Ope=U \n", "Ope", 0, "U "},                      // nothing but the line feed is trimmed
        {"Ope = U\n", "Ope", -1, "<untouched>"},           // no blanks between key and "="
        {"ope=U\n", "Ope", -1, "<untouched>"},             // case-sensitive
        {"Opera=1\nOpe=P\n", "Ope", 0, "P"},               // a longer key is skipped
        {"Ope=\n", "Ope", 0, ""},
        {"Ope:Mode\nMode=U\n", "Ope", 0, "U"},             // redirection
        {"Mode=U\nOpe:Mode\n", "Ope", 0, "U"},             // redirection starts again at the top
        {"Ope:Missing\n", "Ope", 0, "<untouched>"},        // found, but the target is not
        {"Ope:A\nA:B\nB:Ope\n", "Ope", 0, "<untouched>"},  // a loop ends
        {"Ope:Ope\n", "Ope", 0, "<untouched>"},
        {"", "Ope", -1, "<untouched>"},
        {"Ope=last line without line feed", "Ope", 0, "last line without line feed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        const auto [result, value] = Find(c.content, c.key);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, c.value);
    }
}

// Files are read in blocks: a CR LF, a lone CR or a redirection target on the far side of
// a block's end reads as it does anywhere else.
TEST_F(LineIniReaderTest, BlockEdgesChangeNothing) {
    struct Case {
        std::size_t crAt;  // where the CR of the padding line's end falls
        const char* after;
        const char* key;
        const char* value;
    } cases[] = {
        {4095, "\nKey=1\n", "Key", "1"},                   // CR last in the block, LF first in the next
        {4094, "\nA:B\nB=3\n", "A", "3"},                 // redirection back to the top
        {8191, "\nKey=4\r\n", "Key", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crAt);
        // Lines of 200 characters up to the CR, so no line is cut at 255.
        std::string content;
        while (content.size() + 201 < c.crAt) content += std::string(199, 'x') + "\n";
        content += std::string(c.crAt - content.size(), 'y') + "\r" + c.after;
        const auto [result, value] = Find(content, c.key);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(value, c.value);
    }
    // A lone CR before the key: the key is part of the padding line, so not found.
    const auto [result, value] = Find(std::string(4095, 'z') + "\rKey=5\n", "Key");
    EXPECT_EQ(result, -1);
}

TEST_F(LineIniReaderTest, LongLinesAreReadInPieces) {
    // 255 characters fill one line; the rest of a longer line reads as a line of its own.
    const std::string first(255, 'a');
    files.Write("C:\\long.ini", first + "Key=tail\nNext=1\n");
    LineIniReader reader(files);
    ASSERT_TRUE(reader.Open("C:\\long.ini"));
    std::string line;
    ASSERT_EQ(reader.ReadLine(line), 0);
    EXPECT_EQ(line, first);
    ASSERT_EQ(reader.ReadLine(line), 0);
    EXPECT_EQ(line, "Key=tail");
    ASSERT_EQ(reader.ReadLine(line), 0);
    EXPECT_EQ(line, "Next=1");
    EXPECT_EQ(reader.ReadLine(line), -1);

    // So a key hidden after 255 characters is found on its own piece.
    const auto [result, value] = Find(first + "Key=tail\n", "Key");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value, "tail");
}

TEST_F(LineIniReaderTest, BinaryGarbageNeverCrashes) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 131 + 7) & 0xFF));
    const auto [result, value] = Find(garbage + "\nKey=1\n", "Key");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value, "1");
}

TEST_F(LineIniReaderTest, FindKeyInSection) {
    files.Write("C:\\c.cpx",
                "[Base]\nModel=Calder LX9\n[Media01] \nCustomName=blank header\n"
                "[Media01]\nID=5\nCustomName:ID\n[Media02]\nCustomName=second\n");
    struct Case {
        const char* section;
        const char* key;
        int result;
        const char* value;
    } cases[] = {
        {"Base", "Model", 0, "Calder LX9"},
        {"Media01", "CustomName", -1, ""},  // the header with a trailing blank does not count; no redirection
        {"Media01", "ID", 0, "5"},
        {"Media02", "CustomName", 0, "second"},
        {"Media03", "ID", -1, ""},
        {"media01", "ID", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        LineIniReader reader(files);
        ASSERT_TRUE(reader.Open("C:\\c.cpx"));
        std::string out;
        EXPECT_EQ(reader.FindKeyInSection(c.section, c.key, out), c.result);
        EXPECT_EQ(out, c.value);
    }
}

TEST_F(LineIniReaderTest, MissingFile) {
    LineIniReader reader(files);
    EXPECT_FALSE(reader.Open("C:\\none.ini"));
    std::string out;
    EXPECT_EQ(reader.FindKey("A", out), -1);
    EXPECT_EQ(reader.ReadLine(out), -1);
}

}  // namespace
}  // namespace trelwick
