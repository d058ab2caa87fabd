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

ProgressDialog::~ProgressDialog() { Finish(); }

int ProgressDialog::TemplateId() const { return IDD_PROGRESS; }

bool ProgressDialog::Begin(std::uint32_t timeoutMs, bool cancellable, Handle owner) {
    return Start(context_.catalog.GetText(kTextAppTitle), timeoutMs, cancellable, owner) != 0;
}

int ProgressDialog::Start(const std::string& caption, std::uint32_t timeoutMs, bool cancellable, Handle owner) {
    Platform& platform = context_.platform;
    owner_ = owner ? owner : context_.mainWindow;
    cancellable_ = cancellable;
    state_ = kCancelled;  // while the window is being created
    // Owned, so that it stays over the window it disables and shares its taskbar button.
    if (!platform.desktop.CreateModeless(*this, owner_) || !HasWindow()) return 0;
    Dialog& dialog = GetDialog();

    frames_ = LoadOwnedImageList(platform.desktop, IDB_PROGRESS_ANIMATION, kFrameWidth, 2, true);
    dialog.SetCaption(caption);
    if (owner_) platform.desktop.EnableWindow(owner_, false);
    dialog.Show(true);
    dialog.ShowControl(kIdCancel, cancellable_);

    platform.pump.DispatchPending();
    state_ = kRunning;
    // Dispatching may have ended it already (Cancel, or the owner going away).
    if (HasWindow()) {
        GetDialog().Timers().SetTimer(kAnimationTimer, 1000);
        GetDialog().Timers().SetTimer(kTimeLimitTimer, timeoutMs);
    }
    return 1;
}

bool ProgressDialog::OnInit() {
    Dialog& dialog = GetDialog();
    dialog.SetClientSize(kDialogArea.Width(), kDialogArea.Height());
    dialog.CenterOverParent();
    ApplyControls(dialog, context_.catalog, kControls);
    return true;
}

int ProgressDialog::Pump() {
    context_.platform.pump.DispatchPending();
    return state_;
}

void ProgressDialog::Finish() {
    Platform& platform = context_.platform;
    if (owner_) platform.desktop.EnableWindow(owner_, true);
    if (HasWindow()) {
        GetDialog().Timers().KillTimer(kAnimationTimer);
        GetDialog().Timers().KillTimer(kTimeLimitTimer);
        platform.desktop.DestroyWindow(Window());
        platform.pump.DispatchPending();
    }
    frames_.Reset();
}

bool ProgressDialog::OnCommand(int id, int /*code*/) {
    if (id != kIdCancel) return false;
    CancelRequest();
    return true;
}

void ProgressDialog::OnClose() { CancelRequest(); }

// Only while the Cancel button shows: the state becomes "cancelled" and the window goes.
void ProgressDialog::CancelRequest() {
    if (!cancellable_) return;
    state_ = kCancelled;
    GetDialog().End(kIdCancel);
}

// A timer's message may still be queued when the window goes.
void ProgressDialog::OnTimer(int id) {
    if (id == kAnimationTimer) {
        frame_ = 1 - frame_;
        if (HasWindow()) GetDialog().Invalidate(kPicture);
    } else if (id == kTimeLimitTimer) {
        state_ = kTimedOut;
        if (HasWindow()) GetDialog().Timers().KillTimer(kTimeLimitTimer);  // once
    }
}

void ProgressDialog::OnPaint(Canvas& canvas) {
    if (!frames_) return;
    const Rect picture = GetDialog().ControlRect(kPicture);
    canvas.DrawImage(frames_.Get(), frame_, picture.left, picture.top);
}

// However the window goes, its owner works again.
void ProgressDialog::OnDestroy() {
    if (owner_) context_.platform.desktop.EnableWindow(owner_, true);
}

}  // namespace trelwick
