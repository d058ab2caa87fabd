// The firmware file check on files written by the firmware file tool, the version keys
// and verdicts, and the reading of the printer's version reply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "fakes/Fakes.h"
#include "maintenance/FirmwareFile.h"

namespace trelwick {
namespace {

// Files written by tools/make_upg.py, once for the suite (one run of the tool).
struct ToolFile {
    const char* name;
    const char* options;
    int result;           // of the check
    const char* version;  // when the result is 0
};

constexpr ToolFile kToolFiles[] = {
    {"valid.upg", "--version I01100 --size 4096", 0, "I01100"},
    {"lower-i.upg", "--version i20304 --size 100", 0, "i20304"},
    {"header-only.upg", "--version I01000 --size 32", 0, "I01000"},
    {"letters-later.upg", "--version I0zz12 --size 64", 0, "I0zz12"},
    {"large.upg", "--version I09999 --size 3M", 0, "I09999"},
    {"empty.upg", "--break too-short --size 0", kFirmwareDamaged, ""},
    {"short.upg", "--break too-short --size 31", kFirmwareDamaged, ""},
    {"length.upg", "--break wrong-length --size 4096", kFirmwareDamaged, ""},
    {"checksum.upg", "--break wrong-checksum --size 4096", kFirmwareDamaged, ""},
    {"beyond.upg", "--break length-beyond --size 4096", kFirmwareDamaged, ""},
    {"not-i.upg", "--break bad-version --size 4096", kFirmwareBadVersion, ""},
    {"i-letter.upg", "--version IA1000 --size 100", kFirmwareBadVersion, ""},
    {"blank.upg", "--version '' --size 100", kFirmwareBadVersion, ""},
    // The checks come in order: a broken checksum is found before the version.
    {"both.upg", "--version X01000 --break wrong-checksum --size 100", kFirmwareDamaged, ""},
};

class FirmwareFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new fakes::FakeFiles;
        std::filesystem::create_directories(folder->HostPath("C:\\fw"));
        std::string batch;
        for (const ToolFile& file : kToolFiles)
            batch += "'" + folder->HostPath("C:\\fw\\" + std::string(file.name)).string() + "' " + file.options + "\n";
        folder->Write("C:\\fw\\batch.txt", batch);
        const std::string command = "python3 '" + std::string(TRELWICK_SOURCE_DIR) + "/tools/make_upg.py' --batch '" +
                                    folder->HostPath("C:\\fw\\batch.txt").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }
    // A copy of the tool's file in this test's files, as C:\fw\<name>.
    std::string Tool(const std::string& name) {
        const std::string path = "C:\\fw\\" + name;
        files.Write(path, folder->Read(path));
        return path;
    }

    static fakes::FakeFiles* folder;
    fakes::FakeFiles files;
};

fakes::FakeFiles* FirmwareFileTest::folder = nullptr;

TEST_F(FirmwareFileTest, ChecksFilesWrittenByTheTool) {
    for (const ToolFile& c : kToolFiles) {
        SCOPED_TRACE(c.name);
        const FirmwareCheck check = CheckFirmwareFile(files, Tool(c.name));
        EXPECT_EQ(check.result, c.result);
        EXPECT_EQ(check.version, c.version);
        // The same file already in memory, as Update checks it again, gets the same answer.
        const std::string bytes = files.Read("C:\\fw\\" + std::string(c.name));
        const FirmwareCheck inMemory =
            CheckFirmwareBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        EXPECT_EQ(inMemory.result, c.result);
        EXPECT_EQ(inMemory.version, c.version);
    }
}

TEST_F(FirmwareFileTest, RefusesWhatCannotBeReadWhole) {
    const std::string valid = "C:\\fw\\valid.upg";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int result;
        int opens;  // exclusive opens the check made
    } cases[] = {
        {"as written", [] {}, kFirmwareFileOk, 1},
        {"missing", [&] { files.Remove(valid); }, kFirmwareDamaged, 0},
        {"a folder", [&] { files.Remove(valid), std::filesystem::create_directories(files.HostPath(valid)); },
         kFirmwareDamaged, 0},
        {"locked by another program", [&] { files.lockedFiles.insert(valid); }, kFirmwareDamaged, 1},
        {"shorter than its size said", [&] { files.reportedSizes[valid] = 4097; }, kFirmwareDamaged, 1},
        // Refused from its size: nothing allocated, nothing read.
        {"4 GiB", [&] { files.reportedSizes[valid] = 0x100000000ull; }, kFirmwareDamaged, 0},
        {"beyond 4 GiB", [&] { files.reportedSizes[valid] = 0x100000000ull + 4096; }, kFirmwareDamaged, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.lockedFiles.clear();
        files.reportedSizes.clear();
        std::filesystem::remove_all(files.HostPath(valid));
        Tool("valid.upg");
        c.arrange();
        files.exclusiveOpens = 0;
        const FirmwareCheck check = CheckFirmwareFile(files, valid);
        EXPECT_EQ(check.result, c.result);
        EXPECT_EQ(files.exclusiveOpens, c.opens);
    }
}

TEST(FirmwareByteSum, MatchesTheSumOfEveryByteAtEveryLength) {
    std::mt19937 random(7);
    std::vector<unsigned char> bytes(5000);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
    // Around the 8-byte words and the 128-word rounds, from every alignment.
    for (std::size_t offset : {0u, 1u, 3u}) {
        for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 1023u, 1024u, 1025u, 1031u, 2048u, 4095u}) {
            std::uint32_t expected = 0;
            for (std::size_t i = 0; i < count; ++i) expected += bytes[offset + i];
            EXPECT_EQ(FirmwareByteSum(bytes.data() + offset, count), expected) << offset << " " << count;
        }
    }
}

TEST(FirmwareByteSum, WrapsAt32Bits) {
    // 16843009 bytes of FF sum to FFFFFFFF; one more wraps to FE.
    const std::vector<unsigned char> bytes(16843010, 0xFF);
    EXPECT_EQ(FirmwareByteSum(bytes.data(), bytes.size() - 1), 0xFFFFFFFFu);
    EXPECT_EQ(FirmwareByteSum(bytes.data(), bytes.size()), 0xFEu);
}

TEST(FirmwareVersions, KeysAndVerdicts) {
    struct Case {
        const char* installed;
        const char* file;
        long installedKey;
        int verdict;
        bool update;
    } cases[] = {
        // 5th and 6th characters first: 4523 against 4623.
        {"I02345", "I02346", 0x4523, kVerdictFileNewer, true},
        {"I02346", "I02345", 0x4623, kVerdictInstalledNewer, false},
        {"I01000", "I01000", 0x0010, kVerdictSameVersion, true},
        // The 5th and 6th weigh more than the 3rd and 4th.
        {"I00110", "I01000", 0x1001, kVerdictInstalledNewer, false},
        {"I0ABCD", "i0abcd", 0xCDAB, kVerdictSameVersion, true},
        // Reading stops at the first character that is not hexadecimal.
        {"I0zz12", "I00013", 0x12, kVerdictFileNewer, true},
        {"I012G4", "I00000", 0x0, kVerdictSameVersion, true},
        // A text the printer did not give: the "Unknown" shown instead has key 0.
        {"Unknown", "I01000", 0x0, kVerdictFileNewer, true},
        {"I01", "I01000", 0x0, kVerdictFileNewer, true},
        {"I01000", "", 0x0010, kNoVerdict, false},
        {"", "I01000", 0x0, kNoVerdict, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " against " + c.file);
        EXPECT_EQ(FirmwareVersionKey(c.installed), c.installedKey);
        const FirmwareVerdict verdict = CompareFirmwareVersions(c.installed, c.file);
        EXPECT_EQ(verdict.text, c.verdict);
        EXPECT_EQ(verdict.updateAllowed, c.update);
    }
}

TEST(FirmwareVersions, ReadFromTheVersionReply) {
    struct Case {
        std::string reply;
        const char* version;
    } cases[] = {
        {"@BDC PS\r\nVI:00I01000;", "I01000"},
        {"VI:00I02030", "I02030"},
        {"@BDC PS\r\nVI:00I01000;VI:00I09999;", "I01000"},
        {"@BDC PS\r\nVI:NA;", ""},
        {"@BDC PS\r\nXX;VI:00I01000;", ""},
        {std::string("@BDC PS\r\nVI:00I0\0" "1000;", 22), "I0"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(ParseFirmwareVersionReply(reinterpret_cast<const unsigned char*>(c.reply.data()), c.reply.size()),
                  c.version);
    }
}

}  // namespace
}  // namespace trelwick
