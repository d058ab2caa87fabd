/*
 * Checks the remote-command builders byte for byte, the CommandStream that chains them,
 * SpoolRawJob, which hands a byte stream to the spooler as one raw document, and the fake spooler
 * those tests stand on. Each builder writes into a caller's buffer and returns the count written,
 * or 0 with the buffer untouched when there is not room for the whole command. SpoolRawJob runs
 * over a FakePlatform; the tests read back the spooler calls in order, the recorded documents with
 * their ended and aborted flags, how many printers are still open, and the single log line the job
 * writes. The last test pins the fake's own refusals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fakes/Fakes.h"
#include "link/RemoteCommands.h"
#include "lx9/CommandGuards.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;

// Runs a builder on a 64-byte stack buffer filled with 0xEE and returns the first n bytes it
// reports. Because of the fill, a byte inside n that the builder never wrote comes back as 0xEE,
// not stack leftovers, and fails the comparison. The longest case is 15 bytes, well inside 64.
Bytes Built(const std::function<std::size_t(unsigned char*, std::size_t)>& builder) {
    unsigned char buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    const std::size_t n = builder(buffer, sizeof buffer);
    return Bytes(buffer, buffer + n);
}

TEST(RemoteCommands, ExactBytes) {
    const Bytes esc = {0x1B};
    // Each case pins a builder's whole output. Worked: "SN 300" ends 1, 0x2C, which is 300 = 1 ×
    // 256 + 44, high byte first. "NC" turns 7 and -1 alike into 1 and 0 into 0, so any non-zero
    // argument gives 1.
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
        // A builder given one byte too few must return 0, and the next line checks that every byte
        // is still 0xEE: room is checked before anything is written, so a short buffer never holds
        // part of a command.
        EXPECT_EQ(c.builder(buffer.data(), buffer.size()), 0u);
        EXPECT_EQ(buffer, Bytes(c.bytes.size() - 1, 0xEE));
    }
}

// Sizes are the sum of the commands' lengths from ExactBytes: enter 15, NC 6, VI 6, exit 4, end of
// job 5. That gives 15 + 6 + 6 + 4 + 5 = 36 with NC and 30 without it.
TEST(RemoteCommands, StreamsAddUp) {
    CommandStream<128> nozzleCheck;
    // Add passes any extra argument on to the builder, as with BuildNC's 0 here, and returns the
    // stream so calls chain.
    nozzleCheck.Add(BuildEnterRemote).Add(BuildNC, 0).Add(BuildVI).Add(BuildExitRemote).Add(BuildEndOfJob);
    EXPECT_EQ(nozzleCheck.Size(), 36u);

    CommandStream<128> one;
    one.Add(BuildEnterRemote).Add(BuildVI).Add(BuildExitRemote).Add(BuildEndOfJob);
    EXPECT_EQ(one.Size(), 30u);

    CommandStream<16> tight;  // the enter sequence fits, the next command does not
    tight.Add(BuildEnterRemote).Add(BuildVI);
    // 15 + 6 = 21 exceeds the 16-byte capacity, so VI is dropped whole rather than cut, and the
    // size stays at the enter sequence's 15.
    EXPECT_EQ(tight.Size(), 15u);
}

class SpoolRawJobTest : public ::testing::Test {
protected:
    void SetUp() override { spooler.printers = {{"Calder LX9 Local", "ZELKA Calder LX9", "LX9USB:"}}; }
    // The count defaults to 6, the length of bytes. Larger counts let the too-long test ask for
    // sizes without any buffer of that size existing.
    int Spool(const std::string& printer, std::size_t count = 6) {
        return SpoolRawJob(platform.Get(), printer, bytes, count);
    }
    fakes::FakePlatform platform;
    // Bound to the platform's own spooler, so it must be declared after platform. Assigning a
    // fresh FakeSpooler through it replaces the one the platform uses.
    fakes::FakeSpooler& spooler = platform.spooler;
    // The same six bytes as the VI command pinned in ExactBytes.
    const unsigned char bytes[6] = {'V', 'I', 2, 0, 0, 1};
};

TEST_F(SpoolRawJobTest, WritesOneDocument) {
    EXPECT_EQ(Spool("Calder LX9 Local"), 0);
    ASSERT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(spooler.documents[0].name, "TRLW Command");
    EXPECT_EQ(spooler.documents[0].bytes, Bytes(bytes, bytes + 6));
    EXPECT_TRUE(spooler.documents[0].ended);
    EXPECT_FALSE(spooler.documents[0].aborted);
    // The printer is opened, the document and page started before the single write, then the page
    // and document ended, and the printer closed last.
    EXPECT_EQ(spooler.calls,
              (std::vector<std::string>{"open", "start-doc", "start-page", "write", "end-page", "end-doc", "close"}));
    // Zero means every printer the job opened was closed again.
    EXPECT_EQ(spooler.openPrinters, 0);
    EXPECT_EQ(platform.log.lines, std::vector<std::string>{"raw document to \"Calder LX9 Local\": 6 bytes, spooled"});
}

// A document the spooler did not take whole is thrown away: the printer never gets part
// of a stream while the page reports a failure.
TEST_F(SpoolRawJobTest, APartDocumentIsAbortedNeverEnded) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> calls;
        // Documents are recorded only once StartDocument succeeds, so "no such printer" and
        // "document refused" leave none to inspect.
        bool started;       // a document was started (and so must be aborted)
        const char* cause;  // as the log gives it
    } cases[] = {
        {"no such printer", [&] { spooler.printers.clear(); }, {"open"}, false, "printer not opened"},
        {"document refused", [&] { spooler.failStartDocument = true; }, {"open", "start-doc", "close"}, false,
         "document not started"},
        {"page refused", [&] { spooler.failStartPage = true; },
         {"open", "start-doc", "start-page", "abort-doc", "close"}, true, "page not started"},
        {"write failed", [&] { spooler.failWrite = true; },
         {"open", "start-doc", "start-page", "write", "end-page", "abort-doc", "close"}, true, "write failed, 6 of 6 bytes taken"},
        {"write failed part way", [&] { spooler.failWrite = true, spooler.writeLimit = 4; },
         {"open", "start-doc", "start-page", "write", "end-page", "abort-doc", "close"}, true, "write failed, 4 of 6 bytes taken"},
        {"short write", [&] { spooler.writeLimit = 4; },
         {"open", "start-doc", "start-page", "write", "end-page", "abort-doc", "close"}, true, "write took 4 of 6 bytes"},
        {"document not handed on", [&] { spooler.failEndDocument = true; },
         {"open", "start-doc", "start-page", "write", "end-page", "end-doc", "abort-doc", "close"}, true,
         "document not handed on"},
    };
    // For "write failed" with no limit the fake reports all 6 bytes taken yet fails the call, and
    // the log keeps both facts. A short write with no failure flag is treated as a failure too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over: a fresh fake spooler through the reference, SetUp to reinstall
        // the printer list the new spooler lacks, and an empty log.
        spooler = fakes::FakeSpooler();
        SetUp();
        platform.log.lines.clear();
        c.arrange();
        EXPECT_EQ(Spool("Calder LX9 Local"), -1);
        EXPECT_EQ(spooler.calls, c.calls);
        // One document when a document was started, none otherwise. Every document recorded must
        // be aborted and never ended.
        ASSERT_EQ(spooler.documents.size(), c.started ? 1u : 0u);
        for (const auto& document : spooler.documents) {
            EXPECT_FALSE(document.ended);
            EXPECT_TRUE(document.aborted);
        }
        // Even on each failure path the printer is closed.
        EXPECT_EQ(spooler.openPrinters, 0);
        EXPECT_EQ(platform.log.lines, std::vector<std::string>{"raw document to \"Calder LX9 Local\": 6 bytes, refused by "
                                                               "the spooler (" + std::string(c.cause) + ")"});
    }
}

// One write call carries a 32-bit count: a longer stream is refused before anything
// starts, never sent cut to its low 32 bits.
TEST_F(SpoolRawJobTest, AStreamBeyondA32BitCountIsRefusedWhole) {
    // Worked case: 3 × 2^32 has low 32 bits of 0, so a count cut to 32 bits would become an empty
    // write that could succeed. The test expects a refusal instead.
    for (std::size_t count : {kMaxRawDocument + 1, kMaxRawDocument + 7, std::size_t{0x100000000ull} * 3}) {
        SCOPED_TRACE(count);
        // Only calls and the log are cleared per count; documents stay empty because a refusal
        // must never create one.
        spooler.calls.clear();
        platform.log.lines.clear();
        // Nothing of the bytes is read: only the first six exist.
        EXPECT_EQ(Spool("Calder LX9 Local", count), -1);
        // Refused before even opening the printer: no spooler call at all.
        EXPECT_TRUE(spooler.calls.empty());
        EXPECT_TRUE(spooler.documents.empty());
        EXPECT_EQ(platform.log.lines,
                  std::vector<std::string>{"raw document to \"Calder LX9 Local\": " + std::to_string(count) +
                                           " bytes, too long for the spooler"});
    }
}

// The fake refuses what the system's spooler refuses (seen under Wine: a write or a
// second end after the document ended fails; a printer closed with its document open
// ends that document), so a program that ignored a failure would fail its tests too.
TEST(FakeSpooler, RefusesWhatTheSpoolerRefuses) {
    fakes::FakeSpooler spooler;
    spooler.printers = {{"P", "D", "PORT:"}};
    const unsigned char bytes[4] = {1, 2, 3, 4};
    // Starts at 99 so the test sees Write set written to 0 even when it refuses.
    std::size_t written = 99;
    const Handle printer = spooler.OpenPrinter("P");
    ASSERT_NE(printer, 0u);
    EXPECT_FALSE(spooler.Write(printer, bytes, 4, written));  // no document yet
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(spooler.EndDocument(printer));
    EXPECT_FALSE(spooler.AbortDocument(printer));

    ASSERT_TRUE(spooler.StartDocument(printer, "one"));
    EXPECT_FALSE(spooler.StartDocument(printer, "two"));  // one document at a time
    EXPECT_TRUE(spooler.Write(printer, bytes, 4, written));
    // printer + 1 was never opened, so a write through it is refused even while this printer has a
    // document open.
    EXPECT_FALSE(spooler.Write(printer + 1, bytes, 4, written));  // not this handle's document
    EXPECT_TRUE(spooler.EndDocument(printer));
    EXPECT_FALSE(spooler.Write(printer, bytes, 4, written));  // after the end
    EXPECT_FALSE(spooler.EndDocument(printer));
    EXPECT_FALSE(spooler.EndPage(printer));

    // After a failed write the document takes nothing more.
    ASSERT_TRUE(spooler.StartDocument(printer, "failed"));
    // With failWrite set and a limit of 2, the write fails after taking 2 of 4 bytes and reports
    // written = 2.
    spooler.failWrite = true;
    spooler.writeLimit = 2;
    EXPECT_FALSE(spooler.Write(printer, bytes, 4, written));
    EXPECT_EQ(written, 2u);
    spooler.failWrite = false;
    // Clearing the flag does not revive the document: once a write has failed, every later write
    // is refused with 0 taken until the document is aborted.
    EXPECT_FALSE(spooler.Write(printer, bytes, 4, written));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(spooler.AbortDocument(printer));
    EXPECT_FALSE(spooler.Write(printer, bytes, 4, written));  // after the abort

    // The end can fail; a document still open when its printer closes is ended then.
    spooler.writeLimit = SIZE_MAX;
    ASSERT_TRUE(spooler.StartDocument(printer, "left open"));
    EXPECT_TRUE(spooler.Write(printer, bytes, 4, written));
    spooler.failEndDocument = true;
    EXPECT_FALSE(spooler.EndDocument(printer));
    // Closing with a document whose end failed ends that document, so the third document counts as
    // ended.
    spooler.ClosePrinter(printer);
    // Three documents, because "two" was refused and never recorded: [0] "one" ended, [1] "failed"
    // aborted holding the 2 bytes taken, [2] "left open" ended by the close.
    ASSERT_EQ(spooler.documents.size(), 3u);
    EXPECT_TRUE(spooler.documents[0].ended);
    EXPECT_EQ(spooler.documents[1].bytes, Bytes(bytes, bytes + 2));
    EXPECT_TRUE(spooler.documents[1].aborted);
    EXPECT_FALSE(spooler.documents[1].ended);
    EXPECT_TRUE(spooler.documents[2].ended);
    EXPECT_EQ(spooler.openPrinters, 0);
}

}  // namespace
}  // namespace trelwick
