// The one application object: launch mode, required files, single-instance guard,
// the shared objects the pages use, the selected printer, and the modal main window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/TextCatalog.h"
#include "platform/Platform.h"

namespace trelwick {

class CustomPaperSet;
class DriverSettingsLibrary;
class InkLabelList;
class LinkLibrary;
class MainWindow;
class MediaTable;

enum class LaunchMode { Normal = 0, P = 1, UiReview = 2 };

inline constexpr const char* kInstanceName = "Trelwick2";
inline constexpr const char* kMissingFileMessage =
    "The necessary file cannot be found. Install the program again.";

// Text ids of the start-up messages.
inline constexpr int kTextAppTitle = 0;
inline constexpr int kTextCloseRequest = 900;
inline constexpr int kTextPrinterNotReady = 901;
inline constexpr int kTextCannotStart = 902;
inline constexpr int kTextNoPrinter = 904;
inline constexpr int kTextDriverNotInstalled = 905;
inline constexpr int kTextWrongModel = 906;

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
    bool IsListedDriver(const std::string& driverName);

    const std::string& PrinterName() const { return printerName_; }
    const std::string& DriverName() const { return driverName_; }
    const std::string& PortName() const { return portName_; }
    void SelectPrinter(const std::string& printer, const std::string& driver, const std::string& port);
    void RefreshDevMode();
    // The selected printer's document properties, or nullptr when there are none.
    const std::vector<unsigned char>* GetDevMode() const { return devMode_.empty() ? nullptr : &devMode_; }
    std::vector<unsigned char>* MutableDevMode() { return devMode_.empty() ? nullptr : &devMode_; }

    TextCatalog& Catalog() { return *catalog_; }
    CustomPaperSet* Papers() { return papers_.get(); }
    InkLabelList* InkLabels() { return inkLabels_.get(); }
    DriverSettingsLibrary* DriverSettings() { return driverSettings_.get(); }
    LinkLibrary* Link() { return link_.get(); }
    MediaTable* Media() { return media_.get(); }

    // The main window while it runs (owner of start-up messages and printer dialogs).
    Handle MainWindowHandle() const;
    void SetMainWindow(MainWindow* window) { mainWindow_ = window; }

    // The launch mode a "Setting_Launch.ini" gives (Normal when the file is missing).
    LaunchMode ReadLaunchMode();

private:
    int StartUp();
    void TearDown();
    void Shutdown();
    void ShowStartupError(const std::string& text);

    Platform& platform_;
    LaunchMode launchMode_ = LaunchMode::Normal;
    std::string printerName_;
    std::string driverName_;
    std::string portName_;
    std::string programFolder_;
    bool programFolderKnown_ = false;
    std::unique_ptr<TextCatalog> catalog_;
    std::vector<unsigned char> devMode_;
    std::unique_ptr<CustomPaperSet> papers_;
    std::unique_ptr<InkLabelList> inkLabels_;
    std::unique_ptr<DriverSettingsLibrary> driverSettings_;
    std::unique_ptr<LinkLibrary> link_;
    std::unique_ptr<MediaTable> media_;
    std::unique_ptr<MainWindow> mainWindowObject_;
    MainWindow* mainWindow_ = nullptr;
    Handle mutex_ = 0;
};

}  // namespace trelwick
