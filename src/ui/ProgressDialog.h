// The modeless wait window (dialog 169): disables its owner, animates two frames,
// may offer Cancel, and times out. It runs no loop of its own: the operation that
// shows it calls Pump from its waiting loop and decides what the state means.
#pragma once

#include <cstdint>
#include <string>

#include "link/WaitDisplay.h"
#include "platform/Dialog.h"
#include "platform/OwnedHandle.h"
#include "ui/PageContext.h"

namespace trelwick {

class ProgressDialog : public DialogPage, public WaitDisplay {
public:
    static constexpr int kAnimationTimer = 100;
    static constexpr int kTimeLimitTimer = 101;

    explicit ProgressDialog(PageContext& context) : context_(context) {}
    ~ProgressDialog() override;

    // Nonzero when the window was created. Without an owner the main window owns it.
    int Start(const std::string& caption, std::uint32_t timeoutMs, bool cancellable, Handle owner);
    int Pump() override;
    void Finish();

    // The wait as the link layer sees it: caption text 0.
    bool Begin(std::uint32_t timeoutMs, bool cancellable, Handle owner) override;
    void End() override { Finish(); }

    int State() const { return state_; }
    int Frame() const { return frame_; }

    int TemplateId() const override;
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    void OnTimer(int id) override;
    void OnPaint(Canvas& canvas) override;
    void OnDestroy() override;

private:
    void CancelRequest();

    PageContext& context_;
    int state_ = kRunning;
    int frame_ = 0;
    bool cancellable_ = false;
    Handle owner_ = 0;
    OwnedImageList frames_;
};

}  // namespace trelwick
