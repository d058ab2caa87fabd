#include <gtest/gtest.h>

#include "fakes/TestContext.h"
#include "resources/ProgressDialogIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {
namespace {

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform.InstallSettings();
        platform.desktop.templateControls[IDD_PROGRESS] = {IDC_PROGRESS_PICTURE, IDC_PROGRESS_MESSAGE, kIdCancel};
        test.context.mainWindow = mainDialog.Window();
    }
    fakes::FakeDialog& Window(const ProgressDialog& progress) {
        return *platform.desktop.modeless.at(progress.Window()).second;
    }

    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
    fakes::FakeDialog mainDialog{platform.desktop, 77};
    const Handle owner = 55;
};

TEST_F(ProgressDialogTest, StartsDisablingTheOwner) {
    const std::size_t imageListsBefore = platform.desktop.imageLists.size();
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Adjusting", 60000, true, owner), 0);
    fakes::FakeDialog& window = Window(progress);
    EXPECT_EQ(window.caption, "Adjusting");
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.centred);
    EXPECT_EQ(window.clientSize, (Rect{0, 0, 332, 131}));
    EXPECT_EQ(window.controls[IDC_PROGRESS_PICTURE].rect, (Rect{12, 11, 63, 59}));
    EXPECT_EQ(window.controls[IDC_PROGRESS_MESSAGE].text, test.catalog.GetText(10200));
    EXPECT_EQ(window.controls[kIdCancel].text, test.catalog.GetText(10250));
    EXPECT_TRUE(window.controls[kIdCancel].shown);
    EXPECT_EQ(window.timers[ProgressDialog::kAnimationTimer], 1000u);
    EXPECT_EQ(window.timers[ProgressDialog::kTimeLimitTimer], 60000u);
    EXPECT_FALSE(platform.desktop.IsWindowEnabled(owner));
    EXPECT_EQ(platform.desktop.modelessParents.back(), owner);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kRunning);

    const Handle windowHandle = progress.Window();
    progress.Finish();
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(owner));
    EXPECT_FALSE(platform.desktop.modeless.count(windowHandle));
    EXPECT_EQ(platform.desktop.imageLists.size(), imageListsBefore);
}

TEST_F(ProgressDialogTest, WithoutCancelOnlyTheTimeLimitEndsIt) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, false, owner), 0);
    fakes::FakeDialog& window = Window(progress);
    EXPECT_FALSE(window.controls[kIdCancel].shown);
    progress.OnCommand(kIdCancel, 0);  // Esc
    progress.OnClose();                // close box
    EXPECT_EQ(progress.Pump(), ProgressDialog::kRunning);
    progress.OnTimer(ProgressDialog::kTimeLimitTimer);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kTimedOut);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kTimedOut);
    EXPECT_FALSE(window.timers.count(ProgressDialog::kTimeLimitTimer));  // fires once
    progress.Finish();
}

TEST_F(ProgressDialogTest, CancelEndsTheWindowAndFreesTheOwner) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, true, owner), 0);
    const Handle window = progress.Window();
    progress.OnCommand(kIdCancel, 0);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kCancelled);
    EXPECT_FALSE(platform.desktop.modeless.count(window));
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(owner));
    progress.OnTimer(ProgressDialog::kTimeLimitTimer);  // the time limit may still come after
    EXPECT_EQ(progress.Pump(), ProgressDialog::kTimedOut);
    progress.Finish();
}

TEST_F(ProgressDialogTest, OwnerIsFreedWhateverDestroysTheWindow) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, false, 0), 0);
    EXPECT_FALSE(platform.desktop.IsWindowEnabled(77));  // no owner given: the main window
    // ... which also owns the window, so it cannot fall behind it.
    EXPECT_EQ(platform.desktop.modelessParents.back(), 77u);
    platform.desktop.DestroyWindow(progress.Window());
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(77));
    progress.Finish();  // nothing left to destroy; no harm
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(77));
}

TEST_F(ProgressDialogTest, AnimatesTwoFrames) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, false, owner), 0);
    fakes::FakeDialog& window = Window(progress);
    fakes::RecordingCanvas canvas;
    progress.OnPaint(canvas);
    progress.OnTimer(ProgressDialog::kAnimationTimer);
    EXPECT_EQ(window.invalidated.back(), IDC_PROGRESS_PICTURE);
    progress.OnPaint(canvas);
    progress.OnTimer(ProgressDialog::kAnimationTimer);
    progress.OnPaint(canvas);
    ASSERT_EQ(canvas.drawn.size(), 3u);
    EXPECT_EQ(canvas.drawn[0].index, 0);
    EXPECT_EQ(canvas.drawn[1].index, 1);
    EXPECT_EQ(canvas.drawn[2].index, 0);
    EXPECT_EQ(canvas.drawn[0].x, 12);
    EXPECT_EQ(canvas.drawn[0].y, 11);
    progress.Finish();
}

TEST_F(ProgressDialogTest, FailedCreation) {
    platform.desktop.failModeless = true;
    ProgressDialog progress(test.context);
    EXPECT_EQ(progress.Start("Wait", 15000, true, owner), 0);
    EXPECT_EQ(progress.State(), ProgressDialog::kCancelled);
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(owner));
    progress.Finish();
}

}  // namespace
}  // namespace trelwick
