#include "ui/ProgressDialog.h"

#include "base/ControlTable.h"
#include "base/TextCatalog.h"
#include "resources/ProgressDialogIds.h"

namespace trelwick {

namespace {

constexpr int kPicture = IDC_PROGRESS_PICTURE;
constexpr int kMessage = IDC_PROGRESS_MESSAGE;
constexpr Rect kDialogArea{0, 0, 332, 131};
// The texts of the controls.
constexpr int kTextMessage = 10200;
constexpr int kTextCancel = 10250;

constexpr PageControl kControls[] = {
    {kPicture, {12, 11, 63, 59}, kNoText},
    {kMessage, {74, 18, 316, 53}, kTextMessage},
    {kIdCancel, {122, 75, 210, 96}, kTextCancel},
};
constexpr int kFrameWidth = 32;

}  // namespace

int WaitWindow::TemplateId() const { return IDD_PROGRESS; }

bool WaitWindow::Open(ProgressDialog& wait, const std::string& caption, bool cancellable, Handle owner) {
    Desktop& desktop = context_.platform.desktop;
    if (!HasWindow()) {
        // Owned, so that it stays over the window it disables and shares its taskbar button.
        if (!desktop.CreateModeless(*this, owner) || !HasWindow()) return false;
        madeOver_ = owner;
    }
    Dialog& dialog = GetDialog();
    wait_ = &wait;
    owner_ = owner;
    cancellable_ = cancellable;
    frame_ = 0;
    // Centred again each time: the main window may have moved or changed its size since.
    dialog.CenterOverParent();
    dialog.SetCaption(caption);
    dialog.ShowControl(kIdCancel, cancellable);
    if (owner_) desktop.EnableWindow(owner_, false);
    // A wait without Cancel has nothing to answer: it leaves the activation with the
    // window it disables, so that neither window repaints its frame for the move there
    // and back (most of a page change's cost when the page shows a wait).
    if (cancellable)
        dialog.Show(true);
    else
        dialog.ShowInactive();
    return true;
}

bool WaitWindow::OnInit() {
    Dialog& dialog = GetDialog();
    dialog.SetClientSize(kDialogArea.Width(), kDialogArea.Height());
    ApplyControls(dialog, context_.catalog, kControls);
    frames_ = LoadOwnedImageList(context_.platform.desktop, IDB_PROGRESS_ANIMATION, kFrameWidth, 2, true);
    return true;
}

void WaitWindow::StartTimers(std::uint32_t timeoutMs) {
    if (!HasWindow()) return;
    GetDialog().Timers().SetTimer(ProgressDialog::kAnimationTimer, 1000);
    GetDialog().Timers().SetTimer(ProgressDialog::kTimeLimitTimer, timeoutMs);
}

void WaitWindow::Close() {
    FreeOwner();
    wait_ = nullptr;
    if (!HasWindow()) return;
    GetDialog().Timers().KillTimer(ProgressDialog::kAnimationTimer);
    GetDialog().Timers().KillTimer(ProgressDialog::kTimeLimitTimer);
    GetDialog().Show(false);
}

void WaitWindow::Destroy() {
    // The owner first, so that it is the window activated when this one goes.
    FreeOwner();
    wait_ = nullptr;
    if (HasWindow()) context_.platform.desktop.DestroyWindow(Window());
}

void WaitWindow::FreeOwner() {
    if (owner_) context_.platform.desktop.EnableWindow(owner_, true);
    owner_ = 0;
}

bool WaitWindow::OnCommand(int id, int /*code*/) {
    if (id != kIdCancel) return false;
    CancelRequest();
    return true;
}

void WaitWindow::OnClose() { CancelRequest(); }

// Only while the Cancel button shows: the state becomes "cancelled" and the window goes
// (the time limit still counts until the wait is finished).
void WaitWindow::CancelRequest() {
    if (!cancellable_ || !wait_ || !HasWindow()) return;
    wait_->state_ = WaitDisplay::kCancelled;
    FreeOwner();
    GetDialog().Show(false);
}

void WaitWindow::OnTimer(int id) {
    if (id == ProgressDialog::kAnimationTimer) {
        frame_ = 1 - frame_;
        if (HasWindow()) GetDialog().Invalidate(kPicture);
    } else if (id == ProgressDialog::kTimeLimitTimer) {
        if (wait_) wait_->state_ = WaitDisplay::kTimedOut;
        if (HasWindow()) GetDialog().Timers().KillTimer(ProgressDialog::kTimeLimitTimer);  // once
    }
}

void WaitWindow::OnPaint(Canvas& canvas) {
    if (!frames_) return;
    const Rect picture = GetDialog().ControlRect(kPicture);
    canvas.DrawImage(frames_.Get(), frame_, picture.left, picture.top);
}

// However the window goes, its owner works again.
void WaitWindow::OnDestroy() {
    FreeOwner();
    frames_.Reset();
}

bool ProgressDialog::Begin(std::uint32_t timeoutMs, bool cancellable, Handle owner) {
    return Start(context_.catalog.GetText(kTextAppTitle), timeoutMs, cancellable, owner) != 0;
}

int ProgressDialog::Start(const std::string& caption, std::uint32_t timeoutMs, bool cancellable, Handle owner) {
    Finish();
    const Handle over = owner ? owner : context_.mainWindow;
    state_ = kCancelled;  // while the window is being shown
    WaitWindow* kept = context_.waitWindow;
    window_ = kept && kept->Serves(over) ? kept : &own_.emplace(context_);
    if (!window_->Open(*this, caption, cancellable, over)) {
        Finish();
        return 0;
    }
    context_.platform.pump.DispatchPending();
    state_ = kRunning;
    if (window_) window_->StartTimers(timeoutMs);
    return 1;
}

int ProgressDialog::Pump() {
    context_.platform.pump.DispatchPending();
    return state_;
}

void ProgressDialog::Finish() {
    if (!window_) return;
    const bool shown = window_->Window() != 0;
    if (own_) {
        own_.reset();  // its window goes with it
    } else {
        window_->Close();
    }
    window_ = nullptr;
    if (shown) context_.platform.pump.DispatchPending();
}

}  // namespace trelwick
