/*
 * Exercises the progress window that covers long waits. Start disables an owner and shows the
 * window with a caption, an optional Cancel and a time limit. Pump reports whether it is running,
 * cancelled or timed out, and Finish undoes the window and the disabling. The fixture calls the
 * window's handlers directly, as the window system would, through the fake desktop's modeless map.
 * The last two tests add the main window's kept wait window, which is reused for one wait at a
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>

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
        // The context's main window is the fake dialog with handle 77, which the tests expect as
        // the default owner.
        test.context.mainWindow = mainDialog.Window();
    }
    // Window gives the fake dialog's state; Page gives the handler object that receives commands,
    // timers and paint.
    fakes::FakeDialog& Window(const ProgressDialog& progress) {
        return *platform.desktop.modeless.at(progress.Window()).second;
    }
    // The window's own handling, as the window system calls it.
    DialogPage& Page(const ProgressDialog& progress) { return *platform.desktop.modeless.at(progress.Window()).first; }
    // Counts how many progress windows have been created over the test, kept or not.
    int WaitWindowsMade() const {
        const auto& made = platform.desktop.modelessTemplates;
        return static_cast<int>(std::count(made.begin(), made.end(), IDD_PROGRESS));
    }

    fakes::FakePlatform platform;
    fakes::TestContext test{platform};
    fakes::FakeDialog mainDialog{platform.desktop, 77};
    // A handle other than the main window's, for waits with an explicit owner.
    const Handle owner = 55;
};

TEST_F(ProgressDialogTest, StartsDisablingTheOwner) {
    const std::size_t imageListsBefore = platform.desktop.imageLists.size();
    ProgressDialog progress(test.context);
    // Start takes the caption, the time limit in milliseconds, whether Cancel is offered and the
    // owner, and returns the window handle, or 0 on failure.
    ASSERT_NE(progress.Start("Adjusting", 60000, true, owner), 0);
    fakes::FakeDialog& window = Window(progress);
    EXPECT_EQ(window.caption, "Adjusting");
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.shownInactive);  // Cancel can be answered from the keyboard
    EXPECT_TRUE(window.centred);
    EXPECT_EQ(window.clientSize, (Rect{0, 0, 332, 131}));
    EXPECT_EQ(window.controls[IDC_PROGRESS_PICTURE].rect, (Rect{12, 11, 63, 59}));
    EXPECT_EQ(window.controls[IDC_PROGRESS_MESSAGE].text, test.catalog.GetText(10200));
    EXPECT_EQ(window.controls[kIdCancel].text, test.catalog.GetText(10250));
    EXPECT_TRUE(window.controls[kIdCancel].shown);
    // The animation ticks every 1000 ms, while the time limit timer takes the value given to
    // Start.
    EXPECT_EQ(window.timers[ProgressDialog::kAnimationTimer], 1000u);
    EXPECT_EQ(window.timers[ProgressDialog::kTimeLimitTimer], 60000u);
    // The owner is disabled and is the window's parent for as long as the wait lasts.
    EXPECT_FALSE(platform.desktop.IsWindowEnabled(owner));
    EXPECT_EQ(platform.desktop.modelessParents.back(), owner);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kRunning);

    const Handle windowHandle = progress.Window();
    progress.Finish();
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(owner));
    // Finish re-enables the owner, destroys the window and leaves the image list count where it
    // started.
    EXPECT_FALSE(platform.desktop.modeless.count(windowHandle));
    EXPECT_EQ(platform.desktop.imageLists.size(), imageListsBefore);
}

TEST_F(ProgressDialogTest, WithoutCancelOnlyTheTimeLimitEndsIt) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, false, owner), 0);
    fakes::FakeDialog& window = Window(progress);
    EXPECT_FALSE(window.controls[kIdCancel].shown);
    EXPECT_TRUE(window.shownInactive);  // nothing to answer: the activation stays
    // Without Cancel, Esc and the close box leave the wait running and the window shown.
    Page(progress).OnCommand(kIdCancel, 0);  // Esc
    Page(progress).OnClose();                // close box
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kRunning);
    Page(progress).OnTimer(ProgressDialog::kTimeLimitTimer);
    // Once timed out, Pump keeps reporting it.
    EXPECT_EQ(progress.Pump(), ProgressDialog::kTimedOut);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kTimedOut);
    EXPECT_FALSE(window.timers.count(ProgressDialog::kTimeLimitTimer));  // fires once
    progress.Finish();
}

TEST_F(ProgressDialogTest, CancelHidesTheWindowAndFreesTheOwner) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, true, owner), 0);
    const Handle window = progress.Window();
    // Cancel hides the window and enables the owner at once, before Finish.
    Page(progress).OnCommand(kIdCancel, 0);
    EXPECT_EQ(progress.Pump(), ProgressDialog::kCancelled);
    EXPECT_FALSE(Window(progress).visible);
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(owner));
    Page(progress).OnTimer(ProgressDialog::kTimeLimitTimer);  // the time limit may still come after
    // A later time limit replaces the cancelled state with timed out.
    EXPECT_EQ(progress.Pump(), ProgressDialog::kTimedOut);
    progress.Finish();
    EXPECT_FALSE(platform.desktop.modeless.count(window));  // a window of its own goes with it
}

TEST_F(ProgressDialogTest, OwnerIsFreedWhateverDestroysTheWindow) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, false, 0), 0);
    // Owner 0 falls back to the context's main window, handle 77.
    EXPECT_FALSE(platform.desktop.IsWindowEnabled(77));  // no owner given: the main window
    // ... which also owns the window, so it cannot fall behind it.
    EXPECT_EQ(platform.desktop.modelessParents.back(), 77u);
    // The window is destroyed behind the progress object's back, and the owner comes back enabled
    // all the same.
    platform.desktop.DestroyWindow(progress.Window());
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(77));
    // A second Finish on an already destroyed window leaves the owner enabled.
    progress.Finish();  // nothing left to destroy; no harm
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(77));
}

TEST_F(ProgressDialogTest, AnimatesTwoFrames) {
    ProgressDialog progress(test.context);
    ASSERT_NE(progress.Start("Wait", 15000, false, owner), 0);
    fakes::FakeDialog& window = Window(progress);
    fakes::RecordingCanvas canvas;
    DialogPage& page = Page(progress);
    // Each animation tick flips between frames 0 and 1 and invalidates the picture control, so
    // paints draw 0, 1, 0.
    page.OnPaint(canvas);
    page.OnTimer(ProgressDialog::kAnimationTimer);
    EXPECT_EQ(window.invalidated.back(), IDC_PROGRESS_PICTURE);
    page.OnPaint(canvas);
    page.OnTimer(ProgressDialog::kAnimationTimer);
    page.OnPaint(canvas);
    ASSERT_EQ(canvas.drawn.size(), 3u);
    EXPECT_EQ(canvas.drawn[0].index, 0);
    EXPECT_EQ(canvas.drawn[1].index, 1);
    EXPECT_EQ(canvas.drawn[2].index, 0);
    // Frames are drawn at the picture control's top-left corner, 12 by 11.
    EXPECT_EQ(canvas.drawn[0].x, 12);
    EXPECT_EQ(canvas.drawn[0].y, 11);
    progress.Finish();
}

TEST_F(ProgressDialogTest, FailedCreation) {
    platform.desktop.failModeless = true;
    ProgressDialog progress(test.context);
    // With window creation failing, Start returns 0, the state reads cancelled and the owner is
    // never disabled.
    EXPECT_EQ(progress.Start("Wait", 15000, true, owner), 0);
    EXPECT_EQ(progress.State(), ProgressDialog::kCancelled);
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(owner));
    progress.Finish();
}

// The main window's wait window: made at the first wait, hidden after it, and shown again
// for the next as if new (caption, Cancel, centred, first frame, its own time limit).
TEST_F(ProgressDialogTest, TheMainWindowsWaitWindowIsMadeOnceAndShownForEachWait) {
    WaitWindow kept(test.context);
    // Once set in the context, default-owner waits use the kept window instead of creating one.
    test.context.waitWindow = &kept;
    const Handle main = mainDialog.Window();
    Handle first = 0;
    {
        ProgressDialog progress(test.context);
        ASSERT_NE(progress.Start("First", 60000, true, 0), 0);
        first = progress.Window();
        EXPECT_EQ(first, kept.Window());
        EXPECT_EQ(platform.desktop.parentOf[first], main);
        Page(progress).OnTimer(ProgressDialog::kAnimationTimer);  // frame 1
        Page(progress).OnTimer(ProgressDialog::kTimeLimitTimer);
        // The block's end destroys progress, which hides the kept window rather than destroying
        // it.
        EXPECT_EQ(progress.Pump(), ProgressDialog::kTimedOut);
    }
    fakes::FakeDialog& window = *platform.desktop.modeless.at(first).second;
    // After the first wait the kept window survives hidden, with its timers killed and the main
    // window enabled.
    EXPECT_FALSE(window.visible);
    EXPECT_TRUE(window.timers.empty());
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(main));
    // Hidden, it hears nothing of Cancel, nor of a time limit.
    kept.OnCommand(kIdCancel, 0);
    kept.OnTimer(ProgressDialog::kTimeLimitTimer);

    // Marked uncentred so the next Start is seen to centre it again.
    window.centred = false;
    ProgressDialog second(test.context);
    ASSERT_NE(second.Start("Second", 15000, false, 0), 0);
    EXPECT_EQ(second.Window(), first);
    // Reused, not recreated: still one progress window made in all.
    EXPECT_EQ(WaitWindowsMade(), 1);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(window.centred);
    EXPECT_EQ(window.caption, "Second");
    EXPECT_FALSE(window.controls[kIdCancel].shown);
    EXPECT_TRUE(window.shownInactive);
    EXPECT_EQ(window.timers[ProgressDialog::kTimeLimitTimer], 15000u);
    EXPECT_FALSE(platform.desktop.IsWindowEnabled(main));
    EXPECT_EQ(second.Pump(), ProgressDialog::kRunning);
    Page(second).OnCommand(kIdCancel, 0);  // no Cancel this time
    EXPECT_EQ(second.Pump(), ProgressDialog::kRunning);
    fakes::RecordingCanvas canvas;
    Page(second).OnPaint(canvas);
    ASSERT_EQ(canvas.drawn.size(), 1u);
    // The animation restarts at frame 0 even though the first wait left it at frame 1.
    EXPECT_EQ(canvas.drawn[0].index, 0);
    second.Finish();
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(main));
    // Finish on the kept window keeps it in existence for the next wait.
    EXPECT_TRUE(platform.desktop.modeless.count(first));
}

// A wait while the kept window shows another, or one over another window, shows a window
// of its own, gone when it ends; one made again after the kept window was destroyed.
TEST_F(ProgressDialogTest, WaitsTheKeptWindowCannotServeMakeTheirOwn) {
    WaitWindow kept(test.context);
    test.context.waitWindow = &kept;
    ProgressDialog outer(test.context);
    ASSERT_NE(outer.Start("Outer", 60000, false, 0), 0);
    {
        ProgressDialog inner(test.context);
        // The kept window is busy with outer, so inner gets a window of its own, destroyed by
        // Finish without touching outer's.
        ASSERT_NE(inner.Start("Inner", 15000, false, 0), 0);
        EXPECT_NE(inner.Window(), kept.Window());
        const Handle own = inner.Window();
        inner.Finish();
        EXPECT_FALSE(platform.desktop.modeless.count(own));
        EXPECT_TRUE(Window(outer).visible);
    }
    outer.Finish();
    ProgressDialog overOther(test.context);
    // An explicit owner other than the main window also gets its own window, parented to that
    // owner.
    ASSERT_NE(overOther.Start("Other", 15000, false, owner), 0);
    EXPECT_NE(overOther.Window(), kept.Window());
    EXPECT_EQ(platform.desktop.parentOf[overOther.Window()], owner);
    overOther.Finish();
    // Three windows so far: the kept one, inner's and overOther's.
    EXPECT_EQ(WaitWindowsMade(), 3);

    // Destroyed (the main window closing): the owner works again, and the next wait makes
    // the window anew.
    ProgressDialog during(test.context);
    ASSERT_NE(during.Start("During", 15000, false, 0), 0);
    // Destroying the kept window mid-wait enables the main window again, while during still
    // reports running.
    kept.Destroy();
    EXPECT_TRUE(platform.desktop.IsWindowEnabled(mainDialog.Window()));
    EXPECT_EQ(during.Pump(), ProgressDialog::kRunning);
    during.Finish();
    ProgressDialog again(test.context);
    ASSERT_NE(again.Start("Again", 15000, false, 0), 0);
    EXPECT_EQ(again.Window(), kept.Window());
    // The next default wait recreates the kept window, the fourth progress window made.
    EXPECT_EQ(WaitWindowsMade(), 4);
}

}  // namespace
}  // namespace trelwick
