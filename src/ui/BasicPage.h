// A page of the main window whose operations this version does not offer yet: it
// shows its dialog and accepts being shown, nothing more.
#pragma once

#include "ui/FunctionPage.h"

namespace trelwick {

class BasicPage : public FunctionPage {
public:
    // keepsTab: the page keeps Tab inside itself at its edges (the registration and
    // custom file pages, whose tab controls take the key).
    BasicPage(PageContext& context, const PageInfo& info, bool keepsTab)
        : FunctionPage(context, info), keepsTab_(keepsTab) {}

protected:
    bool HasPageKeys() const override { return !keepsTab_; }

private:
    bool keepsTab_;
};

}  // namespace trelwick
