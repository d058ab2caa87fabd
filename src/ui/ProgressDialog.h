// The modeless wait window (dialog 169): disables its owner, animates two frames,
// may offer Cancel, and times out. It runs no loop of its own: the operation that
// shows it calls Pump from its waiting loop and decides what the state means.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/WaitDisplay.h"
#include "platform/Dialog.h"
#include "platform/OwnedHandle.h"
#include "ui/PageContext.h"

namespace trelwick {

class ProgressDialog;

// The window a wait shows. The main window keeps one, made at its first wait and hidden
// after each: showing a window that exists costs a fraction of making one, and several
// pages wait on every activation. A wait that finds it busy, or that has another owner,
// makes a window of its own for its length.
class WaitWindow : public DialogPage {
public:
    explicit WaitWindow(PageContext& context) : context_(context) {}
    ~WaitWindow() override { Destroy(); }
    WaitWindow(const WaitWindow&) = delete;
    WaitWindow& operator=(const WaitWindow&) = delete;

    // Whether it can show a wait over owner now: none shows, and it is owned by owner or
    // not made yet.
    bool Serves(Handle owner) const { return !wait_ && (!HasWindow() || madeOver_ == owner); }
    // Shows the window for `wait` with the caption and Cancel (made over owner first if it
    // does not exist) and disables owner. False when it cannot be made.
    bool Open(ProgressDialog& wait, const std::string& caption, bool cancellable, Handle owner);
    void StartTimers(std::uint32_t timeoutMs);
    // The wait is over: the owner is enabled, the timers stop and the window hides.
    void Close();
    void Destroy();

    int TemplateId() const override;
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    void OnTimer(int id) override;
    void OnPaint(Canvas& canvas) override;
    void OnDestroy() override;

private:
    void CancelRequest();
    void FreeOwner();

    PageContext& context_;
    Handle madeOver_ = 0;
    OwnedImageList frames_;
    // The wait on show, its owner (disabled meanwhile) and Cancel.
    ProgressDialog* wait_ = nullptr;
    Handle owner_ = 0;
    bool cancellable_ = false;
    int frame_ = 0;
};

class ProgressDialog : public WaitDisplay {
public:
    static constexpr int kAnimationTimer = 100;
    static constexpr int kTimeLimitTimer = 101;

    explicit ProgressDialog(PageContext& context) : context_(context) {}
    ~ProgressDialog() override { Finish(); }
    ProgressDialog(const ProgressDialog&) = delete;
    ProgressDialog& operator=(const ProgressDialog&) = delete;

    // Nonzero when the window was shown. Without an owner the main window owns it.
    int Start(const std::string& caption, std::uint32_t timeoutMs, bool cancellable, Handle owner);
    int Pump() override;
    void Finish();

    // The wait as the link layer sees it: caption text 0.
    bool Begin(std::uint32_t timeoutMs, bool cancellable, Handle owner) override;
    void End() override { Finish(); }

    int State() const { return state_; }
    Handle Window() const { return window_ ? window_->Window() : 0; }

private:
    friend class WaitWindow;  // sets the state on Cancel and at the time limit

    PageContext& context_;
    int state_ = kRunning;
    WaitWindow* window_ = nullptr;    // the window showing this wait
    std::optional<WaitWindow> own_;  // made for this wait when the main window's cannot serve it
};

}  // namespace trelwick
