// The menu page (dialog 132): the installed printers of the served drivers, the
// remembered choice, and one picture button per function. A button makes the chosen
// printer the selected one, checks its driver and its device ID, and opens the
// function's page.
#pragma once

#include <array>
#include <vector>

#include "link/PrinterChecks.h"
#include "platform/OwnedHandle.h"
#include "platform/Spooler.h"
#include "ui/FunctionPage.h"
#include "ui/PageNavigator.h"

namespace trelwick {

class MenuPage : public FunctionPage {
public:
    MenuPage(PageContext& context, const PageInfo& info, PageNavigator& navigator)
        : FunctionPage(context, info), navigator_(navigator) {}

    bool OnCommand(int id, int code) override;
    void OnPaint(Canvas& canvas) override;
    void OnDestroy() override;

    int PrinterCount() const { return printerCount_; }
    bool HasNothingToOffer() const override { return printerCount_ == 0; }
    // Shown: the focus goes to the printer list.
    void OnShown() override;
    // Whether the driver-list key of the registry has a subkey of that name.
    bool IsDriverInstalled(const std::string& driver) { return trelwick::IsDriverInstalled(context_.platform.registry, driver); }
    // What a function button does for its page.
    void OpenFunction(PageId page);

protected:
    std::span<const PageControl> Controls() const override;
    int PageHeight() const override { return kPageHeight; }
    bool HasPageKeys() const override { return false; }
    bool OnInit() override;
    int OnActivate() override;

private:
    PageNavigator& navigator_;
    std::vector<PrinterRecord> printers_;
    int printerCount_ = 0;
    std::array<OwnedBitmap, 9> pictures_;
    OwnedImageList printerPicture_;
};

}  // namespace trelwick
