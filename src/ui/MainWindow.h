// The main window (dialog 102): caption, icons, base font, the instance property the
// single-instance guard looks for, and the close request.
#pragma once

#include "platform/Dialog.h"

namespace trelwick {

class ServiceApp;

class MainWindow : public DialogPage {
public:
    explicit MainWindow(ServiceApp& app) : app_(app) {}

    int TemplateId() const override;
    bool OnInit(Dialog& dialog) override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    void OnDestroy() override;

    Handle Window() const;
    // Asks text 900; OK removes the instance property and closes the window.
    void CloseRequest();

private:
    ServiceApp& app_;
    Dialog* dialog_ = nullptr;
};

}  // namespace trelwick
