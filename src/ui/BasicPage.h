// A page of the main window whose operations this version does not offer yet: it
// shows its dialog and accepts being shown, nothing more.
#pragma once

#include "ui/FunctionPage.h"

namespace trelwick {

class BasicPage : public FunctionPage {
public:
    using FunctionPage::FunctionPage;

protected:
    bool HasPageKeys() const override;
};

}  // namespace trelwick
