// Page 0 (dialog 132): the installed printers of the served drivers, the remembered
// choice, and one picture button per function. A button makes the chosen printer the
// selected one, checks its driver and its device ID, and opens the function's page.
#pragma once

#include <array>
#include <vector>

#include "platform/Spooler.h"
#include "ui/FunctionPage.h"

namespace trelwick {

class MainWindow;

inline constexpr const char* kDriverListKey = "Software\\ZELKA\\HLX3\\Driver";
inline constexpr int kPrinterCombo = 1026;

class MenuPage : public FunctionPage {
public:
    MenuPage(ServiceApp& app, MainWindow& main) : FunctionPage(app, 0), main_(main) {}
    ~MenuPage() override;

    bool OnCommand(int id, int code) override;
    void OnPaint(Canvas& canvas) override;
    void OnDestroy() override;

    int PrinterCount() const { return printerCount_; }
    // Shown: the focus goes to the printer list.
    void OnShown() override;
    // Whether the driver-list key of the registry has a subkey of that name.
    bool IsDriverInstalled(const std::string& driver);
    // The selection steps of a function button for page n.
    void OpenFunction(int page);

protected:
    std::pair<const PageControl*, int> Controls() const override;
    int PageHeight() const override { return 393; }
    bool HasPageKeys() const override { return false; }
    void OnPageInit() override;
    int OnActivate() override;

private:
    void FreePictures();

    MainWindow& main_;
    std::vector<PrinterRecord> printers_;
    int printerCount_ = 0;
    std::array<Handle, 9> pictures_{};
    Handle printerPicture_ = 0;
};

}  // namespace trelwick
