/*
 * Tests the simulated printer through its query replies, its job streams and its control lines,
 * using one device at speed 100 so that printer seconds pass a hundred times faster. Queries go in
 * as hex command strings through Ask, whose reply is cut to the text between the marker and the
 * first ';', and DataAfter turns data fields back into bytes. Further tests cover the state file
 * (read back after a restart, damaged lines tolerated, the old file kept when a save fails), plus
 * the job history, busy timing, firmware downloads, faults and the control-line parser.
 */
#include "ControlCommands.h"
#include "Lx9Device.h"
#include "SnmpCodec.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <cctype>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lx9 {
namespace {

using namespace test;

// The reply text after the marker, cut at its first ";" as the program cuts it.
std::string ReplyText(const std::optional<Bytes>& reply) {
    // A missing reply and a reply without the marker give different texts, so tests can tell
    // silence from garbage.
    if (!reply) return "<none>";
    std::string text(reply->begin(), reply->end());
    // rfind from position 0 checks only for the marker at the very start.
    if (text.rfind(kReplyMarker, 0) != 0) return "<no marker>";
    text = text.substr(kReplyMarker.size());
    return text.substr(0, text.find(';'));
}

// The data after a prefix, decoded from two-digit hex groups.
Bytes DataAfter(const std::string& text, const std::string& prefix) {
    // Empty when the prefix is absent, so size checks fail instead of reading past the reply.
    const std::size_t at = text.find(prefix);
    Bytes data;
    if (at != std::string::npos) FromHex(text.substr(at + prefix.size()), data);
    return data;
}

class DeviceFixture : public ::testing::Test {
protected:
    // The log writes into logText_, so tests can search it for events.
    DeviceFixture() : device_(Options(), &log_) { log_.SetOutput(&logText_); }
    static DeviceOptions Options() {
        DeviceOptions o;
        // At speed 100, a wait of s printer seconds lasts s × 10 ms of test time; for example, 90
        // s of cleaning is 900 ms.
        o.speed = 100;
        return o;
    }
    // now is in milliseconds, and "test" is passed along with the query.
    std::string Ask(const std::string& hex, std::int64_t now = 0) { return ReplyText(device_.Query(Hex(hex), now, "test")); }

    std::ostringstream logText_;
    EventLog log_;
    Lx9Device device_;
};

struct ReplyCase {
    const char* what;
    const char* command;
    const char* expected;
};

class DeviceReplies : public DeviceFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(DeviceReplies, ReplyText) {
    EXPECT_EQ(Ask(GetParam().command), GetParam().expected);
}

// Each case is named by its what field.
INSTANTIATE_TEST_SUITE_P(Commands, DeviceReplies, ::testing::Values(
    ReplyCase{"firmware_version", "564902000100", "VI:00I01000"},
    ReplyCase{"sn_setting", "534E02000101", "SN:010"},
    ReplyCase{"command_sent_two_way_is_applied", "4E4302000000", "NC:00"},
    ReplyCase{"unknown_query", "5A5A02000100", "ZZ:NA"},
    ReplyCase{"names_of_slot_10_only", "45580700010000001D0A00", "EX:0000001D" "0000" "0000000000000000000000000000000000000000000000000000000000000000"}
), [](const auto& p) { return std::string(p.param.what); });

TEST_F(DeviceFixture, MediaQueryPutsThePlatenGapWhereTheReaderLooks) {
    for (int code : {0, 1, 7, 0x33}) {
        const std::string text = Ask("45580700010000001B" + ToHex(Bytes{static_cast<std::uint8_t>(code)}) + "00");
        // For each media code the reply is searched for this prefix; 11 then skips its 11
        // characters, and 38 more hex digits skip 19 data bytes to the byte checked.
        const std::size_t at = text.find("EX:0000001B");
        ASSERT_NE(at, std::string::npos);
        unsigned value = 99;
        // %02x reads one byte as two hex digits; value starts at 99 so a failed read cannot pass.
        ASSERT_EQ(std::sscanf(text.c_str() + at + 11 + 38, "%02x", &value), 1);
        EXPECT_LE(value, 4u) << "media code " << code;
    }
}

TEST(DeviceState, RegisteredSlotsSurviveARestart) {
    const std::string path = ::testing::TempDir() + "lx9sim-state-test.txt";
    // A file left from an earlier run is removed, so the first device starts with no slot
    // registered.
    std::remove(path.c_str());
    DeviceOptions options;
    options.stateFile = path;
    EventLog log;
    {
        // The inner scope destroys this device before the next one reads the same state file.
        Lx9Device device(options, &log);
        EXPECT_FALSE(device.SlotRegistered(2));
        device.ApplyStream(Cat({kEnter, RegistrationCommand(2, "Backlit", 0x21), kExit}), 0);
        ASSERT_TRUE(device.SlotRegistered(2));
    }
    Lx9Device restarted(options, &log);
    EXPECT_TRUE(restarted.SlotRegistered(2));
    EXPECT_FALSE(restarted.SlotRegistered(3));
    const Bytes sent = RegistrationCommand(2, "Backlit", 0x21);
    // The stored slot is the registration command from its tenth byte on.
    EXPECT_TRUE(std::equal(restarted.Slot(2).begin(), restarted.Slot(2).end(), sent.begin() + 9));

    // A damaged file costs its bad lines only: each bad line is followed by a good one.
    const std::string good = ToHex(restarted.Slot(2), true);
    {
        std::ofstream out(path);
        // Line by line: slot 11 is out of range, "x" is not a number, XYZ is not a record, an
        // extra word spoils slot 5, a record missing its first two hex digits spoils slot 8, and
        // the 5000-byte line is skipped. Slots 1, 2, 4, 6 (ending in CR LF), 9 and 10 (with no
        // final line end) load.
        out << "slot 11 " << good << "\nslot 1 " << good << "\n"  // slot out of range
            << "slot x " << good << "\nslot 2 " << good << "\n"    // not a number
            << "slot 4 XYZ\nslot 4 " << good << "\n"               // not a record
            << "slot 5 " << good << " extra\nslot 6 " << good << "\r\n"
            << "nonsense\nslot 8 " << good.substr(2) << "\nslot 9 " << good << "\n"
            << std::string(5000, 'x') << "\nslot 10 " << good;     // a long line; no line end at the end
    }
    Lx9Device damaged(options, &log);
    std::string registered;
    for (std::size_t slot = 0; slot < 10; ++slot)
        if (damaged.SlotRegistered(slot)) registered += std::to_string(slot + 1) + " ";
    // The file numbers slots from 1 and the device API from 0, so the indices are printed plus
    // one.
    EXPECT_EQ(registered, "1 2 4 6 9 10 ");
    // Index 9 is the file's slot 10, the line the file ends with.
    EXPECT_TRUE(std::equal(damaged.Slot(9).begin(), damaged.Slot(9).end(), sent.begin() + 9));
    std::remove(path.c_str());
}

// The state file is replaced only by a whole new file: a write that fails (here at the
// final flush, for want of room) or a rename that fails leaves the old file as it was,
// and the printer says so in its log.
TEST(DeviceState, AFailedSaveKeepsTheOldFile) {
    const std::string path = ::testing::TempDir() + "lx9sim-state-save.txt";
    std::remove(path.c_str());
    std::remove((path + ".new").c_str());
    DeviceOptions options;
    options.stateFile = path;
    EventLog quiet;
    {
        Lx9Device device(options, &quiet);
        device.ApplyStream(Cat({kEnter, RegistrationCommand(0, "One", 1), RegistrationCommand(1, "Two", 2), kExit}), 0);
    }
    std::string before;
    { std::ifstream in(path); before.assign(std::istreambuf_iterator<char>(in), {}); }
    // The two-slot file is already over 300 bytes, so a 300-byte file-size limit is sure to cut
    // the three-slot one.
    ASSERT_GT(before.size(), 300u);  // two lines

    std::ostringstream text;
    EventLog log(&text);
    Lx9Device device(options, &log);
    // Files may grow to 300 bytes only: the three lines of the new file do not fit.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 300;
    // With SIGXFSZ ignored, passing the limit makes the write fail instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    device.ApplyStream(Cat({kEnter, RegistrationCommand(2, "Three", 3), kExit}), 0);
    // The limit and the handler are restored straight away, before any assertion can leave the
    // test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(device.SlotRegistered(2));  // the printer still has it
    std::string after;
    { std::ifstream in(path); after.assign(std::istreambuf_iterator<char>(in), {}); }
    // The old file is unchanged byte for byte, and no .new file is left behind.
    EXPECT_EQ(after, before);
    EXPECT_NE(text.str().find("\"event\":\"state-file\",\"written\":false"), std::string::npos) << text.str();
    EXPECT_NE(access((path + ".new").c_str(), F_OK), 0);

    // The rename fails: the state file's name is taken by a directory.
    const std::string folder = ::testing::TempDir() + "lx9sim-state-folder";
    // A directory under the state file's name makes the final rename fail; the file inside keeps
    // it from being empty, and both are removed at the end.
    mkdir(folder.c_str(), 0700);
    { std::ofstream(folder + "/keep") << "x"; }
    options.stateFile = folder;
    std::ostringstream text2;
    EventLog log2(&text2);
    Lx9Device blocked(options, &log2);
    blocked.ApplyStream(Cat({kEnter, RegistrationCommand(0, "One", 1), kExit}), 0);
    EXPECT_NE(text2.str().find("\"event\":\"state-file\",\"written\":false"), std::string::npos) << text2.str();
    EXPECT_NE(access((folder + ".new").c_str(), F_OK), 0);
    std::remove((folder + "/keep").c_str());
    rmdir(folder.c_str());
    std::remove(path.c_str());
}

TEST_F(DeviceFixture, RegisteredSlotComesBackInNamesAndSettings) {
    device_.ApplyStream(Cat({kEnter, RegistrationCommand(4, "Canvas 380", 0x21), Hex("53560000"), kExit}), 0);
    ASSERT_TRUE(device_.SlotRegistered(4));

    // Names of slots 4..6: slot 5 is the second 34-byte record.
    const Bytes names = DataAfter(Ask("45580700010000001D0400"), "EX:0000001D");
    ASSERT_EQ(names.size(), 3u * 34u);
    // The first byte of a record is 0 for the unregistered slot 4 and 1 for the registered slot 5.
    EXPECT_EQ(names[0], 0);
    EXPECT_EQ(names[34], 1);
    std::string name;
    // The name occupies bytes 2 to 33 of the record; NULs are skipped and trailing spaces trimmed
    // before comparing.
    for (std::size_t i = 34 + 2; i < 68; ++i)
        if (names[i] != 0) name.push_back(static_cast<char>(names[i]));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    EXPECT_EQ(name, "Canvas 380");

    // Settings of slot 5 (80 + 4): the registered record, byte for byte.
    const Bytes record = DataAfter(Ask("45580700010000001B8400"), "EX:0000001B");
    const Bytes sent = RegistrationCommand(4, "Canvas 380", 0x21);
    ASSERT_EQ(record.size(), 98u);
    // As in the state file, the record equals the registration command from its tenth byte on.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), sent.begin() + 9));
}

// The job records, decoded from a "JI" reply as the status page decodes them.
struct Job {
    int number, result, source;
    std::string user, document;
    int ink, width, length, seconds;
    std::string started;
};

Job DecodeJob(const Bytes& r) {
    // Two-byte numbers are big-endian, and text fields drop NUL bytes.
    auto be16 = [&](std::size_t at) { return r[at] * 256 + r[at + 1]; };
    auto text = [&](std::size_t at, std::size_t n) {
        std::string out;
        for (std::size_t i = at; i < at + n; ++i)
            if (r[i] != 0) out.push_back(static_cast<char>(r[i]));
        return out;
    };
    char started[32];
    // Bytes 61 to 65 hold year, month, day, hour and minute, each printed with two digits.
    std::snprintf(started, sizeof started, "%02d/%02d/%02d %02d:%02d", r[61], r[62], r[63], r[64], r[65]);
    // The length is read at offset 57 and the width at 59.
    return {r[1], r[3], r[4], text(7, 16), text(23, 32), be16(55), be16(59), be16(57), be16(66), started};
}

TEST_F(DeviceFixture, JobInformationRecordsWhatThePrinterPrinted) {
    // A fresh printer has printed nothing: ten empty entries.
    for (int n = 0; n < 10; ++n) {
        const std::string text = Ask("4A49020001" + ToHex(Bytes{static_cast<std::uint8_t>(n)}));
        // An empty entry is 136 hex zeros, that is, 68 zero bytes.
        ASSERT_EQ(text, "JI:" + std::string(136, '0')) << "entry " << n;
    }
    // A fixed clock gives every job the same start time.
    device_.clockFacts = [] {
        JobFacts when;
        when.year = 2026, when.month = 5, when.day = 17, when.hour = 14, when.minute = 32;
        return when;
    };
    // The streams run 100 s apart, so each job has ended before the next begins.
    device_.ApplyStream(Cat({kEnter, Hex("4E4302000000"), Hex("564902000001"), kExit, kEndOfJob}), 0);  // nozzle check
    device_.ApplyStream(Cat({kEnter, Hex("434802000010"), kExit}), 100000);                              // cleaning
    device_.ApplyStream(ToBytes("%!PS-Adobe-3.0\n%%Title: Poster proof\n%%For: anna\n%%BoundingBox: 0 0 595 842\n"
                                "%%Pages: 2\n%%Page: 1 1\nshowpage\n%%Page: 2 2\nshowpage\n"),
                        200000);
    device_.ApplyStream(Cat({Bytes(5000, 0x55), kEndOfJob}), 300000);                                     // raw data
    device_.ApplyStream(Cat({kEnter, Hex("535302000002"), kExit, kEndOfJob}), 400000);                  // job sheet

    // Entry 0 is the newest job, and job numbers count up from 42.
    const Job expected[] = {
        {46, 1, 1, "Service", "Job Information", 241, 1625, 297, 30, "26/05/17 14:32"},
        {45, 1, 1, "", "Raw document 5000 bytes", 78, 0, 0, 1, "26/05/17 14:32"},
        {44, 1, 1, "anna", "Poster proof", 499, 210, 594, 120, "26/05/17 14:32"},
        {43, 1, 1, "Service", "Head Cleaning", 16000, 0, 0, 90, "26/05/17 14:32"},
        {42, 1, 1, "Service", "Nozzle Check", 241, 1625, 297, 40, "26/05/17 14:32"},
    };
    for (std::size_t n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        const Bytes record = DataAfter(Ask("4A49020001" + ToHex(Bytes{static_cast<std::uint8_t>(n)})), "JI:");
        ASSERT_EQ(record.size(), 68u);
        // Only five jobs ran, so entries 5 to 9 stay all zero.
        if (n >= 5) {
            EXPECT_EQ(record, Bytes(68, 0));
            continue;
        }
        const Job job = DecodeJob(record), want = expected[n];
        EXPECT_EQ(job.number, want.number);
        EXPECT_EQ(job.result, want.result);
        EXPECT_EQ(job.source, want.source);
        EXPECT_EQ(job.user, want.user);
        EXPECT_EQ(job.document, want.document);
        EXPECT_EQ(job.ink, want.ink);
        EXPECT_EQ(job.width, want.width);
        EXPECT_EQ(job.length, want.length);
        EXPECT_EQ(job.seconds, want.seconds);
        EXPECT_EQ(job.started, want.started);
    }
    // The print request is logged with its selector.
    EXPECT_NE(logText_.str().find("\"what\":\"job-info\",\"selector\":2"), std::string::npos);
}

TEST_F(DeviceFixture, JobHistoryKeepsTheLastTen) {
    // Twelve jobs numbered 42 to 53 run, and only the last ten are kept.
    for (int i = 0; i < 12; ++i) device_.ApplyStream(Cat({kEnter, Hex("535302000001"), kExit}), i * 100000);
    ASSERT_EQ(device_.Jobs().size(), 10u);
    // Entry 0 is the twelfth job, 42 + 11; entry 9 is the third, 42 + 2.
    EXPECT_EQ(DataAfter(Ask("4A4902000100"), "JI:")[1], 42 + 11);
    EXPECT_EQ(DataAfter(Ask("4A4902000109"), "JI:")[1], 42 + 2);
}

TEST_F(DeviceFixture, BusyTimeScalesWithSpeed) {
    device_.ApplyStream(Cat({kEnter, Hex("434802000010"), kExit}), 1000);
    // 90 s of cleaning at speed 100 is 900 ms.
    EXPECT_EQ(device_.StateByte(1000 + 899), kStateCleaning);
    // Busy covers 1000 up to but not including 1900, so the state is ready at exactly 1900.
    EXPECT_EQ(device_.StateByte(1000 + 900), kStateReady);
}

TEST_F(DeviceFixture, CleaningCostsInkAndIsRefusedWhenInkIsShort) {
    const int before = device_.Inks()[0].level;
    device_.ApplyStream(Cat({kEnter, Hex("434802000010"), kExit}), 0);
    EXPECT_LT(device_.Inks()[0].level, before);
    // A low level on one ink is enough to refuse the cleaning; no ink is charged, and the refusal
    // is logged.
    device_.SetInkLevel(2, 1);
    const auto levels = device_.Inks();
    device_.ApplyStream(Cat({kEnter, Hex("434802000010"), kExit}), 10000);
    EXPECT_EQ(device_.Inks()[0].level, levels[0].level);
    EXPECT_NE(logText_.str().find("\"event\":\"refused\""), std::string::npos);
}

TEST_F(DeviceFixture, FirmwareStreamRestartsWithTheFilesVersion) {
    const Bytes file = MakeFirmwareFile("I02030", Bytes(1000, 0x5A));
    // 16384 filler bytes, the escape header and the file form a download stream; the printer then
    // restarts for 60 printer seconds, 600 ms here.
    device_.ApplyStream(Cat({Bytes(16384, 0x11), FirmwareHeader(), file}), 0);
    EXPECT_EQ(device_.StateByte(10), kStateInitialising);
    EXPECT_EQ(Ask("564902000100", 10), "<none>");          // no answer while restarting
    EXPECT_EQ(Ask("564902000100", 600), "VI:00I02030");    // 60 s at speed 100
}

TEST_F(DeviceFixture, RestartingPrinterIsSilentThenReadyWithTheNewVersion) {
    // The restart length comes from the control line: 120 printer seconds is 1200 ms.
    ASSERT_EQ(HandleControlLine(device_, "restart-seconds 120", 0).answer, "ok");
    device_.ApplyStream(Cat({Bytes(16384, 0x11), FirmwareHeader(), MakeFirmwareFile("I01100", Bytes(64, 3))}), 0);
    // 120 printer seconds at speed 100: 1.2 s.
    for (std::int64_t now : {1, 600, 1199}) {
        EXPECT_FALSE(device_.StatusReply(now).has_value()) << now;
        EXPECT_EQ(Ask("564902000100", now), "<none>") << now;
    }
    const auto status = device_.StatusReply(1200);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(device_.Snapshot(1200).state, kStateReady);
    EXPECT_EQ(Ask("564902000100", 1200), "VI:00I01100");
    EXPECT_NE(logText_.str().find("\"why\":\"restarting\""), std::string::npos);
}

TEST_F(DeviceFixture, BrokenFirmwareIsRefusedAndTheVersionStays) {
    const Bytes good = MakeFirmwareFile("I02000", Bytes(100, 9));
    const std::uint8_t wrongGuard[5] = {0, 0, 0, 0, 0};
    // Each case breaks one thing: an all-zero guard, one flipped bit in the last byte, the file
    // one byte short, only 31 bytes of it, or a version with another first letter. Each must be
    // logged with that reason.
    struct Case {
        const char* why;
        Bytes stream;
    } cases[] = {
        {"guard", Cat({FirmwareHeader(wrongGuard), good})},
        {"bad-checksum", [&] { Bytes s = Cat({FirmwareHeader(), good}); s.back() ^= 1; return s; }()},
        {"truncated", Cat({FirmwareHeader(), Bytes(good.begin(), good.end() - 1)})},
        {"too-short", Cat({FirmwareHeader(), Bytes(good.begin(), good.begin() + 31)})},
        {"bad-version", Cat({FirmwareHeader(), MakeFirmwareFile("X02000", Bytes(100, 9))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The log is cleared so that each case finds only its own refusal.
        logText_.str("");
        device_.ApplyStream(Cat({Bytes(16384, 0x11), c.stream}), 0);
        EXPECT_EQ(device_.Firmware(), "I01000");
        EXPECT_EQ(device_.StateByte(1), kStateReady);
        EXPECT_EQ(Ask("564902000100", 1), "VI:00I01000");
        const std::string log = logText_.str();
        EXPECT_NE(log.find("\"event\":\"refused\",\"command\":\"firmware\",\"why\":\"" + std::string(c.why) + "\""),
                  std::string::npos) << log;
    }
}

TEST_F(DeviceFixture, FirmwareWithAWrongGuardIsIgnored) {
    const std::uint8_t wrong[5] = {0, 0, 0, 0, 0};
    // There is no filler preamble here; the wrong guard alone keeps the old version and the ready
    // state.
    device_.ApplyStream(Cat({FirmwareHeader(wrong), MakeFirmwareFile("I09090", Bytes(10, 1))}), 0);
    EXPECT_EQ(device_.Firmware(), "I01000");
    EXPECT_EQ(device_.StateByte(10), kStateReady);
}

TEST_F(DeviceFixture, SilentAndGarbageFaults) {
    device_.SetFault(Fault::Silent, true);
    EXPECT_EQ(Ask("564902000100"), "<none>");
    device_.SetFault(Fault::Silent, false);
    device_.SetFault(Fault::Garbage, true);
    // The garbage fault still answers, but without the reply marker.
    EXPECT_EQ(Ask("564902000100"), "<no marker>");
}

// One slot's settings query goes unanswered; the other slots, the names and the status
// are answered as ever.
TEST_F(DeviceFixture, SilentSlotLeavesOnlyItsSettingsUnanswered) {
    device_.ApplyStream(Cat({kEnter, RegistrationCommand(1, "Kept", 0x21), Hex("53560000"), kExit}), 0);
    device_.ApplyStream(Cat({kEnter, RegistrationCommand(2, "Quiet", 0x21), Hex("53560000"), kExit}), 0);
    ASSERT_EQ(HandleControlLine(device_, "silent-slot 3", 0).answer, "ok");
    // Selector 0x82 is slot 3 (0x80 plus index 2); slot 2's settings and the names query still
    // answer.
    EXPECT_EQ(Ask("45580700010000001B8200"), "<none>");
    EXPECT_EQ(DataAfter(Ask("45580700010000001B8100"), "EX:0000001B").size(), 98u);
    EXPECT_EQ(DataAfter(Ask("45580700010000001D0100"), "EX:0000001D").size(), 3u * 34u);
    EXPECT_TRUE(device_.StatusReply(0).has_value());
    EXPECT_NE(logText_.str().find("\"why\":\"silent-slot\",\"slot\":3"), std::string::npos);
    ASSERT_EQ(HandleControlLine(device_, "silent-slot off", 0).answer, "ok");
    // After silent-slot off, the same query answers with the full 98 bytes.
    EXPECT_EQ(DataAfter(Ask("45580700010000001B8200"), "EX:0000001B").size(), 98u);
}

TEST_F(DeviceFixture, AlignmentsAndTheAutomaticNozzleCheckKeepThePrinterBusy) {
    struct Case {
        const char* what;
        const char* command;
        std::int64_t busyMs;  // printer seconds / speed 100
    } cases[] = {
        {"uni pattern #1", "44540300001001", 1500},
        {"uni pattern #3, print form", "44540300001013", 1500},
        {"uni, all patterns", "44540300001000", 5000},
        {"bi pattern #4", "44540300000004", 2000},
        {"bi, all patterns", "44540300000000", 6500},
        {"automatic nozzle check", "4E4302000001", 1200},
    };
    std::int64_t now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Jobs start 100 s apart so the printer is ready again; busy ends exactly at now + busyMs,
        // e.g. 1500 ms for 150 printer seconds.
        now += 100000;
        device_.ApplyStream(Cat({kEnter, Hex(c.command), kExit, kEndOfJob}), now);
        EXPECT_EQ(device_.StateByte(now + c.busyMs - 1), kStatePrinting);
        EXPECT_EQ(device_.StateByte(now + c.busyMs), kStateReady);
    }
}

TEST_F(DeviceFixture, TheErrorSwitchEndsTheJobInTheErrorState) {
    device_.ApplyStream(Cat({kEnter, Hex("44540300000000"), kExit, kEndOfJob}), 0);
    EXPECT_EQ(HandleControlLine(device_, "fault error on", 1000).answer, "ok");
    // Switching on the error fault ends the running alignment job.
    EXPECT_EQ(device_.StateByte(1001), kStateError);
    HandleControlLine(device_, "fault error off", 2000);
    EXPECT_EQ(device_.StateByte(2001), kStateReady);  // not back to the aborted alignment
    EXPECT_NE(logText_.str().find("\"event\":\"job-ended\""), std::string::npos);
}

TEST_F(DeviceFixture, SnAnswerFollowsTheControlSetting) {
    for (int mode : {0, 1, 3, 9}) {
        ASSERT_EQ(HandleControlLine(device_, "sn-mode " + std::to_string(mode), 0).answer, "ok");
        // The setting appears as the digit after "01".
        EXPECT_EQ(Ask("534E02000101"), "SN:01" + std::to_string(mode));
    }
    // A printer that reports no setting.
    ASSERT_EQ(HandleControlLine(device_, "sn-mode na", 0).answer, "ok");
    EXPECT_EQ(Ask("534E02000101"), "SN:NA");
    EXPECT_NE(device_.StateJson(0).find("\"sn_mode\":\"na\""), std::string::npos);
    // rfind at 0 checks that the answer begins with "error:"; "nan" is not taken as "na".
    EXPECT_EQ(HandleControlLine(device_, "sn-mode nan", 0).answer.rfind("error:", 0), 0u);
    ASSERT_EQ(HandleControlLine(device_, "sn-mode 2", 0).answer, "ok");
    EXPECT_EQ(Ask("534E02000101"), "SN:012");
    EXPECT_NE(device_.StateJson(0).find("\"sn_mode\":2"), std::string::npos);
}

TEST_F(DeviceFixture, AlignmentValuesAreKeptAndSaved) {
    Bytes values;
    // Seven uni records, with third bytes 0x21 to 0x27, land at row 2, patterns 1 to 7, as the
    // expected values below show.
    for (int k = 0; k < 7; ++k) values = Cat({values, Command("DA", {0x00, 0x10, static_cast<std::uint8_t>(0x21 + k), static_cast<std::uint8_t>(k + 1)})});
    const Bytes bi = Command("DA", {0x00, 0x00, 0x37, 9});
    const Bytes bad = Command("DA", {0x00, 0x10, 0x48, 3});  // no fifth row
    device_.ApplyStream(Cat({kEnter, values, bi, bad, Hex("53560000"), kExit}), 0);
    EXPECT_EQ(device_.SavedAlignment()[1][2][1], 1);
    EXPECT_EQ(device_.SavedAlignment()[1][2][7], 7);
    EXPECT_EQ(device_.SavedAlignment()[0][3][7], 9);
    const std::string state = device_.StateJson(0);
    EXPECT_NE(state.find("\"uni\":[[0,0,0,0,0,0,0],[0,0,0,0,0,0,0],[1,2,3,4,5,6,7],[0,0,0,0,0,0,0]]"), std::string::npos)
        << state;
    EXPECT_NE(state.find("\"saved_alignment\":{\"bi\":[[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,9]]"),
              std::string::npos) << state;
    // Print sends values without saving them.
    device_.ApplyStream(Cat({kEnter, Command("DA", {0x00, 0x10, 0x01, 4}), kExit}), 0);
    // Only the streams that include the 53560000 command save values; this one changes only the
    // received table.
    EXPECT_EQ(device_.ReceivedAlignment()[1][0][1], 4);
    EXPECT_EQ(device_.SavedAlignment()[1][0][1], 0);
    EXPECT_NE(logText_.str().find("\"command\":\"DA\""), std::string::npos);  // the bad record, refused
}

TEST(DeviceId, DescribesTheModel) {
    DeviceOptions options;
    options.model = "ZELKA Calder LX9";
    Lx9Device device(options, nullptr);
    // The first word of the model goes into MFG, the rest into MDL and the whole into DES;
    // SetModel changes DES.
    EXPECT_EQ(device.DeviceId().value(), "MFG:ZELKA;CMD:LXR,REMOTE1;MDL:Calder LX9;CLS:PRINTER;DES:ZELKA Calder LX9;");
    device.SetModel("Other Model");
    EXPECT_NE(device.DeviceId()->find("DES:Other Model;"), std::string::npos);
}

TEST(FirmwareVersion, DottedFormBecomesTheSixCharacterForm) {
    // Example: "2.15" becomes I, 0, the two fraction digits 15, 0, then the whole number 2; a
    // six-character form passes through unchanged.
    EXPECT_EQ(NormaliseFirmwareVersion("1.00"), "I00001");
    EXPECT_EQ(NormaliseFirmwareVersion("2.15"), "I01502");
    EXPECT_EQ(NormaliseFirmwareVersion("I01000"), "I01000");
}

struct ControlCase {
    const char* line;
    bool ok;
};

class Control : public ::testing::TestWithParam<ControlCase> {};

TEST_P(Control, AcceptsOrRefuses) {
    Lx9Device device({}, nullptr);
    const ControlResult result = HandleControlLine(device, GetParam().line, 0);
    // Any answer that does not begin with "error" counts as accepted.
    EXPECT_EQ(result.answer.rfind("error", 0) != 0, GetParam().ok) << result.answer;
}

INSTANTIATE_TEST_SUITE_P(Lines, Control, ::testing::Values(
    ControlCase{"fault silent on", true}, ControlCase{"fault garbage off", true},
    ControlCase{"fault nonsense on", false}, ControlCase{"fault error maybe", false},
    ControlCase{"model ZELKA Calder LX9", true}, ControlCase{"model", false},
    ControlCase{"ink-set 4", true}, ControlCase{"ink-set 6", false},
    ControlCase{"busy 250", true}, ControlCase{"busy -1", false}, ControlCase{"busy x", false},
    ControlCase{"ink 7 20", true}, ControlCase{"ink 8 20", false},
    ControlCase{"state?", true}, ControlCase{"", false}, ControlCase{"launch", false},
    ControlCase{"silent-slot 10", true}, ControlCase{"silent-slot off", true}, ControlCase{"silent-slot 0", false},
    ControlCase{"silent-slot 11", false}, ControlCase{"silent-slot", false},
    ControlCase{"fault no-levels on", true}, ControlCase{"status-no-line-end 1", true},
    ControlCase{"status-no-line-end 1 2", true}, ControlCase{"status-no-line-end 1 2 3", false},
    ControlCase{"status-no-line-end x", false}
), [](const auto& p) {
    // The index prefix keeps names unique and non-empty even for the empty line, and other
    // characters become underscores.
    std::string name = std::to_string(p.index) + "_";
    for (char c : std::string(p.param.line)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(Control, SwitchesTakeEffect) {
    Lx9Device device({}, nullptr);
    HandleControlLine(device, "fault never-ready on", 0);
    // The never-ready fault holds the state at printing.
    EXPECT_EQ(device.StateByte(0), kStatePrinting);
    HandleControlLine(device, "fault never-ready off", 0);
    HandleControlLine(device, "busy 500", 100);
    // A busy of 500 given at time 100 ends at 600, where the state is ready again.
    EXPECT_EQ(device.StateByte(599), kStatePrinting);
    EXPECT_EQ(device.StateByte(600), kStateReady);
    // Spaces around the model name are dropped.
    HandleControlLine(device, "model  Calder X ", 0);
    EXPECT_EQ(device.Model(), "Calder X");
    HandleControlLine(device, "ink-set 4", 0);
    EXPECT_EQ(device.Inks().size(), 4u);
    // quit is answered without an error and sets the quit flag.
    EXPECT_TRUE(HandleControlLine(device, "quit", 0).quit);
}

}  // namespace
}  // namespace lx9
