// The completion wait in virtual time: the printer's states over time are scripted,
// the wait display times out at its limit, and nothing advances time but the waiting
// itself, so a wait that asks again at once instead of resting never ends.
#include <gtest/gtest.h>

#include <functional>

#include "fakes/FakeLinkModule.h"
#include "link/CommandChannel.h"
#include "link/CompletionWait.h"
#include "link/LinkLibrary.h"
#include "link/WaitDisplay.h"

namespace trelwick {
namespace {

using Bytes = std::vector<unsigned char>;
using fakes::StateRecord;
using fakes::StatusReply;

// A wait display whose time limit runs on the virtual clock; it gives up (and fails the
// test) when pumped far more often than a resting wait would pump it.
class VirtualWait final : public WaitDisplay {
public:
    VirtualWait(fakes::VirtualClock& clock, std::uint64_t limitMs) : clock_(clock), end_(clock.now + limitMs) {}
    bool Begin(std::uint32_t, bool, Handle) override { return true; }
    int Pump() override {
        ++pumps;
        if (pumps > kMaxPumps) {
            ADD_FAILURE() << "the wait keeps asking without resting";
            return kCancelled;
        }
        if (cancelAtMs && clock_.now >= cancelAtMs) return kCancelled;
        return clock_.now >= end_ ? kTimedOut : kRunning;
    }
    void End() override {}

    static constexpr int kMaxPumps = 50000;
    int pumps = 0;
    std::uint64_t cancelAtMs = 0;

private:
    fakes::VirtualClock& clock_;
    std::uint64_t end_;
};

class CompletionWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakes::InstallFakeLink(platform.modules, printer);
        ASSERT_TRUE(link.Load());
        platform.pump.stepMs = 0;  // only resting advances time
        start = platform.clock.now;
    }
    // The printer's state byte by the time since the job went out.
    void Script(std::function<unsigned char(std::uint64_t)> state) {
        printer.status = [this, state] { return StatusReply({StateRecord(state(platform.clock.now - start))}); };
    }
    int Run(std::uint64_t limitMs) {
        wait.emplace(platform.clock, limitMs);
        return CompletionWait::Run(platform.Get(), channel, "P", *wait);
    }
    std::uint64_t Elapsed() const { return platform.clock.now - start; }

    fakes::FakePlatform platform;
    fakes::FakePrinter printer;
    LinkLibrary link{platform.modules};
    CommandChannel channel{LinkContext{.platform = platform.Get(), .link = &link}};
    std::optional<VirtualWait> wait;
    std::uint64_t start = 0;
};

TEST_F(CompletionWaitTest, ReadyFromTheStartEndsAfterThreeReadyPolls) {
    Script([](std::uint64_t) { return 4; });
    EXPECT_EQ(Run(840000), CompletionWait::kDone);
    // Three polls about a second apart, each three reads, from 30 s on.
    EXPECT_EQ(printer.statusReads, 9);
    EXPECT_GT(Elapsed(), 32000u);
    EXPECT_LT(Elapsed(), 34000u);
    EXPECT_EQ(printer.opens, 1);
    EXPECT_EQ(printer.closes, 1);
    // It rested between passes: a few passes a second, not thousands.
    EXPECT_LT(wait->pumps, 400);
}

TEST_F(CompletionWaitTest, ABusyPollStartsTheCountAgain) {
    // Ready, ready, busy, ready: polls start at about 30.0, 31.2, 32.4 and 33.6 s.
    Script([](std::uint64_t t) { return t >= 32300 && t < 32700 ? 2 : 4; });
    EXPECT_EQ(Run(840000), CompletionWait::kDone);
    // Two ready polls, one busy poll (its first read says busy), three ready polls.
    EXPECT_EQ(printer.statusReads, 2 * 3 + 1 + 3 * 3);
}

TEST_F(CompletionWaitTest, ABusyReadInsideAPollMakesItNotReady) {
    int reads = 0;
    printer.status = [&reads] { return StatusReply({StateRecord(++reads == 2 ? 2 : 4)}); };
    EXPECT_EQ(Run(840000), CompletionWait::kDone);
    EXPECT_EQ(reads, 2 + 3 * 3);  // the first poll stopped at its busy second read
}

// One reply without CR LF, the second read of the second poll: that poll is not ready
// (the ready block kept from the first read does not count), and the wait goes on.
TEST_F(CompletionWaitTest, AReplyWithoutItsBlockStartsTheCountAgain) {
    printer.status = [this] {
        if (printer.statusReads == 5) return Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2'};
        return Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 0x04, 0x00, 0x01, 0x02, 0x04, 0x00};
    };
    EXPECT_EQ(Run(840000), CompletionWait::kDone);
    EXPECT_EQ(printer.statusReads, 3 + 2 + 3 * 3);
}

TEST_F(CompletionWaitTest, OutcomesOtherThanDone) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        int result;
        std::uint64_t endsNearMs;
    } cases[] = {
        {"never ready runs to the time limit", [this] { Script([](std::uint64_t) { return 2; }); },
         CompletionWait::kTimedOut, 520000},
        {"an error ends the wait", [this] { Script([](std::uint64_t t) { return t < 40000 ? 2 : 0; }); },
         CompletionWait::kFailed, 40000},
        {"a silent printer ends the wait",
         [this] { Script([](std::uint64_t) { return 2; }), printer.statusResult = -20; }, CompletionWait::kFailed, 30000},
        {"no channel ends the wait at once", [this] { printer.openResult = -3; }, CompletionWait::kFailed, 0},
        // Every second reply comes without its block: never taken for the ready block
        // read before it, so no poll is ready, and the wait runs to its own limit.
        {"replies without a block are polls that are not ready",
         [this] {
             printer.status = [this] {
                 if (printer.statusReads % 2 == 0) return Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2'};
                 return Bytes{'@', 'B', 'D', 'C', ' ', 'S', 'T', '2', '\r', '\n', 0x04, 0x00, 0x01, 0x02, 0x04, 0x00};
             };
         },
         CompletionWait::kTimedOut, 520000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printer = fakes::FakePrinter{};
        c.setup();
        start = platform.clock.now;
        EXPECT_EQ(Run(520000), c.result);
        EXPECT_GE(Elapsed(), c.endsNearMs);
        EXPECT_LT(Elapsed(), c.endsNearMs + 1500);
        EXPECT_EQ(printer.closes, printer.opens);
    }
}

TEST_F(CompletionWaitTest, CancelEndsTheWaitWithItsState) {
    Script([](std::uint64_t) { return 2; });
    wait.emplace(platform.clock, 840000);
    wait->cancelAtMs = start + 12000;
    EXPECT_EQ(CompletionWait::Run(platform.Get(), channel, "P", *wait), CompletionWait::kCancelled);
    EXPECT_EQ(printer.statusReads, 0);  // before the first poll was due
    EXPECT_LT(Elapsed(), 12200u);
}

}  // namespace
}  // namespace trelwick
