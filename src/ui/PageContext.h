// What a page or dialog of the main window may use: the platform, the texts, the launch
// mode, the selected printer, the run's state, the owner window and the two libraries,
// and the data the program loaded at start. The application object fills it in; nothing else reaches the
// application.
#pragma once

#include <string>

#include "base/AppTexts.h"
#include "base/PrinterSelection.h"
#include "link/LinkContext.h"
#include "platform/Dialog.h"
#include "platform/Platform.h"
#include "ui/RunState.h"

namespace trelwick {

class CustomPaperSet;
class DriverSettingsLibrary;
class InkLabelList;
class LinkLibrary;
class MaintenanceHistory;
class MediaTable;
class TextCatalog;
class WaitDisplay;
class WaitWindow;

struct PageContext {
    Platform& platform;
    TextCatalog& catalog;
    LaunchMode launchMode = LaunchMode::Normal;
    PrinterSelection& printer;
    RunState& run;
    LinkLibrary* link = nullptr;
    DriverSettingsLibrary* driverSettings = nullptr;
    MediaTable* media = nullptr;
    CustomPaperSet* papers = nullptr;
    InkLabelList* inkLabels = nullptr;
    // Where maintenance operations are recorded; nullptr keeps no record.
    MaintenanceHistory* history = nullptr;
    // The main window while it runs: the owner of message boxes and waits.
    Handle mainWindow = 0;
    // The main window's wait window, kept between waits; nullptr: each wait makes its own.
    WaitWindow* waitWindow = nullptr;

    bool IsReview() const { return launchMode == LaunchMode::UiReview; }
    // A command channel's view of this context, with the wait it may show.
    LinkContext Link(WaitDisplay* wait = nullptr) const { return {platform, link, mainWindow, wait}; }
};

// The one way a page or dialog speaks to the user: a message box over the dialog with the
// program's caption (text 0), logged as "<who>: message <text id> (<kind>)". The answer.
int ShowMessage(PageContext& context, Dialog& dialog, const std::string& who, int textId, MessageIcon icon,
                MessageButtons buttons = MessageButtons::Ok);
// The same for the one message the program carries itself (kMissingFileMessage), logged
// as "<who>: message built-in (error)".
int ShowMissingFileMessage(PageContext& context, Dialog& dialog, const std::string& who);

}  // namespace trelwick
