// The maintenance history's record format, its appending and size bound, and the ink and
// tank levels of the status block it records.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/SharedLocks.h"
#include "fakes/FakeLinkModule.h"
#include "fakes/Fakes.h"
#include "paper/MaintenanceHistory.h"

namespace trelwick {
namespace {

using fakes::InkRecord;
using fakes::StateRecord;
using fakes::StatusReply;

PrinterStatus StatusOf(const std::vector<fakes::StatusRecord>& records) {
    const std::vector<unsigned char> reply = StatusReply(records);
    PrinterStatus status;
    status.Parse(reply.data() + 10, reply.size() - 10);  // after "@BDC ST2" CR LF
    return status;
}

TEST(PrinterStatusLevels, InksTankAndState) {
    const PrinterStatus status = StatusOf({StateRecord(2), InkRecord({82, 67, 74, 91, 58, 63, 70, 88}), {13, {40}}});
    EXPECT_EQ(status.State(), 2);
    EXPECT_EQ(status.MaintenanceLevel(), 40);
    const std::vector<InkLevel> inks = status.InkLevels();
    ASSERT_EQ(inks.size(), 8u);
    EXPECT_EQ(inks[0], (InkLevel{0, 1, 82}));
    EXPECT_EQ(inks[5], (InkLevel{5, 4, 63}));  // the eight-ink set's LC
    EXPECT_EQ(inks[7], (InkLevel{7, 8, 88}));

    // A block cut short keeps only the entries received whole; no records, no levels.
    std::vector<unsigned char> reply = StatusReply({InkRecord({10, 20, 30, 40})});
    PrinterStatus cut;
    cut.Parse(reply.data() + 10, reply.size() - 10 - 2);
    EXPECT_EQ(cut.InkLevels(), (std::vector<InkLevel>{{0, 1, 10}, {1, 2, 20}, {2, 3, 30}}));
    const PrinterStatus bare = StatusOf({StateRecord(4)});
    EXPECT_TRUE(bare.InkLevels().empty());
    EXPECT_EQ(bare.MaintenanceLevel(), -1);
    EXPECT_EQ(PrinterStatus().State(), -1);
}

TEST(MaintenanceHistoryFormat, LinesReadBackAsWritten) {
    MaintenanceRecord record{{2024, 5, 1, 6, 0, 3}, "Calder LX9 Network", "clean", "done",
                             {{0, 1, 82}, {1, 2, 67}, {2, 3, 74}, {3, 6, 91}}, 80, "console"};
    EXPECT_EQ(FormatHistoryLine(record), "2024-05-01 06:00:03,Calder LX9 Network,clean,done,K=82 C=67 M=74 Y=91,80,console");

    struct Case {
        const char* name;
        MaintenanceRecord record;
        const char* line;
    } cases[] = {
        {"quotes and commas in a name",
         {{2024, 12, 31, 23, 59, 59}, "Shop \"A\", roll 2", "nozzle-check", "not-ready", {}, -1, "window"},
         "2024-12-31 23:59:59,\"Shop \"\"A\"\", roll 2\",nozzle-check,not-ready,,,window"},
        {"a colour without a name, a full tank",
         {{2025, 1, 2, 3, 4, 5}, "P", "clean", "tank-full", {{0, 9, 50}, {1, 8, 0}}, 0, "console"},
         "2025-01-02 03:04:05,P,clean,tank-full,#9=50 LLK=0,0,console"},
        {"blanks kept at the ends", {{2025, 1, 2, 3, 4, 5}, " P ", "clean", "done", {}, 12, "console"},
         "2025-01-02 03:04:05,\" P \",clean,done,,12,console"},
        // A cell a spreadsheet would run as a formula is made text by an apostrophe.
        {"a formula for a name", {{2025, 1, 2, 3, 4, 5}, "=HYPERLINK(\"http://x\",\"y\")", "clean", "done", {}, 1, "console"},
         "2025-01-02 03:04:05,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",clean,done,,1,console"},
        {"plus, minus, at and tab", {{2025, 1, 2, 3, 4, 5}, "+1", "-2", "@SUM(A1)", {}, -1, "\tx"},
         "2025-01-02 03:04:05,'+1,'-2,'@SUM(A1),,,'\tx"},
        {"an apostrophe of its own", {{2025, 1, 2, 3, 4, 5}, "'quoted", "clean", "done", {}, -1, "window"},
         "2025-01-02 03:04:05,''quoted,clean,done,,,window"},
        {"a carriage return first", {{2025, 1, 2, 3, 4, 5}, "\r=1", "clean", "done", {}, -1, "window"},
         "2025-01-02 03:04:05,\" =1\",clean,done,,,window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatHistoryLine(c.record), c.line);
        MaintenanceRecord back;
        ASSERT_TRUE(ParseHistoryLine(std::string(c.line) + "\r\n", back));
        EXPECT_EQ(FormatHistoryLine(back), c.line);
        if (std::string(c.name) != "a carriage return first") {
            EXPECT_EQ(back.printer, c.record.printer);
        }
        EXPECT_EQ(back.operation, c.record.operation);
        EXPECT_EQ(back.result, c.record.result);
        EXPECT_EQ(back.source, c.record.source);
        EXPECT_EQ(back.inks, c.record.inks);
        EXPECT_EQ(back.tank, c.record.tank);
    }
    // A line break in a field would split the record: it becomes a blank.
    record.printer = "two\r\nlines";
    EXPECT_EQ(FormatHistoryLine(record).find('\n'), std::string::npos);
}

TEST(MaintenanceHistoryFormat, AnythingButAWholeRecordIsRefused) {
    for (const char* line : {kHistoryHeader, "", "2024-05-01 06:00:03,P,clean,done,,80",
                             "2024-05-01 06:00:03,P,clean,done,,80,console,extra",
                             "2024-13-01 06:00:03,P,clean,done,,80,console", "2024-05-01 6:00:03,P,clean,done,,80,console",
                             "2024-05-01 06:00:03,,clean,done,,80,console", "2024-05-01 06:00:03,P,clean,done,K=abc,80,console",
                             "2024-05-01 06:00:03,P,clean,done,Q=5,80,console", "2024-05-01 06:00:03,P,clean,done,K=5,x,console",
                             "2024-05-01 06:00:03,\"P,clean,done,,80,console"}) {
        MaintenanceRecord record;
        EXPECT_FALSE(ParseHistoryLine(line, record)) << line;
    }
}

class MaintenanceHistoryTest : public ::testing::Test {
protected:
    MaintenanceRecord Record(const std::string& printer, const std::string& result) {
        return {{2024, 5, 1, 6, 0, 3}, printer, "clean", result, {{0, 1, 50}}, 70, "console"};
    }
    fakes::FakeFiles files;
    fakes::VirtualClock clock;
    fakes::FakeNamedLocks locks{clock};
    MaintenanceHistory history{files, locks, "C:\\Logs"};
};

TEST_F(MaintenanceHistoryTest, AppendsUnderOneHeaderAndReadsBackByPrinter) {
    EXPECT_FALSE(history.Append(Record("A", "done")));  // no folder yet: nothing written
    files.Write("C:\\Logs\\Trelwick2.log", "");
    ASSERT_TRUE(history.Append(Record("A", "done")));
    ASSERT_TRUE(history.Append(Record("B", "ink-low")));
    ASSERT_TRUE(history.Append(Record("A", "tank-full")));
    const std::string text = files.Read("C:\\Logs\\Maintenance.csv");
    EXPECT_EQ(text.rfind(std::string(kHistoryHeader) + "\r\n", 0), 0u);
    EXPECT_EQ(text.find(kHistoryHeader, 1), std::string::npos);

    ASSERT_EQ(history.Read().size(), 3u);
    const std::vector<MaintenanceRecord> a = history.Read("A");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].result, "tank-full");
    const std::vector<MaintenanceRecord> last = history.Read("", 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].result, "tank-full");
    EXPECT_TRUE(MaintenanceHistory(files, locks, "").Read().empty());
}

// A history file made read-only (by hand, or by a copy from a read-only medium) takes no
// record, as Windows refuses to open it for writing; what it holds stays.
TEST_F(MaintenanceHistoryTest, AReadOnlyFileTakesNoRecord) {
    files.Write("C:\\Logs\\Trelwick2.log", "");
    ASSERT_TRUE(history.Append(Record("A", "done")));
    const std::string before = files.Read("C:\\Logs\\Maintenance.csv");
    files.SetReadOnly("C:\\Logs\\Maintenance.csv", true);
    EXPECT_FALSE(history.Append(Record("B", "done")));
    EXPECT_EQ(files.Read("C:\\Logs\\Maintenance.csv"), before);
}

TEST_F(MaintenanceHistoryTest, AFullFileBecomesTheOlderOne) {
    const std::string line = FormatHistoryLine(Record("old", "done")) + "\r\n";
    std::string full = std::string(kHistoryHeader) + "\r\n";
    while (full.size() < MaintenanceHistory::kCapBytes) full += line;
    files.Write("C:\\Logs\\Maintenance.csv", full);
    files.Write("C:\\Logs\\Maintenance.1.csv", "replaced\r\n");

    ASSERT_TRUE(history.Append(Record("new", "done")));
    EXPECT_EQ(files.Read("C:\\Logs\\Maintenance.1.csv"), full);
    EXPECT_EQ(files.Read("C:\\Logs\\Maintenance.csv"), std::string(kHistoryHeader) + "\r\n" +
                                                          FormatHistoryLine(Record("new", "done")) + "\r\n");
    // Reading goes through the older file first.
    const std::vector<MaintenanceRecord> records = history.Read();
    ASSERT_GT(records.size(), 2u);
    EXPECT_EQ(records.front().printer, "old");
    EXPECT_EQ(records.back().printer, "new");
}

TEST_F(MaintenanceHistoryTest, AFileThatCannotBeMovedAsideGrowsOnlyToItsLimit) {
    const std::string line = FormatHistoryLine(Record("old", "done")) + "\r\n";
    std::string text = std::string(kHistoryHeader) + "\r\n";
    while (text.size() < MaintenanceHistory::kCapBytes) text += line;
    files.Write("C:\\Logs\\Maintenance.csv", text);
    // The older file's name is taken by a folder: the file cannot become it.
    std::filesystem::create_directories(files.HostPath("C:\\Logs\\Maintenance.1.csv"));
    ASSERT_TRUE(history.Append(Record("kept", "done")));  // past the cap, the record is kept
    EXPECT_EQ(history.Read("kept").size(), 1u);

    while (text.size() < MaintenanceHistory::kLimitBytes) text += line;
    files.Write("C:\\Logs\\Maintenance.csv", text);
    EXPECT_FALSE(history.Append(Record("refused", "done")));
    EXPECT_EQ(files.Read("C:\\Logs\\Maintenance.csv"), text);
}

// A last line cut short (a full disk, a program ended mid-write) stays a line of its own:
// the next record is never swallowed into it.
TEST_F(MaintenanceHistoryTest, ACutLastLineNeverTakesTheNextRecord) {
    const std::string whole = FormatHistoryLine(Record("A", "done")) + "\r\n";
    files.Write("C:\\Logs\\Maintenance.csv", std::string(kHistoryHeader) + "\r\n" + whole + "2024-05-01 06:00:03,A,cle");
    ASSERT_TRUE(history.Append(Record("B", "ink-low")));
    ASSERT_TRUE(history.Append(Record("C", "done")));
    const std::vector<MaintenanceRecord> records = history.Read();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].printer, "B");
    EXPECT_EQ(records[2].printer, "C");
    EXPECT_NE(files.Read("C:\\Logs\\Maintenance.csv").find("cle\r\n" + FormatHistoryLine(Record("B", "ink-low"))),
              std::string::npos);
}

// The size check, the move aside and the append are one step under the file's
// system-wide lock; a program that cannot get it within its wait still appends its
// record, but never moves the file (another may be between its check and its append).
TEST_F(MaintenanceHistoryTest, OnlyTheLockHolderMovesTheFileAside) {
    const std::string line = FormatHistoryLine(Record("old", "done")) + "\r\n";
    std::string full = std::string(kHistoryHeader) + "\r\n";
    while (full.size() < MaintenanceHistory::kCapBytes) full += line;
    files.Write("C:\\Logs\\Maintenance.csv", full);
    const std::string lock = FileLockName("C:\\Logs\\Maintenance.csv");

    locks.heldElsewhere.insert(lock);
    const std::uint64_t before = clock.now;
    ASSERT_TRUE(history.Append(Record("kept", "done")));
    EXPECT_EQ(clock.now - before, kFileLockWaitMs);
    EXPECT_FALSE(files.Exists("C:\\Logs\\Maintenance.1.csv"));
    EXPECT_EQ(files.Read("C:\\Logs\\Maintenance.csv"), full + FormatHistoryLine(Record("kept", "done")) + "\r\n");

    locks.heldElsewhere.clear();
    ASSERT_TRUE(history.Append(Record("new", "done")));
    EXPECT_EQ(locks.taken.back(), lock);
    EXPECT_TRUE(locks.held.empty());
    EXPECT_EQ(history.Read().size(), full.size() / line.size() + 2);
    EXPECT_EQ(files.Read("C:\\Logs\\Maintenance.csv"),
              std::string(kHistoryHeader) + "\r\n" + FormatHistoryLine(Record("new", "done")) + "\r\n");
    // Two spellings of one path are one lock; another path, another lock.
    EXPECT_EQ(FileLockName("c:\\logs\\MAINTENANCE.CSV"), lock);
    EXPECT_NE(FileLockName("C:\\Logs\\Maintenance.1.csv"), lock);
}

// Reading takes the end of a file, never all of a file of any size: the newest records.
TEST_F(MaintenanceHistoryTest, ReadingTakesOnlyTheEndOfAHugeFile) {
    std::string text = std::string(kHistoryHeader) + "\r\n";
    std::size_t lines = 0;
    std::string line;
    while (text.size() < 3 * MaintenanceHistory::kReadBytes) {
        line = FormatHistoryLine(Record("P" + std::to_string(lines++), "done")) + "\r\n";
        text += line;
    }
    files.Write("C:\\Logs\\Maintenance.csv", text);
    const std::vector<MaintenanceRecord> records = history.Read();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().printer, "P" + std::to_string(lines - 1));
    EXPECT_LE(records.size(), MaintenanceHistory::kReadBytes / line.size() + 1);
    EXPECT_GE(records.size(), MaintenanceHistory::kReadBytes / line.size() - 1);
    // Every record read is whole: the cut first line is left out, not misread.
    for (const MaintenanceRecord& record : records) EXPECT_EQ(record.result, "done");
    const std::vector<MaintenanceRecord> newest = history.Read("p" + std::to_string(lines - 2), 5);
    ASSERT_EQ(newest.size(), 1u);  // names compared whatever their case
    EXPECT_EQ(newest[0].printer, "P" + std::to_string(lines - 2));
}

}  // namespace
}  // namespace trelwick
