// The head cleaning page (dialog 134): prints the nozzle-check pattern and starts a head cleaning, each
// as one raw document to the selected printer. The cleaning reads the printer's status
// first and refuses when ink or the maintenance tank is low.
#pragma once

#include <cstdint>

#include "platform/OwnedHandle.h"
#include "ui/FunctionPage.h"

namespace trelwick {

class CleaningPage : public FunctionPage {
public:
    // How long the printer gets to start the pattern before the page reports it.
    static constexpr std::uint32_t kNozzleCheckPauseMs = 3000;

    CleaningPage(PageContext& context, const PageInfo& info) : FunctionPage(context, info) {}

    bool OnCommand(int id, int code) override;
    void OnDestroy() override;

    void NozzleCheck();
    void HeadCleaning();

protected:
    std::span<const PageControl> Controls() const override;
    bool OnInit() override;
    int OnActivate() override;

private:
    OwnedBitmap nozzleCheckPicture_;
    OwnedBitmap cleaningPicture_;
};

}  // namespace trelwick
