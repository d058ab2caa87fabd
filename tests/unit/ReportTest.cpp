// Impossible states fail the test that runs into them, and owned handles are freed
// exactly once.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/Report.h"
#include "fakes/Fakes.h"
#include "platform/OwnedHandle.h"

namespace trelwick {
namespace {

// Every test of this program runs with reports turned into failures.
class ReportsFailTests : public ::testing::Environment {
public:
    void SetUp() override {
        SetReportHandler([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override { SetReportHandler({}); }
};

[[maybe_unused]] ::testing::Environment* const kReports = ::testing::AddGlobalTestEnvironment(new ReportsFailTests);

TEST(Report, AnImpossibleStateFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(TRELWICK_REPORT_IF(1 + 1 == 2), "impossible state: 1 + 1 == 2");
    EXPECT_FALSE(TRELWICK_REPORT_IF(false));
}

TEST(OwnedHandle, FreesOnceAndMovesOwnership) {
    fakes::FakeDesktop desktop;
    {
        OwnedBitmap first = LoadOwnedBitmap(desktop, 146);
        ASSERT_TRUE(first);
        EXPECT_EQ(desktop.bitmaps.size(), 1u);
        OwnedBitmap second = std::move(first);
        EXPECT_FALSE(first);
        first = LoadOwnedBitmap(desktop, 173);
        second = std::move(first);  // the older bitmap goes now
        EXPECT_EQ(desktop.bitmaps.size(), 1u);
        EXPECT_EQ(desktop.bitmaps.begin()->second, 173);
    }
    EXPECT_TRUE(desktop.bitmaps.empty());
    // A handle freed twice is reported.
    std::vector<std::string> reports;
    const ReportHandler previous = SetReportHandler([&](const std::string& what) { reports.push_back(what); });
    const Handle loose = desktop.LoadBitmap(146);
    desktop.FreeBitmap(loose);
    EXPECT_TRUE(reports.empty());
    desktop.FreeBitmap(loose);
    SetReportHandler(previous);
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace trelwick
