// The one application object: launch mode, required files, single-instance guard,
// the shared objects the pages use, the selected printer, and the modal main window.
// It is the only place that knows every page; the pages see a PageContext.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/AppTexts.h"
#include "base/PrinterSelection.h"
#include "base/ServedDrivers.h"
#include "base/TextCatalog.h"
#include "platform/Platform.h"
#include "ui/PageContext.h"

namespace trelwick {

class CustomPaperSet;
class DriverSettingsLibrary;
class InkLabelList;
class LinkLibrary;
class MainWindow;
class MaintenanceHistory;
class MediaTable;

class ServiceApp {
public:
    explicit ServiceApp(Platform& platform);
    ~ServiceApp();
    ServiceApp(const ServiceApp&) = delete;
    ServiceApp& operator=(const ServiceApp&) = delete;

    // Start-up, the main window, teardown and shutdown; returns the process exit code.
    int Run();

    Platform& GetPlatform() { return platform_; }
    LaunchMode GetLaunchMode() const { return launchMode_; }
    bool IsReview() const { return launchMode_ == LaunchMode::UiReview; }

    const std::string& GetModuleFolder();
    std::string GetSettingsFolder();
    bool CheckRequiredFiles();
    bool IsListedDriver(const std::string& driverName) const { return IsServedDriver(*catalog_, driverName); }

    const PrinterSelection& Selection() const { return selection_; }

    TextCatalog& Catalog() { return *catalog_; }
    CustomPaperSet* Papers() { return papers_.get(); }
    InkLabelList* InkLabels() { return inkLabels_.get(); }
    DriverSettingsLibrary* DriverSettings() { return driverSettings_.get(); }
    LinkLibrary* Link() { return link_.get(); }
    MediaTable* Media() { return media_.get(); }
    MaintenanceHistory* History() { return history_.get(); }

    // The launch mode a "Setting_Launch.ini" gives (Normal when the file is missing).
    LaunchMode ReadLaunchMode();

private:
    int StartUp();
    void TearDown();
    void Shutdown();
    void ShowStartupError(const std::string& text);

    Platform& platform_;
    LaunchMode launchMode_ = LaunchMode::Normal;
    PrinterSelection selection_;
    // What lasts for this run of the program beyond any page window.
    RunState run_;
    std::string programFolder_;
    bool programFolderKnown_ = false;
    std::unique_ptr<TextCatalog> catalog_;
    std::unique_ptr<CustomPaperSet> papers_;
    std::unique_ptr<InkLabelList> inkLabels_;
    std::unique_ptr<DriverSettingsLibrary> driverSettings_;
    std::unique_ptr<LinkLibrary> link_;
    std::unique_ptr<MediaTable> media_;
    std::unique_ptr<MaintenanceHistory> history_;
    std::optional<PageContext> context_;
    std::unique_ptr<MainWindow> mainWindow_;
    Handle mutex_ = 0;
};

}  // namespace trelwick
