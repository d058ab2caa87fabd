#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fakes/Fakes.h"
#include "link/RemoteCommands.h"
#include "lx9/CommandGuards.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes Built(const std::function<std::size_t(unsigned char*, std::size_t)>& builder) {
    unsigned char buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    const std::size_t n = builder(buffer, sizeof buffer);
    return Bytes(buffer, buffer + n);
}

TEST(RemoteCommands, ExactBytes) {
    const Bytes esc = {0x1B};
    struct Case {
        const char* name;
        std::function<std::size_t(unsigned char*, std::size_t)> builder;
        Bytes bytes;
    } cases[] = {
        {"enter", BuildEnterRemote,
         {0x1B, 0x40, 0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 0x52, 0x45, 0x4D, 0x4F, 0x54, 0x45, 0x31}},
        {"exit", BuildExitRemote, {0x1B, 0x00, 0x00, 0x00}},
        {"end of job", BuildEndOfJob, {0x0D, 0x0A, 0x0C, 0x1B, 0x40}},
        {"SV", BuildSV, {'S', 'V', 0, 0}},
        {"SS", BuildSS, {'S', 'S', 2, 0, 0, 3}},
        {"LD", BuildLD, {'L', 'D', 0, 0}},
        {"NC 0", [](auto b, auto r) { return BuildNC(b, r, 0); }, {'N', 'C', 2, 0, 0, 0}},
        {"NC 7", [](auto b, auto r) { return BuildNC(b, r, 7); }, {'N', 'C', 2, 0, 0, 1}},
        {"NC -1", [](auto b, auto r) { return BuildNC(b, r, -1); }, {'N', 'C', 2, 0, 0, 1}},
        {"VI", BuildVI, {'V', 'I', 2, 0, 0, 1}},
        {"SN 300", [](auto b, auto r) { return BuildSN(b, r, 300); }, {'S', 'N', 3, 0, 0, 1, 0x2C}},
        {"PH 5", [](auto b, auto r) { return BuildPH(b, r, 5); }, {'P', 'H', 2, 0, 0, 5}},
        {"EX 3", [](auto b, auto r) { return BuildEX(b, r, 3); }, {'E', 'X', 7, 0, 0, 0, 0, 0, 0x1C, 3, 0}},
        {"ESC | 1", [](auto b, auto r) { return BuildEscBar(b, r, 5); },
         {0x1B, 0x7C, 1, 6, 0, kEscBarGuard[0], kEscBarGuard[1], kEscBarGuard[2], kEscBarGuard[3], kEscBarGuard[4], 1}},
        {"ESC | 2", [](auto b, auto r) { return BuildEscBar(b, r, 2); },
         {0x1B, 0x7C, 1, 6, 0, kEscBarGuard[0], kEscBarGuard[1], kEscBarGuard[2], kEscBarGuard[3], kEscBarGuard[4], 2}},
        {"ESC | 0", [](auto b, auto r) { return BuildEscBar(b, r, 0); },
         {0x1B, 0x7C, 1, 6, 0, kEscBarGuard[0], kEscBarGuard[1], kEscBarGuard[2], kEscBarGuard[3], kEscBarGuard[4], 0}},
        {"ESC }", BuildFirmwareHeader,
         {0x1B, 0x7D, 1, 5, 0, kFirmwareGuard[0], kFirmwareGuard[1], kFirmwareGuard[2], kFirmwareGuard[3],
          kFirmwareGuard[4]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Built(c.builder), c.bytes);
        // One byte less room: nothing written.
        Bytes buffer(c.bytes.size() - 1, 0xEE);
        EXPECT_EQ(c.builder(buffer.data(), buffer.size()), 0u);
        EXPECT_EQ(buffer, Bytes(c.bytes.size() - 1, 0xEE));
    }
}

TEST(RemoteCommands, StreamsAddUp) {
    CommandStream<128> nozzleCheck;
    nozzleCheck.Add(BuildEnterRemote).Add(BuildNC, 0).Add(BuildVI).Add(BuildExitRemote).Add(BuildEndOfJob);
    EXPECT_EQ(nozzleCheck.Size(), 36u);

    CommandStream<128> one;
    one.Add(BuildEnterRemote).Add(BuildVI).Add(BuildExitRemote).Add(BuildEndOfJob);
    EXPECT_EQ(one.Size(), 30u);

    CommandStream<16> tight;  // the enter sequence fits, the next command does not
    tight.Add(BuildEnterRemote).Add(BuildVI);
    EXPECT_EQ(tight.Size(), 15u);
}

class SpoolRawJobTest : public ::testing::Test {
protected:
    void SetUp() override { spooler.printers = {{"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}}; }
    fakes::FakeSpooler spooler;
    const unsigned char bytes[6] = {'V', 'I', 2, 0, 0, 1};
};

TEST_F(SpoolRawJobTest, WritesOneDocument) {
    EXPECT_EQ(SpoolRawJob(spooler, "Calder LX9 Local", bytes, 6), 0);
    ASSERT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(spooler.documents[0].name, "TRLW Command");
    EXPECT_EQ(spooler.documents[0].bytes, Bytes(bytes, bytes + 6));
    EXPECT_TRUE(spooler.documents[0].ended);
    EXPECT_EQ(spooler.calls,
              (std::vector<std::string>{"open", "start-doc", "start-page", "write", "end-page", "end-doc", "close"}));
    EXPECT_EQ(spooler.openPrinters, 0);
}

TEST_F(SpoolRawJobTest, Failures) {
    EXPECT_EQ(SpoolRawJob(spooler, "No such printer", bytes, 6), -1);
    EXPECT_EQ(spooler.calls, std::vector<std::string>{"open"});  // no document started

    spooler.calls.clear();
    spooler.writeLimit = 4;  // the spooler took fewer bytes than given
    EXPECT_EQ(SpoolRawJob(spooler, "Calder LX9 Local", bytes, 6), -1);

    spooler.calls.clear();
    spooler.writeLimit = SIZE_MAX;
    spooler.failStartPage = true;  // no write, but the document is still ended
    EXPECT_EQ(SpoolRawJob(spooler, "Calder LX9 Local", bytes, 6), -1);
    EXPECT_EQ(spooler.calls, (std::vector<std::string>{"open", "start-doc", "start-page", "end-doc", "close"}));

    spooler.calls.clear();
    spooler.failStartDocument = true;
    EXPECT_EQ(SpoolRawJob(spooler, "Calder LX9 Local", bytes, 6), -1);
    EXPECT_EQ(spooler.calls, (std::vector<std::string>{"open", "start-doc", "close"}));
    EXPECT_EQ(spooler.openPrinters, 0);
}

}  // namespace
}  // namespace trelwick
