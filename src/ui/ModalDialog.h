// What every modal dialog of the program shares: its caption, controls and texts from
// one table, Esc and Cancel closing it, its help button opening its manual topic, and
// its message boxes. A dialog says only what is its own.
#pragma once

#include <span>
#include <string>

#include "base/ControlTable.h"
#include "base/TextCatalog.h"
#include "platform/Dialog.h"
#include "ui/PageContext.h"

namespace trelwick {

// A manual page and topic; page -1: none.
struct HelpTopic {
    int page = -1;
    int topic = 0;
};

class ModalDialog : public DialogPage {
public:
    explicit ModalDialog(PageContext& context) : context_(context) {}

    // Sizes the dialog, applies its table and caption and centres it; a dialog's own
    // set-up follows it.
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    // The close box is Cancel.
    void OnClose() override { OnCommand(kIdCancel, kButtonClicked); }

protected:
    // The caption's text id, the controls (placed when their rectangle is not empty) and,
    // when it is not zero, the client size the dialog takes before it is centred.
    virtual int CaptionText() const = 0;
    virtual std::span<const PageControl> Controls() const = 0;
    virtual Size ClientSize() const { return {}; }
    // The control that opens the manual, and where (none by default).
    virtual int HelpButton() const { return 0; }
    virtual HelpTopic Help() const { return {}; }
    // How the log names the dialog.
    virtual std::string LogName() const = 0;

    // A message box over the dialog, logged.
    int Message(int textId, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);

    PageContext& context_;
};

}  // namespace trelwick
