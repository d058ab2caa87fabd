/*
 * Tests the status block of the simulated printer. StatusReader walks the block the way the
 * program's status object does, and each case checks that state, ink levels, maintenance level and
 * ink count give the expected ready, error, low-ink, low type-13 and column answers.
 * BuildStatusBlock is tested directly from snapshots, and Lx9Device::StatusReply is tested through
 * faults and control lines. BlockOf splits a reply into its text line and the block after CR LF.
 */
#include "ControlCommands.h"
#include "Lx9Device.h"
#include "Records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lx9 {
namespace {

// Reads a status block the way the program's status object does: LE16 length, then
// records walked by n + 2; each query takes the first record of its type.
class StatusReader {
public:
    explicit StatusReader(const Bytes& block) : block_(block) {}

    // The first content byte of record type 1 is the state: 4 reads as ready and 0 as error. With
    // no such record, -1 makes both answers false.
    bool IsReady() const { return StateByte() == 4; }
    bool IsError() const { return StateByte() == 0; }
    // In record 15, byte 1 is the content length n, byte 2 is the entry size, and entries start at
    // byte 3. Any entry whose third byte is below 26 counts as low. Example: with n = 25 and size
    // 3, there are 8 entries and bytes 5, 8, …, 26 are tested. A size of 0 returns false before
    // the division.
    bool HasLowLevelEntry() const {
        const auto at = Find(15);
        if (!at) return false;
        const std::size_t n = block_[*at + 1];
        const std::size_t size = block_[*at + 2];
        if (size == 0) return false;
        for (std::size_t e = 0; e < n / size; ++e) {
            const std::size_t third = *at + 3 + e * size + 2;
            if (third < block_.size() && block_[third] < 26) return true;
        }
        return false;
    }
    // The first content byte of record 13 counts as low below 13: 12 is low and 13 passes.
    bool IsType13Low() const {
        const auto at = Find(13);
        return at && block_[*at + 2] < 13;
    }
    // Eight columns only when record 15 has 4, 5 and 8 at offsets 19, 22 and 25. A missing record,
    // or a short one (read as -1), gives 4.
    int ColumnCount() const {
        const auto at = Find(15);
        if (!at) return 4;
        auto byte = [&](std::size_t off) { return *at + off < block_.size() ? block_[*at + off] : -1; };
        return byte(19) == 4 && byte(22) == 5 && byte(25) == 8 ? 8 : 4;
    }

private:
    int StateByte() const {
        const auto at = Find(1);
        return at ? block_[*at + 2] : -1;
    }
    // The first two bytes give the LE16 length of what follows. Each record is a type byte, a
    // length byte and that many bytes, so the walk steps by length plus 2. Example with block 08
    // 00 01 02 … 02 02 …: records sit at 2 and 6, the next would be at 10, and 10 − 2 = 8 is not
    // below 8, so the walk stops.
    std::optional<std::size_t> Find(std::uint8_t type) const {
        if (block_.size() < 2) return std::nullopt;
        const std::size_t length = ReadLe16(block_, 0);
        std::size_t pos = 2;
        while (pos - 2 < length && pos + 1 < block_.size()) {
            if (block_[pos] == type) return pos;
            pos += block_[pos + 1] + 2u;
        }
        return std::nullopt;
    }
    Bytes block_;
};

struct StatusCase {
    const char* what;
    std::uint8_t state;
    int inkSet;
    int lowestInk;
    int maintenance;
    bool ready, error, lowInk, type13Low;
    int columns;
};

class StatusQueries : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusQueries, AnswerAsTheProgramReadsThem) {
    const StatusCase& c = GetParam();
    // Only the last ink's level is set, so one entry decides the low-ink answer.
    StatusSnapshot s;
    s.state = c.state;
    s.maintenance = c.maintenance;
    s.inks = DefaultInks(c.inkSet);
    s.inks.back().level = c.lowestInk;
    const StatusReader reader(BuildStatusBlock(s));
    EXPECT_EQ(reader.IsReady(), c.ready);
    EXPECT_EQ(reader.IsError(), c.error);
    EXPECT_EQ(reader.HasLowLevelEntry(), c.lowInk);
    EXPECT_EQ(reader.IsType13Low(), c.type13Low);
    EXPECT_EQ(reader.ColumnCount(), c.columns);
}

INSTANTIATE_TEST_SUITE_P(Blocks, StatusQueries, ::testing::Values(
    StatusCase{"ready_eight_inks", kStateReady, 8, 60, 80, true, false, false, false, 8},
    StatusCase{"ready_four_inks", kStateReady, 4, 60, 80, true, false, false, false, 4},
    StatusCase{"error", kStateError, 8, 60, 80, false, true, false, false, 8},
    StatusCase{"printing", kStatePrinting, 8, 60, 80, false, false, false, false, 8},
    StatusCase{"cleaning", kStateCleaning, 4, 60, 80, false, false, false, false, 4},
    StatusCase{"ink_at_26_passes", kStateReady, 8, 26, 80, true, false, false, false, 8},
    StatusCase{"ink_at_25_is_low", kStateReady, 8, 25, 80, true, false, true, false, 8},
    StatusCase{"last_of_four_inks_low", kStateReady, 4, 10, 80, true, false, true, false, 4},
    StatusCase{"maintenance_13_passes", kStateReady, 8, 60, 13, true, false, false, false, 8},
    StatusCase{"maintenance_12_is_low", kStateReady, 8, 60, 12, true, false, false, true, 8}
), [](const auto& p) { return std::string(p.param.what); });

// A reply with no CR LF gives an empty block, and the no-line-end test takes that as a text-only
// reply.
Bytes BlockOf(const Bytes& reply) {
    const std::string text(reply.begin(), reply.end());
    const std::size_t crlf = text.find("\r\n");
    return crlf == std::string::npos ? Bytes{} : Bytes(reply.begin() + static_cast<std::ptrdiff_t>(crlf + 2), reply.end());
}

// The reply must fit in 256 bytes. The block's LE16 length plus its own two bytes must equal the
// rest of the reply, so the block ends the reply exactly.
TEST(StatusReply, TextLineThenBlockWithinTheReadersBuffer) {
    Lx9Device device({}, nullptr);
    const auto reply = device.StatusReply(0);
    ASSERT_TRUE(reply);
    EXPECT_LE(reply->size(), 256u);
    // The reader looks for CR LF in the text up to the first zero byte.
    const std::size_t firstZero = std::string(reply->begin(), reply->end()).find('\0');
    EXPECT_LT(std::string(reply->begin(), reply->end()).find("\r\n"), firstZero);
    const Bytes block = BlockOf(*reply);
    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(ReadLe16(block, 0) + 2u, block.size());
}

struct DeviceStatusCase {
    const char* what;
    const char* fault;   // nullptr: none
    int inkSet;
    bool ready, error, lowInk;
    int columns;
};

class DeviceStatus : public ::testing::TestWithParam<DeviceStatusCase> {};

TEST_P(DeviceStatus, FaultsShowInTheStatus) {
    const DeviceStatusCase& c = GetParam();
    DeviceOptions options;
    options.inkSet = c.inkSet;
    Lx9Device device(options, nullptr);
    // A value-initialised Fault is left unused when a case names no fault.
    Fault fault{};
    if (c.fault != nullptr) {
        ASSERT_TRUE(ParseFault(c.fault, fault));
        device.SetFault(fault, true);
    }
    const auto reply = device.StatusReply(0);
    ASSERT_TRUE(reply);
    const StatusReader reader(BlockOf(*reply));
    EXPECT_EQ(reader.IsReady(), c.ready);
    EXPECT_EQ(reader.IsError(), c.error);
    EXPECT_EQ(reader.HasLowLevelEntry(), c.lowInk);
    EXPECT_EQ(reader.ColumnCount(), c.columns);
}

INSTANTIATE_TEST_SUITE_P(Faults, DeviceStatus, ::testing::Values(
    DeviceStatusCase{"none", nullptr, 8, true, false, false, 8},
    DeviceStatusCase{"four_inks", nullptr, 4, true, false, false, 4},
    DeviceStatusCase{"never_ready", "never-ready", 8, false, false, false, 8},
    DeviceStatusCase{"error", "error", 8, false, true, false, 8},
    DeviceStatusCase{"low_ink", "low-ink", 4, true, false, true, 4}
), [](const auto& p) { return std::string(p.param.what); });

// Without its level records the block holds the state and error records alone; a reply
// without its line end is the text line and nothing after it.
TEST(DeviceStatus, WithoutLevelsOrWithoutLineEnd) {
    Lx9Device device({}, nullptr);
    device.SetFault(Fault::NoLevels, true);
    auto reply = device.StatusReply(0);
    ASSERT_TRUE(reply);
    // Length 8, then record 1 (length 2, state 04 00) and record 2 (length 2, 00 00). A reader
    // would find the state ready and no error.
    EXPECT_EQ(BlockOf(*reply), (Bytes{0x08, 0x00, 0x01, 0x02, 0x04, 0x00, 0x02, 0x02, 0x00, 0x00}));
    device.SetFault(Fault::NoLevels, false);

    // With arguments 2 and 1, the first reply still has its line end, the next two are the bare
    // text line, and the fourth is whole again. A negative count or missing arguments are refused.
    ASSERT_EQ(HandleControlLine(device, "status-no-line-end 2 1", 0).answer, "ok");
    const std::string textOnly = "@BDC ST2";
    std::vector<std::string> replies;
    for (int i = 0; i < 4; ++i) {
        reply = device.StatusReply(0);
        ASSERT_TRUE(reply);
        // Any reply that has a block becomes "whole", so only text-only replies are compared word
        // for word.
        replies.push_back(BlockOf(*reply).empty() ? std::string(reply->begin(), reply->end()) : "whole");
    }
    EXPECT_EQ(replies, (std::vector<std::string>{"whole", textOnly, textOnly, "whole"}));
    EXPECT_NE(HandleControlLine(device, "status-no-line-end -1", 0).answer, "ok");
    EXPECT_NE(HandleControlLine(device, "status-no-line-end", 0).answer, "ok");
}

// The Silent fault makes both the status and the device id queries return nothing.
TEST(DeviceStatus, SilentPrinterGivesNoStatus) {
    Lx9Device device({}, nullptr);
    device.SetFault(Fault::Silent, true);
    EXPECT_FALSE(device.StatusReply(0));
    EXPECT_FALSE(device.DeviceId());
}

}  // namespace
}  // namespace lx9
