#include "ui/MainWindow.h"

#include "app/ServiceApp.h"
#include "ui/ResourceIds.h"

namespace trelwick {

int MainWindow::TemplateId() const { return IDD_MAIN_WINDOW; }

Handle MainWindow::Window() const { return dialog_ ? dialog_->Window() : 0; }

bool MainWindow::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    TextCatalog& catalog = app_.Catalog();
    dialog.SetCaption(catalog.GetText(kTextAppTitle));
    catalog.CreateBaseFont(dialog.GetFontDescription());
    dialog.SetProperty(kInstanceName, 1);
    return true;
}

bool MainWindow::OnCommand(int id, int /*code*/) {
    switch (id) {
        case ID_MENU_EXIT:
            CloseRequest();
            return true;
        case kIdOk:
        case kIdCancel:
            return true;  // Enter and Esc never close the main window
        default:
            return false;
    }
}

void MainWindow::OnClose() { CloseRequest(); }

void MainWindow::CloseRequest() {
    if (!dialog_) return;
    const int answer = dialog_->ShowMessage(app_.Catalog().GetText(kTextCloseRequest),
                                           app_.Catalog().GetText(kTextAppTitle), MessageIcon::Information,
                                           MessageButtons::OkCancel);
    if (answer != kAnswerOk) return;
    dialog_->RemoveProperty(kInstanceName);
    dialog_->End(kIdOk);
}

void MainWindow::OnDestroy() { dialog_ = nullptr; }

}  // namespace trelwick
