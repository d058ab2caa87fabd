/*
 * Runs the program once from launch to exit. StartUp reads the launch mode, checks required files,
 * and leaves early when another instance holds the named mutex. It then shows the start picture
 * while it builds the shared objects, gathers them into the PageContext the pages use, and runs
 * the main window modally. TearDown releases those objects in reverse dependency order and closes
 * the mutex; Shutdown clears the selection and the catalog's fonts. Run and the destructor both
 * call TearDown and Shutdown.
 */
#include "app/ServiceApp.h"

#include "app/PageTable.h"
#include "base/LineIniReader.h"
#include "base/MultiByte.h"
#include "base/RequiredFiles.h"
#include "driver/DriverMediaList.h"
#include "driver/DriverSettingsLibrary.h"
#include "link/LinkLibrary.h"
#include "paper/CustomPaperSet.h"
#include "paper/MaintenanceHistory.h"
#include "paper/MediaTable.h"
#include "ui/InkLabelList.h"
#include "ui/MainWindow.h"
#include "ui/VersionDialog.h"

namespace trelwick {

// GetModuleFolder runs here, before the body; it works because platform_, programFolder_ and
// programFolderKnown_ are declared before catalog_ and so are already initialized.
ServiceApp::ServiceApp(Platform& platform)
    : platform_(platform),
      catalog_(std::make_unique<TextCatalog>(platform.files, platform.desktop, GetModuleFolder())) {}

ServiceApp::~ServiceApp() {
    TearDown();
    Shutdown();
}

// The folder is computed on first call and cached; callers get a reference to the member.
const std::string& ServiceApp::GetModuleFolder() {
    if (!programFolderKnown_) {
        programFolder_ = FolderOf(platform_.files.ModuleFileName());
        programFolderKnown_ = true;
    }
    return programFolder_;
}

// E.g. a program folder "C:\\App" gives "C:\\App\\Settings".
std::string ServiceApp::GetSettingsFolder() { return GetModuleFolder() + "\\Settings"; }

bool ServiceApp::CheckRequiredFiles() { return HasRequiredFiles(platform_.files, GetSettingsFolder()); }

// A missing file, a missing key or any value but "P" or "U" gives Normal.
LaunchMode ServiceApp::ReadLaunchMode() {
    LineIniReader reader(platform_.files);
    if (!reader.Open(GetSettingsFolder() + "\\Setting_Launch.ini")) return LaunchMode::Normal;
    std::string value;
    reader.FindKey("Ope", value);
    if (value == "P") return LaunchMode::P;
    if (value == "U") return LaunchMode::UiReview;
    return LaunchMode::Normal;
}

void ServiceApp::ShowStartupError(const std::string& text) {
    platform_.log.Write("start refused: " + text);
    platform_.desktop.ShowMessage(0, text, catalog_->GetText(kTextAppTitle), MessageIcon::Error,
                                 MessageButtons::Ok);
}

// TearDown and Shutdown run even after StartUp returns early with an error.
int ServiceApp::Run() {
    const int result = StartUp();
    TearDown();
    Shutdown();
    return result;
}

int ServiceApp::StartUp() {
    launchMode_ = ReadLaunchMode();
    platform_.log.Write("start: program folder \"" + GetModuleFolder() + "\", launch mode " +
                        std::to_string(static_cast<int>(launchMode_)));

    // Review mode skips the required-file check.
    if (launchMode_ != LaunchMode::UiReview && !CheckRequiredFiles()) {
        ShowStartupError(kMissingFileMessage);
        return 1;
    }

    // A second start only brings the running instance's windows forward and exits with 0, without
    // taking the mutex.
    if (platform_.desktop.Instances().MutexExists(kInstanceName)) {
        platform_.desktop.Instances().ActivateWindowsWithProperty(kInstanceName);
        return 0;
    }

    mutex_ = platform_.desktop.Instances().CreateOwnedMutex(kInstanceName);

    // The start picture first: the libraries and tables below load while it shows, and
    // the main window sets itself up under it.
    StartPicture picture(platform_, *catalog_);
    picture.Show();
    platform_.desktop.PrepareControls();

    papers_ = std::make_unique<CustomPaperSet>();
    // Moved into the member only once Create succeeds, so after a failure inkLabels_ stays null
    // and the list is destroyed here.
    auto inkLabels = std::make_unique<InkLabelList>(platform_.desktop);
    if (!inkLabels->Create()) {
        picture.Close();
        ShowStartupError(catalog_->GetText(kTextCannotStart));
        return 1;
    }
    inkLabels_ = std::move(inkLabels);
    driverSettings_ = std::make_unique<DriverSettingsLibrary>(platform_.modules, platform_.spooler,
                                                              GetModuleFolder(), &platform_.log);
    link_ = std::make_unique<LinkLibrary>(platform_.modules, &platform_.log);
    media_ = std::make_unique<MediaTable>();
    media_->Load(platform_.files, GetSettingsFolder());
    // An invalid media table stops start-up with the same built-in message as missing files.
    if (!media_->IsValid()) {
        picture.Close();
        ShowStartupError(kMissingFileMessage);
        return 1;
    }

    // Without the link library every link call answers -100 and the pages report the
    // printer as not answering; the program still runs. The log says which file was
    // loaded, or why none was.
    link_->Load();

    // Every maintenance operation is recorded beside the program's log.
    const std::string logFolder = platform_.log.Folder();
    // With no log folder, history_ stays null and the pages get a null history.
    if (!logFolder.empty())
        history_ = std::make_unique<MaintenanceHistory>(platform_.files, platform_.locks, logFolder);

    // The context holds references and pointers to these members, so it must be released before
    // them.
    context_.emplace(PageContext{.platform = platform_,
                                 .catalog = *catalog_,
                                 .launchMode = launchMode_,
                                 .printer = selection_,
                                 .run = run_,
                                 .link = link_.get(),
                                 .driverSettings = driverSettings_.get(),
                                 .media = media_.get(),
                                 .papers = papers_.get(),
                                 .inkLabels = inkLabels_.get(),
                                 .history = history_.get()});
    mainWindow_ = std::make_unique<MainWindow>(*context_, PageTable(), &picture);
    {
        // The driver media names stay cached between pages while the main window runs.
        DriverMediaList mediaCacheReference(nullptr, std::string(), std::string());
        platform_.desktop.RunModal(*mainWindow_, 0);
        link_->Unload();
    }
    platform_.log.Write("stop");
    return 0;
}

// The window goes first, then the context that points into the objects, then the objects; the
// mutex is closed last.
void ServiceApp::TearDown() {
    mainWindow_.reset();
    context_.reset();
    history_.reset();
    media_.reset();
    link_.reset();
    driverSettings_.reset();
    inkLabels_.reset();
    papers_.reset();
    if (mutex_) platform_.desktop.Instances().CloseMutex(mutex_);
    // Zeroing the handle makes the destructor's second TearDown skip closing it again.
    mutex_ = 0;
}

void ServiceApp::Shutdown() {
    selection_ = {};
    if (catalog_) catalog_->DeleteFonts();
}

}  // namespace trelwick
