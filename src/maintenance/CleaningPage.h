// Page 2 (dialog 134): prints the nozzle-check pattern and starts a head cleaning, each
// as one raw document to the selected printer. The cleaning reads the printer's status
// first and refuses when ink or the maintenance tank is low.
#pragma once

#include <array>

#include "ui/FunctionPage.h"

namespace trelwick {

class CleaningPage : public FunctionPage {
public:
    static constexpr int kNozzleCheckButton = 1038;
    static constexpr int kCleaningButton = 1039;
    static constexpr int kHelpButton = 1003;
    // How long the printer gets to start the pattern before the page reports it.
    static constexpr std::uint32_t kNozzleCheckPauseMs = 3000;

    explicit CleaningPage(ServiceApp& app) : FunctionPage(app, 2) {}
    ~CleaningPage() override;

    bool OnCommand(int id, int code) override;
    void OnDestroy() override;

    void NozzleCheck();
    void HeadCleaning();

protected:
    std::pair<const PageControl*, int> Controls() const override;
    void OnPageInit() override;
    int OnActivate() override;

private:
    void FreePictures();
    std::array<Handle, 2> pictures_{};
};

}  // namespace trelwick
