/*
 * Checks how CustomFile reads and writes custom media settings in an INI-style file, working
 * against an in-memory file store and a virtual clock instead of disk and system time. Each test
 * writes text to one path, constructs a CustomFile from the store and a driver name, and calls
 * Open before any read. Open succeeds only when the [Base] section's Model matches the model part
 * of the driver name. Reads go through MediaCount, ReadNames, ReadEntry and ReadValue. The static
 * WriteEntry adds or replaces one numbered section and rewrites [Base], with a result of 0 on
 * success and -1 on refusal or failure.
 */
#include <gtest/gtest.h>

#include "base/MultiByte.h"
#include "fakes/Fakes.h"
#include "paper/CustomFile.h"

namespace trelwick {
namespace {

// The model part after the prefix, "Calder LX9", is the same text Base writes as Model by default,
// so files built with Base open for this driver.
constexpr const char* kDriver = "ZELKA Calder LX9";
// Every test writes to and opens this single path, so each case overwrites the previous case's
// file.
constexpr const char* kPath = "C:\\Work\\Papers.CPX";

// Builds one media section with every key ReadEntry reads, using CRLF line ends, and names it with
// CustomFile::SectionName. Index 1 gives [Media01]. Mode and density are passed as text so tests
// can supply non-numeric or padded values.
std::string Section(int index, const std::string& name, const std::string& mode = "2",
                    const std::string& density = "-5") {
    return "[" + CustomFile::SectionName(index) + "]\r\nCustomName=" + name + "\r\nID=3\r\nMode=" + mode +
           "\r\nHres=720\r\nVres=720\r\nMw=4\r\nDensity=" + density +
           "\r\nForward=12\r\nDrytime=5\r\nPaperthick=3\r\nPaperdraw=-2\r\nPaperCut=1\r\n"
           "InkMode=0B000301040205030B00030104020503\r\nPlaten=2\r\nRoller=3\r\nSID=1\r\n";
}

// The count is passed as text so MediaCount's conversion can be fed values like "12abc" or an
// out-of-range number.
std::string Base(const std::string& count, const std::string& model = "Calder LX9") {
    return "[Base]\r\nVersion=2.00\r\nMakeTime=2020/01/02 03:04:05\r\nModel=" + model + "\r\nMediaCount=" + count +
           "\r\n";
}

class CustomFileTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
    // value. A failed Open is reported, but the unopened file is still returned.
    CustomFile Opened(const std::string& content, const std::string& driver = kDriver) {
        files.Write(kPath, content);
        CustomFile file(files, driver);
        EXPECT_EQ(file.Open(kPath), 0);
        return file;
    }
    fakes::FakeFiles files;
    fakes::VirtualClock clock;
};

// The prefix "ZELKA " is removed only when it matches exactly and something follows it. Only its
// own single blank goes, so "ZELKA  X" keeps " X".
TEST(CustomFileModel, ModelNameOfADriverName) {
    struct Case {
        const char* driver;
        const char* model;
    } cases[] = {
        {"ZELKA Calder LX9", "Calder LX9"},
        {"ZELKA ", "ZELKA "},            // nothing after the prefix: unchanged
        {"ZELKA  X", " X"},
        {"Calder LX9", "Calder LX9"},
        {"zelka Calder LX9", "zelka Calder LX9"},  // compared exactly
        {"ZELKACalder", "ZELKACalder"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CustomFile::ModelName(c.driver), c.model) << c.driver;
}

// Open compares Model byte for byte against ModelName(driver). Blanks inside the section line or
// around '=' mean the section or key is not found. LF-only line ends and a 100000-byte line before
// [Base] are still accepted.
TEST_F(CustomFileTest, OpenChecksTheModel) {
    const std::string longLine(100000, 'x');
    struct Case {
        const char* name;
        std::string content;
        std::string driver;
        int result;
    } cases[] = {
        {"our model", Base("1"), kDriver, 0},
        {"another model", Base("1", "Calder LX7"), kDriver, -1},
        {"model with a trailing blank", Base("1", "Calder LX9 "), kDriver, -1},
        {"model in another case", Base("1", "calder lx9"), kDriver, -1},
        {"prefix-only driver", Base("1", "ZELKA "), "ZELKA ", 0},
        {"driver without prefix", Base("1", "Office Laser"), "Office Laser", 0},
        {"no model", "[Base]\r\nVersion=2.00\r\nMediaCount=1\r\n", kDriver, -1},
        {"model outside Base", "[Media01]\r\nModel=Calder LX9\r\n", kDriver, -1},
        {"section line with a trailing blank", "[Base] \r\nModel=Calder LX9\r\n", kDriver, -1},
        {"blank around the equals sign", "[Base]\r\nModel = Calder LX9\r\n", kDriver, -1},
        {"LF line ends", "[Base]\nModel=Calder LX9\n", kDriver, 0},
        {"huge line before Base", longLine + "\r\n" + Base("1"), kDriver, 0},
        {"huge model value", "[Base]\r\nModel=Calder LX9" + longLine + "\r\n", kDriver, -1},
        {"binary garbage", std::string("\x00\xff[Base\x00]\r\n\x01Model=\x80\x81", 20), kDriver, -1},
        {"empty file", "", kDriver, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.Write(kPath, c.content);
        CustomFile file(files, c.driver);
        EXPECT_EQ(file.Open(kPath), c.result);
        // FileName holds the path only after a successful Open and stays empty after a failed one.
        EXPECT_EQ(file.FileName(), c.result == 0 ? kPath : "");
    }
    // A missing file fails like a rejected one.
    CustomFile missing(files, kDriver);
    EXPECT_EQ(missing.Open("C:\\Work\\Missing.CPX"), -1);
    EXPECT_EQ(missing.MediaCount(), -1);  // no file kept: every read fails
    std::string value;
    EXPECT_EQ(missing.ReadValue("Base", "Model", value), -1);
}

// Leading blanks and a '+' are skipped, digits are read up to the first non-digit, and text with
// no digits gives 0. Values beyond int range come back as INT_MAX or INT_MIN.
TEST_F(CustomFileTest, MediaCountConversion) {
    struct Case {
        const char* text;
        int count;
    } cases[] = {{"3", 3}, {" 7", 7}, {"\t+4", 4}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-2", -2},
                 {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CustomFile file = Opened(Base(c.text));
        EXPECT_EQ(file.MediaCount(), c.count);
    }
    // A missing MediaCount key gives -1, which tells it apart from unreadable text such as "abc",
    // which gives 0.
    CustomFile file = Opened("[Base]\r\nModel=Calder LX9\r\n");
    EXPECT_EQ(file.MediaCount(), -1);
}

// ReadNames cuts each name to 16 bytes. It fails with -1 unless the requested count is positive,
// equals the file's MediaCount, and every section from 1 to that count exists.
TEST_F(CustomFileTest, ReadNamesCutsToSixteenBytesAndNeedsEverySection) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    CustomFile file = Opened(Base("2") + Section(1, twenty) + Section(2, "Short"));
    std::vector<std::string> names;
    ASSERT_EQ(file.ReadNames(names, 2), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"ABCDEFGHIJKLMNOP", "Short"}));

    CustomFileEntry entry;
    ASSERT_EQ(file.ReadEntry(1, entry), 0);
    // ReadEntry is not limited to 16 bytes: the 20-byte name comes back whole.
    EXPECT_EQ(entry.name, twenty);  // an entry keeps the whole name

    struct Case {
        const char* name;
        std::string content;
        int count;
    } cases[] = {
        {"count larger than the sections", Base("3") + Section(1, "A") + Section(2, "B"), 3},
        {"count larger than asked for", Base("3") + Section(1, "A") + Section(2, "B") + Section(3, "C"), 2},
        {"count of zero", Base("0"), 0},
        {"negative count asked for", Base("-1"), -1},
        {"absurd count", Base("2000000000"), 2000000000},
        {"section line with a trailing blank", Base("1") + "[Media01] \r\nCustomName=A\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomFile broken = Opened(c.content);
        std::vector<std::string> some;
        EXPECT_EQ(broken.ReadNames(some, c.count), -1);
    }
}

// "abc" in Mode converts to 0 and " -5" in Density to -5, the same rules MediaCount follows.
TEST_F(CustomFileTest, ReadEntryConvertsEachKey) {
    CustomFile file = Opened(Base("2") + Section(1, "First", "abc", " -5") + Section(2, "Second", "4", "50"));
    struct Case {
        int index;
        int mode;
        int density;
    } cases[] = {{1, 0, -5}, {2, 4, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CustomFileEntry entry;
        // Both fields are preset so the test can show that ReadEntry never assigns them.
        entry.mediaKey = 777;
        entry.Hres = 9;
        ASSERT_EQ(file.ReadEntry(c.index, entry), 0);
        EXPECT_EQ(entry.Mode, c.mode);
        EXPECT_EQ(entry.Density, c.density);
        EXPECT_EQ(entry.ID, 3);
        EXPECT_EQ(entry.Forward, 12);
        EXPECT_EQ(entry.Drytime, 5);
        EXPECT_EQ(entry.Paperthick, 3);
        EXPECT_EQ(entry.Paperdraw, -2);
        EXPECT_EQ(entry.PaperCut, 1);
        EXPECT_EQ(entry.Platen, 2);
        EXPECT_EQ(entry.Roller, 3);
        EXPECT_EQ(entry.SID, 1);
        EXPECT_EQ(entry.InkMode, "0B000301040205030B00030104020503");
        EXPECT_EQ(entry.mediaKey, 777);  // derived by the page, not read
        EXPECT_EQ(entry.Hres, 9);        // written, never read back
    }
    CustomFileEntry entry;
    // Index 3 is past the two sections and index 0 names no section, so both fail.
    EXPECT_EQ(file.ReadEntry(3, entry), -1);
    EXPECT_EQ(file.ReadEntry(0, entry), -1);
}

// Keys are read one by one in a fixed order, and the first missing key stops the read with -1.
// Keys before the gap are filled in; the missing key and every key after it keep whatever the
// caller left there.
TEST_F(CustomFileTest, ReadEntryStopsAtTheFirstMissingKey) {
    std::string section = Section(1, "Cut") + "";
    // Removes 14 bytes, the length of "Paperthick=3\r\n", leaving a gap between Drytime and
    // Paperdraw.
    section.erase(section.find("Paperthick=3\r\n"), 14);
    // This section has CustomName but no ID, so the read stops right after the name and the padded
    // InkMode is never reached.
    const std::string padded = "[Media02]\r\nCustomName=X\r\nInkMode=  0B00  \r\n";
    CustomFile file = Opened(Base("2") + section + padded);
    CustomFileEntry entry;
    entry.Paperthick = 11;
    entry.Platen = 4;
    EXPECT_EQ(file.ReadEntry(1, entry), -1);
    EXPECT_EQ(entry.Drytime, 5);      // read before the gap
    EXPECT_EQ(entry.Paperthick, 11);  // the missing key and those after keep their values
    EXPECT_EQ(entry.Platen, 4);

    CustomFileEntry second;
    EXPECT_EQ(file.ReadEntry(2, second), -1);  // "ID" missing
    EXPECT_EQ(second.name, "X");
}

// Every value differs from those Section writes, so reading a value back proves it came from
// WriteEntry.
CustomFileEntry SampleEntry(const std::string& name) {
    CustomFileEntry entry;
    entry.name = name;
    entry.ID = 4;
    entry.Mode = 3;
    entry.Hres = 1440;
    entry.Vres = 720;
    entry.Mw = 5;
    entry.Density = -50;
    entry.Forward = 70;
    entry.Drytime = 0;
    entry.Paperthick = 16;
    entry.Paperdraw = -4;
    entry.PaperCut = 3;
    entry.Platen = 1;
    entry.Roller = 2;
    entry.SID = 2;
    entry.InkMode = "0B000301040205030100060407050A08";
    return entry;
}

// Keys in the order WriteEntry writes them. The name is already cut to 16 bytes: "Gloss
// 0123456789" is 5 + 1 + 10 bytes.
const char* const kWrittenSection =
    "CustomName=Gloss 0123456789\r\nID=4\r\nMode=3\r\nHres=1440\r\nVres=720\r\nMw=5\r\nDensity=-50\r\n"
    "Forward=70\r\nDrytime=0\r\nPaperthick=16\r\nPaperdraw=-4\r\nPaperCut=3\r\n"
    "InkMode=0B000301040205030100060407050A08\r\nPlaten=1\r\nRoller=2\r\nSID=2\r\n";

// Writing keep.txt creates the folder in the file store. The new file gets [Base] with the clock's
// time and a MediaCount equal to the index (2), even though no [Media01] is written.
TEST_F(CustomFileTest, WriteEntryCreatesANewFile) {
    files.Write("C:\\Work\\keep.txt", "");
    ASSERT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 2, SampleEntry("Gloss 0123456789ABCDE")), 0);
    EXPECT_EQ(files.Read(kPath), std::string("[Base]\r\nVersion=2.00\r\nMakeTime=2026/12/16 09:05:07\r\n"
                                             "Model=Calder LX9\r\nMediaCount=2\r\n[Media02]\r\n") +
                                     kWrittenSection);

    CustomFile file(files, kDriver);
    ASSERT_EQ(file.Open(kPath), 0);
    CustomFileEntry read;
    ASSERT_EQ(file.ReadEntry(2, read), 0);
    // Hres, Vres and Mw are zeroed only for symmetry; the tie leaves them out because ReadEntry
    // does not read them.
    CustomFileEntry expected = SampleEntry("Gloss 0123456789");
    expected.Hres = expected.Vres = expected.Mw = 0;  // not read back
    EXPECT_EQ(read.name, expected.name);
    EXPECT_EQ(std::tie(read.ID, read.Mode, read.Density, read.Forward, read.Drytime, read.Paperthick, read.Paperdraw,
                       read.PaperCut, read.Platen, read.Roller, read.SID, read.InkMode),
              std::tie(expected.ID, expected.Mode, expected.Density, expected.Forward, expected.Drytime,
                       expected.Paperthick, expected.Paperdraw, expected.PaperCut, expected.Platen, expected.Roller,
                       expected.SID, expected.InkMode));
}

// An index within the count keeps the count at 3, and index 4 raises it to 4. Index 6 sets the
// count to 6 and leaves sections 4 and 5 missing, so ReadNames fails. Every save rewrites MakeTime
// from the clock.
TEST_F(CustomFileTest, WriteEntryIntoAnExistingFile) {
    struct Case {
        int index;
        int count;
        std::vector<std::string> names;
    } cases[] = {
        {1, 3, {"Gloss 0123456789", "Two", "Three"}},
        {3, 3, {"One", "Two", "Gloss 0123456789"}},
        {4, 4, {"One", "Two", "Three", "Gloss 0123456789"}},
        {6, 6, {}},  // sections 4 and 5 do not exist: the names cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        files.Write(kPath, Base("3") + Section(1, "One") + Section(2, "Two") + Section(3, "Three"));
        ASSERT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, c.index, SampleEntry("Gloss 0123456789X")), 0);
        CustomFile file(files, kDriver);
        ASSERT_EQ(file.Open(kPath), 0);
        EXPECT_EQ(file.MediaCount(), c.count);
        std::vector<std::string> names;
        EXPECT_EQ(file.ReadNames(names, c.count), c.names.empty() ? -1 : 0);
        if (!c.names.empty()) {
            EXPECT_EQ(names, c.names);
        }
        std::string makeTime;
        EXPECT_EQ(file.ReadValue("Base", "MakeTime", makeTime), 0);
        EXPECT_EQ(makeTime, "2026/12/16 09:05:07");
    }
    // Rewritten keys stay where they were: the file keeps its section order.
    files.Write(kPath, Base("2") + Section(1, "One") + Section(2, "Two"));
    ASSERT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 1, SampleEntry("New")), 0);
    const std::string text = files.Read(kPath);
    // The replaced section stays ahead of [Media02], and Model appears only once, so [Base] keys
    // are rewritten in place rather than appended again.
    EXPECT_LT(text.find("[Media01]"), text.find("[Media02]"));
    EXPECT_LT(text.find("CustomName=New"), text.find("[Media02]"));
    EXPECT_EQ(text.find("Model=Calder LX9"), text.rfind("Model="));
}

// Each refusal must leave the file byte for byte as it was, or leave no file when none existed.
// The cases are: a wrong or missing model, no MediaCount, an index of 0 or far past the count, a
// name containing a line break that would otherwise add keys or sections, and an empty driver name
// for a new file.
TEST_F(CustomFileTest, WriteEntryRefusesAndLeavesTheFile) {
    struct Case {
        const char* name;
        std::string content;  // empty: no file
        std::string driver;
        int index;
        std::string entryName;
    } cases[] = {
        {"another model", Base("1", "Calder LX7") + Section(1, "A"), kDriver, 2, "B"},
        {"no model", "[Base]\r\nMediaCount=1\r\n" + Section(1, "A"), kDriver, 2, "B"},
        {"no count", "[Base]\r\nModel=Calder LX9\r\n", kDriver, 1, "B"},
        {"binary garbage", std::string("\x7f\x45\x4c\x46\x00\x01[Base]", 12), kDriver, 1, "B"},
        {"index 0", Base("1") + Section(1, "A"), kDriver, 0, "B"},
        {"index beyond any list", Base("1") + Section(1, "A"), kDriver, 100000, "B"},
        {"name with a line break", Base("1") + Section(1, "A"), kDriver, 2, "B\r\n[Base]"},
        {"new file, name with a line break", "", kDriver, 1, "B\nModel=X"},
        {"new file, empty driver name", "", "", 1, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the path first means an empty content string stands for no file at all.
        files.Remove(kPath);
        if (!c.content.empty()) files.Write(kPath, c.content);
        EXPECT_EQ(CustomFile::WriteEntry(files, clock, kPath, c.driver, c.index, SampleEntry(c.entryName)), -1);
        EXPECT_EQ(files.Exists(kPath), !c.content.empty());
        EXPECT_EQ(files.Read(kPath), c.content);
    }
}

// steps counts the store's operations and failFromStep makes every operation from that number on
// fail. Raising the number until the save succeeds fails each step in turn. Each failed attempt
// must leave the original text and no ".tmp~" copy. The trace label combines the two numbers, so
// 302 means index 3, step 2.
TEST_F(CustomFileTest, AFailedSaveLeavesTheFileAsItWas) {
    const std::string original = Base("2") + Section(1, "One") + Section(2, "Two") + "; kept\r\n";
    // A new entry, and one written over an existing entry: fail each step in turn.
    for (int index : {3, 2}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(index * 100 + step);
            files.Write(kPath, original);
            files.steps = 0;
            files.failFromStep = step;
            const int result = CustomFile::WriteEntry(files, clock, kPath, kDriver, index, SampleEntry("New"));
            files.failFromStep = 0;
            // The copy name is the target path with ".tmp~" appended, the same name the read-only
            // checks below build.
            EXPECT_FALSE(files.Exists(std::string(kPath) + ".tmp~"));  // no copy left behind
            if (result == 0) {
                CustomFile file(files, kDriver);
                ASSERT_EQ(file.Open(kPath), 0);
                std::vector<std::string> names;
                ASSERT_EQ(file.ReadNames(names, file.MediaCount()), 0);
                EXPECT_EQ(names[static_cast<std::size_t>(index - 1)], "New");
                // The comment line "; kept" must survive the save, so the file is rewritten around
                // its existing text rather than rebuilt from the keys.
                EXPECT_NE(files.Read(kPath).find("; kept"), std::string::npos);
                break;
            }
            EXPECT_EQ(files.Read(kPath), original);
            // Bounds the loop so a save that never succeeds ends the test instead of running
            // forever.
            ASSERT_LT(step, 40);
        }
    }
    // A read-only file is not saved into (the replace is refused) and leaves no copy
    // behind, though its copy comes read-only too; once the attribute is cleared, it saves.
    const std::string copy = std::string(kPath) + ".tmp~";
    files.Write(kPath, original);
    // The replace of a read-only target is refused, so the save returns -1 and must still leave no
    // copy behind.
    files.SetReadOnly(kPath, true);
    EXPECT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 3, SampleEntry("New")), -1);
    EXPECT_EQ(files.Read(kPath), original);
    EXPECT_FALSE(files.Exists(copy));
    files.SetReadOnly(kPath, false);
    EXPECT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 3, SampleEntry("New")), 0);
    EXPECT_FALSE(files.Exists(copy));
    // What an earlier save left in the copy's place never blocks one: a read-only copy, or
    // a folder of that name.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "read-only copy");
        files.Write(kPath, original);
        files.Write(folder ? copy + "\\kept.txt" : copy, "left");
        if (!folder) files.SetReadOnly(copy, true);
        ASSERT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 3, SampleEntry("Third")), 0);
        CustomFile file(files, kDriver);
        ASSERT_EQ(file.Open(kPath), 0);
        EXPECT_EQ(file.MediaCount(), 3);
        EXPECT_EQ(folder, files.Exists(copy + "\\kept.txt"));  // a folder is not the save's to remove
        EXPECT_EQ(folder, files.Exists(copy));
        EXPECT_FALSE(files.Exists(std::string(kPath) + ".tmp1~"));
        files.Remove(copy + "\\kept.txt");
        files.Remove(copy);
    }

    // A new file that fails is not there at all, and can be saved afterwards.
    files.Remove(kPath);
    files.steps = 0;
    files.failFromStep = 6;
    EXPECT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 1, SampleEntry("One")), -1);
    files.failFromStep = 0;
    EXPECT_FALSE(files.Exists(kPath));
    EXPECT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 1, SampleEntry("One")), 0);
    CustomFile file(files, kDriver);
    ASSERT_EQ(file.Open(kPath), 0);
    EXPECT_EQ(file.MediaCount(), 1);
}

// The private-profile functions drop blanks at either end of a value: a name is stored,
// and compared, without them.
TEST_F(CustomFileTest, NamesAreStoredWithoutEndBlanks) {
    // StoredName cuts to 16 bytes before trimming. For "ABCDEFGHIJKLMNO QR" the first 16 bytes end
    // in a blank, and trimming that blank leaves 15 bytes.
    const std::pair<const char*, const char*> names[] = {
        {"  Gloss  ", "Gloss"}, {"\tMatte Roll\t", "Matte Roll"}, {"ABCDEFGHIJKLMNO QR", "ABCDEFGHIJKLMNO"}, {"   ", ""},
    };
    for (const auto& [name, stored] : names) EXPECT_EQ(CustomFile::StoredName(name), stored) << name;
    files.Write("C:\\Work\\keep.txt", "");  // the folder exists
    ASSERT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 1, SampleEntry("  Gloss  ")), 0);
    EXPECT_NE(files.Read(kPath).find("\r\nCustomName=Gloss\r\n"), std::string::npos);
}

// Replaces each CRLF with end and copies any tail without a CRLF unchanged. For example, "A\r\nB"
// with "\n" gives "A\nB".
std::string WithLineEnds(std::string text, const std::string& end) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t crlf = text.find("\r\n", at);
        if (crlf == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, crlf - at) + end;
        at = crlf + 2;
    }
    return out;
}

// Files written by other programs.
TEST_F(CustomFileTest, FilesFromElsewhere) {
    // Builds a file with 2000 sections and a matching MediaCount, to show that a long list is read
    // in full.
    const std::string twoThousand = [] {
        std::string text = Base("2000");
        for (int i = 1; i <= 2000; ++i) text += Section(i, "Paper " + std::to_string(i));
        return text;
    }();
    struct Case {
        const char* name;
        std::string content;
        int opens;                   // CustomFile::Open
        int count;                   // MediaCount, when opened
        std::string lastName;        // ReadNames' last name, when the names can be read
    } cases[] = {
        {"LF line ends", WithLineEnds(Base("2") + Section(1, "One") + Section(2, "Two"), "\n"), 0, 2, "Two"},
        // A text-mode reader ends lines at LF only: a CR-only file is one long line
        // without "[Base]" of its own, so it is not a custom file.
        {"CR-only line ends", WithLineEnds(Base("1") + Section(1, "One"), "\r"), -1, 0, ""},
        {"unknown keys and comments",
         "; written by hand\r\n[Base]\r\nOwner=Print room\r\n" + Base("1").substr(8) + "[Extra]\r\nA=1\r\n" +
             Section(1, "One") + "Note=keep me\r\n",
         0, 1, "One"},
        {"2000 settings", twoThousand, 0, 2000, "Paper 2000"},
        {"another model", Base("1", "Calder LX7") + Section(1, "One"), -1, 0, ""},
    };
    // A file that does not open must also be refused by WriteEntry and left unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.Write(kPath, c.content);
        CustomFile file(files, kDriver);
        ASSERT_EQ(file.Open(kPath), c.opens);
        if (c.opens != 0) {
            EXPECT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 1, SampleEntry("New")), -1);
            EXPECT_EQ(files.Read(kPath), c.content);
            continue;
        }
        ASSERT_EQ(file.MediaCount(), c.count);
        std::vector<std::string> names;
        ASSERT_EQ(file.ReadNames(names, c.count), 0);
        EXPECT_EQ(names.back(), c.lastName);
        CustomFileEntry entry;
        ASSERT_EQ(file.ReadEntry(c.count, entry), 0);
        // Platen 2 and this InkMode are the values Section writes, so they show the last entry was
        // read from the file.
        EXPECT_EQ(entry.Platen, 2);
        EXPECT_EQ(entry.InkMode, "0B000301040205030B00030104020503");

        if (c.count > 2) continue;  // the long list is about reading it at all

        // Saving a new setting keeps everything else the file holds.
        const std::string before = files.Read(kPath);
        // Each marker's presence before and after the save must match, so comments, unknown keys
        // and foreign sections survive an added section.
        ASSERT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, c.count + 1, SampleEntry("Added")), 0);
        const std::string after = files.Read(kPath);
        for (const char* kept : {"; written by hand", "Owner=Print room", "[Extra]", "Note=keep me"})
            EXPECT_EQ(before.find(kept) != std::string::npos, after.find(kept) != std::string::npos) << kept;
        CustomFile again(files, kDriver);
        ASSERT_EQ(again.Open(kPath), 0);
        EXPECT_EQ(again.MediaCount(), c.count + 1);
        ASSERT_EQ(again.ReadNames(names, c.count + 1), 0);
        EXPECT_EQ(names[static_cast<std::size_t>(c.count) - 1], c.lastName);
        EXPECT_EQ(names.back(), "Added");
    }
}

// Names in a double-byte code page (0x81 to 0x9F lead): a trail byte that looks like
// "\\" or "[" is part of its character, and a name is cut before a character that would
// not fit in 16 bytes.
TEST_F(CustomFileTest, DoubleByteNames) {
    // Treats bytes 0x81 to 0x9F as lead bytes for this test only. The hook is reset at the end so
    // other tests keep the default.
    SetLeadByteTest([](unsigned char c) { return c >= 0x81 && c <= 0x9F; });
    const std::string table = "\x95\x5C";   // one character, its trail byte a backslash
    const std::string bracket = "\x83\x5B";  // one character, its trail byte "["
    struct Case {
        std::string name;
        std::string stored;
    } cases[] = {
        {table + bracket + "A", table + bracket + "A"},
        {std::string(15, 'A') + table, std::string(15, 'A')},
        {std::string(14, 'A') + table + "B", std::string(14, 'A') + table},
    };
    files.Write("C:\\Work\\keep.txt", "");  // the folder exists
    for (const Case& c : cases) {
        files.Remove(kPath);
        ASSERT_EQ(CustomFile::WriteEntry(files, clock, kPath, kDriver, 1, SampleEntry(c.name)), 0);
        CustomFile file(files, kDriver);
        ASSERT_EQ(file.Open(kPath), 0);
        std::vector<std::string> names;
        ASSERT_EQ(file.ReadNames(names, 1), 0);
        EXPECT_EQ(names[0], c.stored);
        CustomFileEntry entry;
        ASSERT_EQ(file.ReadEntry(1, entry), 0);
        EXPECT_EQ(entry.name, c.stored);
        EXPECT_EQ(entry.Platen, 1);
    }
    // Without this reset, the lead-byte rule would carry over into the tests that run afterwards.
    SetLeadByteTest(nullptr);
}

}  // namespace
}  // namespace trelwick
