// The job information window (dialog 161): a separate, resizable window that shows the
// job information as text. It is hidden rather than destroyed when the user closes it,
// and lives as long as the status page's window.
#pragma once

#include <string>

#include "platform/Dialog.h"
#include "status/JobInfoEdit.h"
#include "ui/PageContext.h"

namespace trelwick {

class JobInfoWindow : public DialogPage {
public:
    static constexpr int kMinimumWidth = 300;
    static constexpr int kMinimumHeight = 200;

    explicit JobInfoWindow(PageContext& context);
    ~JobInfoWindow() override;
    JobInfoWindow(const JobInfoWindow&) = delete;
    JobInfoWindow& operator=(const JobInfoWindow&) = delete;

    // Creates the window hidden, owned by parent; false when it could not be created.
    bool Create(Handle parent);
    void Destroy();
    bool IsVisible() const { return HasWindow() && GetDialog().Frame().IsVisible(); }

    // Replaces the whole text.
    void SetText(const std::string& text);
    // Shows the window with the focus; a hidden window first moves to the centre of over.
    void Present(Handle over);
    void Hide();

    int TemplateId() const override;
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    bool OnControlKeyDown(int id, int key) override;
    bool OnMinimumSize(int& width, int& height) override;
    void OnSize(int width, int height) override;
    void OnControlRightClick(int id, Point at) override;

private:
    void Layout(const Rect& client);

    PageContext& context_;
    JobInfoEdit edit_;
};

}  // namespace trelwick
