// The modeless wait window (dialog 169): disables its owner, animates two frames,
// may offer Cancel, and times out. It runs no loop of its own: the operation that
// shows it calls Pump from its waiting loop and decides what the state means.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Dialog.h"

namespace trelwick {

class ServiceApp;

class ProgressDialog : public DialogPage {
public:
    enum State { kRunning = 0, kCancelled = 1, kTimedOut = 2 };
    static constexpr int kAnimationTimer = 100;
    static constexpr int kTimeLimitTimer = 101;

    explicit ProgressDialog(ServiceApp& app) : app_(app) {}
    ~ProgressDialog() override;

    // Nonzero when the window was created.
    int Start(const std::string& caption, std::uint32_t timeoutMs, bool cancellable, Handle owner);
    int Pump();
    void Finish();

    int State() const { return state_; }
    int Frame() const { return frame_; }
    Handle Window() const { return dialog_ ? dialog_->Window() : 0; }

    int TemplateId() const override;
    bool OnInit(Dialog& dialog) override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    void OnTimer(int id) override;
    void OnPaint(Canvas& canvas) override;
    void OnDestroy() override;

private:
    void CancelRequest();

    ServiceApp& app_;
    int state_ = kRunning;
    int frame_ = 0;
    bool cancellable_ = false;
    Handle owner_ = 0;
    Handle frames_ = 0;
    Dialog* dialog_ = nullptr;
};

}  // namespace trelwick
