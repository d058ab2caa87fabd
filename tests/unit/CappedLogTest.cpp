// The rule of the program's log file on an in-memory file: it moves aside at its cap,
// and when it cannot be moved it stops growing.
#include <gtest/gtest.h>

#include <optional>

#include "base/CappedLog.h"

namespace trelwick {
namespace {

// The log file and its older copy. As on Windows, the file cannot replace an older copy
// that is a folder or that another program holds open, nor move while it is itself held
// without leave to be deleted.
struct MemoryLogFile final : LogFile {
    bool Size(std::uint64_t& size) override {
        if (!file) return false;
        size = file->size();
        return true;
    }
    bool MoveToOlder() override {
        ++moves;
        if (!file || olderIsFolder || olderHeld || fileHeld) return false;
        older = *file;
        file.reset();
        return true;
    }
    void Append(const std::string& text) override {
        if (!file) file.emplace();
        *file += text;
    }
    std::optional<std::string> file;
    std::optional<std::string> older;
    bool olderIsFolder = false;
    bool olderHeld = false;
    bool fileHeld = false;
    int moves = 0;
};

constexpr std::uint64_t kCap = 1000;
const std::string kStamp = "2026-12-16 09:05:07.000 ";
const std::string kLine(74, 'x');  // with its stamp (24) and line end, 100 bytes

TEST(CappedLog, MovesTheFileAsideAtItsCap) {
    MemoryLogFile file;
    CappedLog log(file, kCap);
    for (int i = 0; i < 25; ++i) log.Write(kStamp, kLine);
    // 10 lines fill the cap; the 11th moves them aside, the 21st again.
    ASSERT_TRUE(file.file && file.older);
    EXPECT_EQ(file.file->size(), 500u);
    EXPECT_EQ(file.older->size(), 1000u);
    EXPECT_EQ(file.file->substr(0, 100), kStamp + kLine + "\r\n");
    EXPECT_EQ(file.moves, 2);
    EXPECT_FALSE(log.Stopped());
}

// When the file cannot be moved aside, trying again at every line would let it grow
// without bound: the log says so once and writes nothing more until the next start,
// which tries once more.
TEST(CappedLog, StopsWhenTheFileCannotBeMovedAside) {
    struct Case {
        const char* name;
        void (*block)(MemoryLogFile&);
    } cases[] = {
        {"older copy is a folder", [](MemoryLogFile& f) { f.olderIsFolder = true; }},
        {"older copy held open", [](MemoryLogFile& f) { f.olderHeld = true; }},
        {"file held open", [](MemoryLogFile& f) { f.fileHeld = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryLogFile file;
        c.block(file);
        {
            CappedLog log(file, kCap);
            for (int i = 0; i < 10000; ++i) log.Write(kStamp, kLine);
            EXPECT_TRUE(log.Stopped());
        }
        ASSERT_TRUE(file.file);
        EXPECT_FALSE(file.older);
        EXPECT_EQ(file.moves, 1);
        // The ten lines that filled it, then one line that tells why nothing follows.
        const std::string note = kStamp +
                                 "the log is full and cannot be moved aside: no more lines until the program starts "
                                 "again\r\n";
        std::string expected;
        for (int i = 0; i < 10; ++i) expected += kStamp + kLine + "\r\n";
        EXPECT_EQ(*file.file, expected + note);

        // Each later start tries again; while the way stays blocked the file takes the
        // note while it is within a little of its cap, then nothing at all.
        for (int start = 0; start < 200; ++start) {
            CappedLog later(file, kCap);
            for (int i = 0; i < 50; ++i) later.Write(kStamp, kLine);
            EXPECT_TRUE(later.Stopped());
        }
        EXPECT_LE(file.file->size(), kCap + CappedLog::kStopNoteRoom + note.size());
        EXPECT_EQ(file.moves, 201);

        // Once the way is free, the next start moves the file aside and goes on.
        file.olderIsFolder = file.olderHeld = file.fileHeld = false;
        CappedLog freed(file, kCap);
        freed.Write(kStamp, "after");
        EXPECT_FALSE(freed.Stopped());
        ASSERT_TRUE(file.older);
        EXPECT_EQ(*file.file, kStamp + "after\r\n");
    }
}

// A program that could not get the log's system-wide lock appends, but never moves the
// file aside (another program may be between its size check and its append), and a full
// file takes nothing from it.
TEST(CappedLog, WithoutTheLockTheFileIsNeverMoved) {
    MemoryLogFile file;
    CappedLog log(file, kCap);
    for (int i = 0; i < 10; ++i) log.Write(kStamp, kLine, false);
    EXPECT_EQ(file.file->size(), 1000u);
    log.Write(kStamp, kLine, false);
    EXPECT_EQ(file.file->size(), 1000u);
    EXPECT_EQ(file.moves, 0);
    EXPECT_FALSE(log.Stopped());
    log.Write(kStamp, "with the lock");
    EXPECT_EQ(file.moves, 1);
    EXPECT_EQ(*file.file, kStamp + "with the lock\r\n");
}

}  // namespace
}  // namespace trelwick
