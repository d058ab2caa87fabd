/*
 * Provides the behaviour modal dialogs share. OnInit sizes, fills, captions and centres the dialog
 * from the derived class's table, OnCommand ends it on Cancel and opens its help, and Message logs
 * through ShowMessage.
 */
#include "ui/ModalDialog.h"

#include "base/ControlTable.h"

namespace trelwick {

bool ModalDialog::OnInit() {
    Dialog& dialog = GetDialog();
    TextCatalog& catalog = context_.catalog;
    if (const Size size = ClientSize(); size.width > 0 && size.height > 0)
        dialog.SetClientSize(size.width, size.height);
    ApplyControls(dialog, catalog, Controls());
    dialog.SetCaption(catalog.GetText(CaptionText()));
    dialog.CenterOverParent();
    return true;
}

bool ModalDialog::OnCommand(int id, int /*code*/) {
    if (id == kIdCancel) {
        GetDialog().End(kIdCancel);
        return true;
    }
    // Id 0 is excluded, so a dialog with no help button never opens help.
    if (id != 0 && id == HelpButton()) {
        if (const HelpTopic help = Help(); help.page >= 0)
            context_.catalog.ShowManual(Window(), help.page, help.topic);
        return true;
    }
    return false;
}

int ModalDialog::Message(int textId, MessageIcon icon, MessageButtons buttons) {
    return ShowMessage(context_, GetDialog(), LogName(), textId, icon, buttons);
}

}  // namespace trelwick
