/*
 * Builds the menu page: a list of printers with served drivers and nine picture buttons, each
 * opening one function page for the chosen printer. OnInit fills printers_ and the list, storing
 * each printer's index in printers_ as the item data. OpenFunction maps the selected item back
 * through that index and fills the shared printer selection. It checks the model outside review
 * mode and stores the printer under SelectPrinter, and only then shows the page. The page holds
 * its bitmaps and image list until OnDestroy.
 */
#include "menu/MenuPage.h"

#include "base/ServedDrivers.h"
#include "base/SettingsStore.h"
#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
#include "resources/MenuPageIds.h"

namespace trelwick {

namespace {

struct FunctionButton {
    int button;
    PageId page;
    int picture, title, description;
};

// Each entry ties a button to the page it opens, its picture, and its title and description
// controls. The order here sets the layout below, with the first five in the left column.
constexpr FunctionButton kButtons[9] = {
    {IDC_MENU_OPEN_AUTO_ADJUSTMENT, PageId::AutoAdjustment, IDB_OPEN_AUTO_ADJUSTMENT, IDC_MENU_TITLE_AUTO_ADJUSTMENT, IDC_MENU_ABOUT_AUTO_ADJUSTMENT},
    {IDC_MENU_OPEN_CLEANING, PageId::Cleaning, IDB_OPEN_CLEANING, IDC_MENU_TITLE_CLEANING, IDC_MENU_ABOUT_CLEANING},
    {IDC_MENU_OPEN_REGISTRATION, PageId::Registration, IDB_OPEN_REGISTRATION, IDC_MENU_TITLE_REGISTRATION,
     IDC_MENU_ABOUT_REGISTRATION},
    {IDC_MENU_OPEN_CALL, PageId::Call, IDB_OPEN_CALL, IDC_MENU_TITLE_CALL, IDC_MENU_ABOUT_CALL},
    {IDC_MENU_OPEN_CUSTOM_FILE, PageId::CustomFile, IDB_OPEN_CUSTOM_FILE, IDC_MENU_TITLE_CUSTOM_FILE, IDC_MENU_ABOUT_CUSTOM_FILE},
    {IDC_MENU_OPEN_STATUS, PageId::Status, IDB_OPEN_STATUS, IDC_MENU_TITLE_STATUS, IDC_MENU_ABOUT_STATUS},
    {IDC_MENU_OPEN_FIRMWARE_UPDATE, PageId::FirmwareUpdate, IDB_OPEN_FIRMWARE_UPDATE, IDC_MENU_TITLE_FIRMWARE_UPDATE, IDC_MENU_ABOUT_FIRMWARE_UPDATE},
    {IDC_MENU_OPEN_BI_ALIGNMENT, PageId::BiAlignment, IDB_OPEN_BI_ALIGNMENT, IDC_MENU_TITLE_BI_ALIGNMENT, IDC_MENU_ABOUT_BI_ALIGNMENT},
    {IDC_MENU_OPEN_UNI_ALIGNMENT, PageId::UniAlignment, IDB_OPEN_UNI_ALIGNMENT, IDC_MENU_TITLE_UNI_ALIGNMENT, IDC_MENU_ABOUT_UNI_ALIGNMENT},
};

constexpr int kTextPrinterLabel = 2;
constexpr int kTextHelpButton = 100;

// Buttons, titles (texts 3, 5, ... 19) and descriptions (4, 6, ... 20) of the two
// columns, then the label, the printer list, the separator and Help: 31 controls.
const std::array<PageControl, 31> kControls = [] {
    std::array<PageControl, 31> controls{};
    std::size_t at = 0;
    for (int i = 0; i < 9; ++i) {
        const bool left = i < 5;
        // Left column: i from 0 to 4 at tops 48, 109, 170, 231 and 292. Right column: i from 5 to
        // 8 at tops 48 to 231. Rows are 61 apart.
        const int top = left ? 48 + 61 * i : 48 + 61 * (i - 5);
        const int x = left ? 15 : 305;
        const FunctionButton& b = kButtons[i];
        // Buttons are 40 by 40 with no text (-1), and OnInit sets their pictures.
        controls[at++] = {b.button, {x, top, x + 40, top + 40}, -1};
        // The title gets text 3 + 2i and the description 4 + 2i: entry 0 gets 3 and 4, and entry 8
        // gets 19 and 20.
        controls[at++] = {b.title, {left ? 67 : 357, top - 1, left ? 300 : 599, top + 18}, 3 + 2 * i};
        controls[at++] = {b.description, {left ? 67 : 357, top + 19, left ? 300 : 590, top + 59}, 4 + 2 * i};
    }
    controls[at++] = {IDC_MENU_PRINTER_LABEL, {70, 12, 200, 30}, kTextPrinterLabel};
    controls[at++] = {IDC_MENU_PRINTER_COMBO, {210, 10, 460, 28}, kNoText};
    controls[at++] = {IDC_MENU_SEPARATOR, {60, 38, 540, 40}, kNoText};
    controls[at++] = HelpButton(kPageHeight, kTextHelpButton);
    return controls;
}();

}  // namespace

std::span<const PageControl> MenuPage::Controls() const { return kControls; }

bool MenuPage::OnInit() {
    FunctionPage::OnInit();
    Platform& platform = context_.platform;
    const std::string remembered =
        SettingsStore(platform.registry, kRegCurrentUser, kSettingsKey).ReadString(kSettingsSection, "SelectPrinter");
    printers_ = platform.spooler.EnumeratePrinters();
    int rememberedItem = -1;
    for (std::size_t i = 0; i < printers_.size(); ++i) {
        if (!IsServedDriver(context_.catalog, printers_[i].driverName)) continue;
        // The item data is the index into printers_, so an item still finds its record although
        // printers with other drivers are left out of the list.
        const int item = GetDialog().AddItem(IDC_MENU_PRINTER_COMBO, printers_[i].printerName, static_cast<std::int32_t>(i));
        // printerCount_ counts only the items the list accepted, and zero makes HasNothingToOffer
        // true.
        if (item >= 0) ++printerCount_;
        // The first listed printer with the stored name wins. With no match, the first item is
        // selected.
        if (rememberedItem < 0 && printers_[i].printerName == remembered) rememberedItem = item;
    }
    GetDialog().Select(IDC_MENU_PRINTER_COMBO, rememberedItem >= 0 ? rememberedItem : 0);

    printerPicture_ = LoadOwnedImageList(platform.desktop, IDB_MENU_PRINTER, 39, 1, true);
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        pictures_[i] = LoadOwnedBitmap(platform.desktop, kButtons[i].picture);
        // A bitmap that fails to load leaves its button without a picture. Loaded ones stay owned
        // in pictures_ until OnDestroy.
        if (pictures_[i]) GetDialog().SetButtonBitmap(kButtons[i].button, pictures_[i].Get());
    }
    return true;
}

int MenuPage::OnActivate() {
    if (context_.IsReview()) {
        // Every message box this page and start-up can show.
        ShowMissingFileMessage(context_, GetDialog(), LogName());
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
    GetDialog().SetFocus(IDC_MENU_PRINTER_COMBO);
}

bool MenuPage::OnCommand(int id, int code) {
    for (const FunctionButton& button : kButtons) {
        if (button.button == id) {
            OpenFunction(button.page);
            return true;
        }
    }
    return FunctionPage::OnCommand(id, code);
}

void MenuPage::OpenFunction(PageId page) {
    PrinterSelection& selection = context_.printer;
    // The chosen printer becomes the selected one, with its current document properties.
    const int item = GetDialog().Selection(IDC_MENU_PRINTER_COMBO);
    // With an empty list or no selection, the printer selection keeps whatever it already held.
    if (!printers_.empty() && item >= 0) {
        const std::int32_t record = GetDialog().ItemData(IDC_MENU_PRINTER_COMBO, item);
        // The item data is range-checked against printers_ before it is used as an index.
        if (record >= 0 && static_cast<std::size_t>(record) < printers_.size()) {
            const PrinterRecord& chosen = printers_[static_cast<std::size_t>(record)];
            selection.printer = chosen.printerName;
            selection.driver = chosen.driverName;
            selection.port = chosen.portName;
            selection.devMode = context_.platform.spooler.ReadDevMode(context_.mainWindow, selection.printer);
            context_.platform.log.Write("printer chosen: \"" + selection.printer + "\", driver \"" +
                                        selection.driver + "\", port \"" + selection.port + "\"");
        }
    }
    // Its driver must be installed and the printer must say it is that model.
    if (!context_.IsReview()) {
        // Outside review mode, a failed driver or model check shows its text and returns early, so
        // no page opens and the printer is not stored.
        CommandChannel channel(context_.Link());
        const ModelCheck check = CheckModel(context_.platform.registry, channel, selection.printer, selection.driver);
        if (check != ModelCheck::Passed) {
            Message(ModelCheckText(check), MessageIcon::Error);
            return;
        }
    }
    // Remembered for the next start.
    SettingsStore(context_.platform.registry, kRegCurrentUser, kSettingsKey)
        .WriteString(kSettingsSection, "SelectPrinter", selection.printer);
    // The page opens only after the selection is filled and stored for the next start.
    navigator_.ShowPage(page);
}

void MenuPage::OnPaint(Canvas& canvas) {
    // The printer picture is drawn at (0, 15), and only when it loaded.
    if (printerPicture_) canvas.DrawImage(printerPicture_.Get(), 0, 15, 0);
}

void MenuPage::OnDestroy() {
    // The bitmaps and the image list are released and the records dropped before the base class's
    // OnDestroy runs.
    for (OwnedBitmap& picture : pictures_) picture.Reset();
    printerPicture_.Reset();
    printers_.clear();
    FunctionPage::OnDestroy();
}

}  // namespace trelwick
