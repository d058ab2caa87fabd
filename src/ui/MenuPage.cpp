/*
 * Runs the menu page. On init it lists the spooler's printers whose driver the application lists,
 * preselects the name remembered in the user's settings or else the first item, and gives each
 * function button its picture. A function button runs OpenFunction, which takes the printer from
 * the combo selection and checks, outside review mode, that its driver is installed and that it
 * matches the model. It then writes the choice back to the settings and asks the main window for
 * the button's page. printers_ holds every enumerated printer, and each combo item's data is its
 * index there.
 */
#include "ui/MenuPage.h"

#include "app/ServiceApp.h"
#include "app/SettingsStore.h"
#include "link/CommandChannel.h"
#include "ui/MainWindow.h"

namespace trelwick {

namespace {

struct FunctionButton {
    int button, page, picture, title, description;
};

// Each row gives a button's control id, the page it opens, its picture resource, and its title and
// description control ids. OnCommand finds a row by button id.
constexpr FunctionButton kButtons[9] = {
    {1011, 1, 149, 1009, 1033}, {1012, 2, 153, 1007, 1031}, {1013, 3, 154, 1010, 1034},
    {1014, 4, 151, 1020, 1035}, {1015, 5, 152, 1021, 1036}, {1016, 6, 155, 1022, 1037},
    {1017, 7, 157, 1008, 1032}, {1018, 8, 150, 1006, 1030}, {1019, 9, 156, 1005, 1029},
};

constexpr int kPrinterPictureList = 166;
constexpr int kHelpButton = 1003;

// Buttons, titles (texts 3, 5, ... 19) and descriptions (4, 6, ... 20) of the two
// columns, then the label, the printer list, the separator and Help: 31 controls.
const std::array<PageControl, 31> kControls = [] {
    std::array<PageControl, 31> controls{};
    std::size_t at = 0;
    for (int i = 0; i < 9; ++i) {
        const bool left = i < 5;
        // There are five rows on the left and four on the right, 61 apart from top 48. For
        // example, i = 6 is the second right-hand row, at top 109.
        const int top = left ? 48 + 61 * i : 48 + 61 * (i - 5);
        const int x = left ? 15 : 305;
        const FunctionButton& b = kButtons[i];
        controls[at++] = {b.button, {x, top, x + 40, top + 40}, -1};
        controls[at++] = {b.title, {left ? 67 : 357, top - 1, left ? 300 : 599, top + 18}, 3 + 2 * i};
        controls[at++] = {b.description, {left ? 67 : 357, top + 19, left ? 300 : 590, top + 59}, 4 + 2 * i};
    }
    controls[at++] = {1028, {70, 12, 200, 30}, 2};
    controls[at++] = {kPrinterCombo, {210, 10, 460, 28}, -1};
    controls[at++] = {1137, {60, 38, 540, 40}, -1};
    controls[at++] = {kHelpButton, {11, 360, 124, 382}, 100};
    return controls;
}();

}  // namespace

MenuPage::~MenuPage() { FreePictures(); }

std::pair<const PageControl*, int> MenuPage::Controls() const {
    return {kControls.data(), static_cast<int>(kControls.size())};
}

void MenuPage::OnPageInit() {
    Platform& platform = app_.GetPlatform();
    const std::string remembered =
        SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey).ReadString(kSettingsSection, "SelectPrinter");
    printers_ = platform.spooler.EnumeratePrinters();
    // The first printer whose name matches the remembered one wins. printerCount_ counts only
    // items the combo accepted.
    int rememberedItem = -1;
    for (std::size_t i = 0; i < printers_.size(); ++i) {
        if (!app_.IsListedDriver(printers_[i].driverName)) continue;
        // The item data is the index into printers_, not the item position, because skipped
        // printers make the two differ.
        const int item = dialog_->AddItem(kPrinterCombo, printers_[i].printerName, static_cast<std::int32_t>(i));
        if (item >= 0) ++printerCount_;
        if (rememberedItem < 0 && printers_[i].printerName == remembered) rememberedItem = item;
    }
    dialog_->Select(kPrinterCombo, rememberedItem >= 0 ? rememberedItem : 0);

    printerPicture_ = platform.desktop.LoadImageList(kPrinterPictureList, 39, 1, true);
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        pictures_[i] = platform.desktop.LoadBitmap(kButtons[i].picture);
        // A picture that fails to load leaves its button without a bitmap.
        if (pictures_[i]) dialog_->SetButtonBitmap(kButtons[i].button, pictures_[i]);
    }
}

int MenuPage::OnActivate() {
    // In review mode, activation shows every message box this page and start-up can show, in turn.
    // The answer is always 1, so the menu page never refuses.
    if (app_.IsReview()) {
        // Every message box this page and start-up can show.
        if (dialog_) {
            TextCatalog& catalog = app_.Catalog();
            dialog_->ShowMessage(kMissingFileMessage, catalog.GetText(kTextAppTitle), MessageIcon::Error,
                                 MessageButtons::Ok);
        }
        Review({{kTextNoPrinter, MessageIcon::Error},
                {kTextDriverNotInstalled, MessageIcon::Error},
                {kTextWrongModel, MessageIcon::Error},
                {kTextPrinterNotReady, MessageIcon::Warning},
                {kTextCannotStart, MessageIcon::Error}});
        Message(kTextCloseRequest, MessageIcon::Information, MessageButtons::OkCancel);
    }
    return 1;
}

void MenuPage::OnShown() {
    if (dialog_) dialog_->SetFocus(kPrinterCombo);
}

bool MenuPage::OnCommand(int id, int code) {
    if (id == kHelpButton) {
        app_.Catalog().ShowManual(main_.Window(), 0, 0);
        return true;
    }
    for (const FunctionButton& button : kButtons) {
        if (button.button == id) {
            OpenFunction(button.page);
            return true;
        }
    }
    return FunctionPage::OnCommand(id, code);
}

bool MenuPage::IsDriverInstalled(const std::string& driver) {
    SettingsStore store(app_.GetPlatform().registry, kRegLocalMachine, kDriverListKey, true);
    if (!store.IsOpen()) return false;
    std::string name;
    for (std::uint32_t index = 0; store.EnumSubkey(index, name) == kRegSuccess; ++index) {
        if (name == driver) return true;
    }
    return false;
}

void MenuPage::OpenFunction(int page) {
    if (!dialog_) return;
    // 1. The chosen printer becomes the selected one.
    const int item = dialog_->Selection(kPrinterCombo);
    // The item data is range-checked against printers_. When there is no valid selection, the
    // application keeps its previous printer.
    if (!printers_.empty() && item >= 0) {
        const std::int32_t record = dialog_->ItemData(kPrinterCombo, item);
        if (record >= 0 && static_cast<std::size_t>(record) < printers_.size()) {
            const PrinterRecord& chosen = printers_[static_cast<std::size_t>(record)];
            app_.SelectPrinter(chosen.printerName, chosen.driverName, chosen.portName);
            app_.RefreshDevMode();
        }
    }
    // 2. Its driver must be installed and the printer must say it is that model.
    if (!app_.IsReview()) {
        if (!IsDriverInstalled(app_.DriverName())) {
            Message(kTextDriverNotInstalled, MessageIcon::Error);
            return;
        }
        CommandChannel channel(app_);
        if (!channel.MatchesModel(app_.PrinterName(), app_.DriverName())) {
            Message(kTextWrongModel, MessageIcon::Error);
            return;
        }
    }
    // 3, 4.
    SettingsStore(app_.GetPlatform().registry, kRegCurrentUser, kSettingsKey)
        .WriteString(kSettingsSection, "SelectPrinter", app_.PrinterName());
    main_.ShowPage(page);
}

void MenuPage::OnPaint(Canvas& canvas) {
    if (printerPicture_) canvas.DrawImage(printerPicture_, 0, 15, 0);
}

// This runs from OnDestroy and again from the destructor. Zeroed handles make the second run free
// nothing.
void MenuPage::FreePictures() {
    Desktop& desktop = app_.GetPlatform().desktop;
    for (Handle& picture : pictures_) {
        if (picture) desktop.FreeBitmap(picture);
        picture = 0;
    }
    if (printerPicture_) desktop.DestroyImageList(printerPicture_);
    printerPicture_ = 0;
}

void MenuPage::OnDestroy() {
    FreePictures();
    printers_.clear();
    // The page's own resources are freed before the base class's teardown runs.
    FunctionPage::OnDestroy();
}

}  // namespace trelwick
