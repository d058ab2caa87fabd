#include "ui/MainWindow.h"

#include <algorithm>

#include "app/ServiceApp.h"
#include "driver/DriverSettingsLibrary.h"
#include "maintenance/CleaningPage.h"
#include "ui/BasicPage.h"
#include "ui/MenuPage.h"
#include "ui/ResourceIds.h"
#include "ui/VersionDialog.h"

namespace trelwick {

namespace {

constexpr int kCreationOrder[kPageCount] = {0, 1, 2, 8, 9, 7, 6, 3, 4, 5};
constexpr Rect kSelectorRect{338, 15, 531, 30};
constexpr Rect kNameRect{15 + 39, 7, 370 + 39, 42};
constexpr Rect kSubtitleRect{15, 42, 595, 60};
constexpr int kPageIconWidth = 34;
constexpr int kSelectorItemHeight = 15;
constexpr Color kNameColor = Rgb(0, 0, 255);

}  // namespace

std::array<int, 2> BannersFor(int major, int minor) {
    if (major == 4) return minor == 90 ? std::array<int, 2>{177, 176} : std::array<int, 2>{175, 179};
    if (major == 5) return minor == 1 ? std::array<int, 2>{174, 178} : std::array<int, 2>{177, 176};
    return {175, 179};
}

MainWindow::MainWindow(ServiceApp& app) : app_(app) {}

MainWindow::~MainWindow() = default;

int MainWindow::TemplateId() const { return IDD_MAIN_WINDOW; }

Handle MainWindow::Window() const { return dialog_ ? dialog_->Window() : 0; }

bool MainWindow::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    Platform& platform = app_.GetPlatform();
    TextCatalog& catalog = app_.Catalog();

    // 1. Caption, icons, base font.
    dialog.SetCaption(catalog.GetText(kTextAppTitle));
    dialog.SetIcon(IDI_MAIN_ICON);
    catalog.CreateBaseFont(dialog.GetFontDescription());

    // 2. The start picture, shown while the rest is set up.
    startPicture_ = std::make_unique<VersionDialog>(app_);
    if (platform.desktop.CreateModeless(*startPicture_, dialog.Window())) platform.pump.DispatchPending();
    startTime_ = platform.clock.NowMs();

    // 3. The property the single-instance guard looks for.
    dialog.SetProperty(kInstanceName, 1);

    // 4. Banners by the system's version.
    int major = 0, minor = 0;
    platform.desktop.WindowsVersion(major, minor);
    bannerIds_ = BannersFor(major, minor);
    UseBanner(0);

    // 5. The pages.
    if (!CreatePages()) {
        KeepStartPicture();
        dialog.ShowMessage(catalog.GetText(kTextCannotStart), catalog.GetText(kTextAppTitle), MessageIcon::Error,
                           MessageButtons::Ok);
        return false;
    }

    // 6, 7, 8. Page icons, the selector's items, its place and font.
    pageIcons_ = platform.desktop.LoadImageList(IDB_PAGE_ICONS, kPageIconWidth, kPageCount, true);
    for (int page = 0; page < kPageCount; ++page) {
        names_[static_cast<std::size_t>(page)] = catalog.GetText(PageInfoOf(page).nameText);
        if (!names_[static_cast<std::size_t>(page)].empty())
            dialog.AddItem(IDC_PAGE_SELECTOR, names_[static_cast<std::size_t>(page)], page);
    }
    dialog.MoveControl(IDC_PAGE_SELECTOR, kSelectorRect);
    dialog.SetFont(IDC_PAGE_SELECTOR, catalog.BaseFont());

    // 9. Menu 148 and its texts.
    if (dialog.AttachMenu(IDR_MAIN_MENU)) {
        dialog.SetMenuPopupText(0, catalog.GetText(500));
        dialog.SetMenuItemText(ID_MENU_PAGE_SETUP, catalog.GetText(501));
        dialog.SetMenuItemText(ID_MENU_EXIT, catalog.GetText(550));
        dialog.SetMenuPopupText(1, catalog.GetText(510));
        dialog.SetMenuItemText(ID_MENU_HELP, catalog.GetText(511));
        dialog.SetMenuItemText(ID_MENU_VERSION, catalog.GetText(551));
    }

    // 10. The start picture stays at least its time.
    KeepStartPicture();

    // 11. Without a printer of the served drivers there is nothing to do.
    if (!app_.IsReview() && menuPage_ && menuPage_->PrinterCount() == 0) {
        dialog.ShowMessage(catalog.GetText(kTextNoPrinter), catalog.GetText(kTextAppTitle), MessageIcon::Error,
                           MessageButtons::Ok);
        return false;
    }

    // 12.
    dialog.DisableSizing();
    ShowPage(0);
    return true;
}

bool MainWindow::CreatePages() {
    Desktop& desktop = app_.GetPlatform().desktop;
    for (int page : kCreationOrder) {
        std::unique_ptr<FunctionPage> created;
        if (page == 0) {
            auto menu = std::make_unique<MenuPage>(app_, *this);
            menuPage_ = menu.get();
            created = std::move(menu);
        } else if (page == 2) {
            created = std::make_unique<CleaningPage>(app_);
        } else {
            created = std::make_unique<BasicPage>(app_, page);
        }
        auto& slot = pages_[static_cast<std::size_t>(page)];
        slot = std::move(created);
        if (!desktop.CreateModeless(*slot, dialog_->Window()) || !slot->GetDialog()) return false;
        slot->GetDialog()->Place({0, kBannerHeight, kPageWidth, kBannerHeight + slot->Height()});
        slot->GetDialog()->Show(false);
    }
    return true;
}

void MainWindow::KeepStartPicture() {
    if (!startPicture_) return;
    Platform& platform = app_.GetPlatform();
    for (;;) {
        const std::uint64_t elapsed = platform.clock.NowMs() - startTime_;
        if (elapsed >= kStartPictureMs) break;
        platform.pump.WaitForMessage(static_cast<std::uint32_t>(std::min<std::uint64_t>(kStartPictureMs - elapsed, 50)));
        platform.pump.DispatchPending();
    }
    platform.desktop.DestroyWindow(startPicture_->Window());
    platform.pump.DispatchPending();
    startPicture_.reset();
}

void MainWindow::UseBanner(int which) {
    Desktop& desktop = app_.GetPlatform().desktop;
    const Handle next = desktop.LoadBitmap(bannerIds_[static_cast<std::size_t>(which)]);
    if (banner_) desktop.FreeBitmap(banner_);
    banner_ = next;
}

int MainWindow::SendToPage(int page, int message) {
    FunctionPage* target = Page(page);
    if (!target || !target->Window()) return 0;
    return app_.GetPlatform().desktop.SendPageMessage(target->Window(), message);
}

void MainWindow::ShowPage(int page) {
    if (!dialog_) return;
    for (int i = 0; i < dialog_->ItemCount(IDC_PAGE_SELECTOR); ++i) {
        if (dialog_->ItemData(IDC_PAGE_SELECTOR, i) == page) {
            dialog_->Select(IDC_PAGE_SELECTOR, i);
            break;
        }
    }
    // A page without a selector item (its name is empty) is still reached from here.
    ChangePage(page);
}

void MainWindow::ChangePage(int n) {
    if (current_ >= 0 && current_ < kPageCount) SendToPage(current_, WM_PAGE_LEAVE);
    if (n < 0 || n >= kPageCount || !dialog_) return;
    TextCatalog& catalog = app_.Catalog();
    DriverSettingsLibrary* driverSettings = app_.DriverSettings();
    if (driverSettings) driverSettings->Unload();

    if (n != 0) {
        UseBanner(1);
        if (driverSettings) driverSettings->Load(app_.PrinterName());
        if (SendToPage(n, WM_PAGE_ACTIVATE) == 0) {
            // Refused: stay where we were.
            n = current_;
            if (n <= 0) {
                ShowPage(0);
                return;
            }
        }
        dialog_->EnableControl(IDC_PAGE_SELECTOR, true);
        dialog_->ShowControl(IDC_PAGE_SELECTOR, true);
        dialog_->SetFocus(0);
        dialog_->SetCaption(catalog.GetText(kTextAppTitle) + " - " + app_.PrinterName());
        dialog_->EnableMenuItem(ID_MENU_PAGE_SETUP, PageInfoOf(n).pageSetup);
    } else {
        UseBanner(0);
        SendToPage(0, WM_PAGE_ACTIVATE);
        dialog_->ShowControl(IDC_PAGE_SELECTOR, false);
        dialog_->EnableControl(IDC_PAGE_SELECTOR, false);
        dialog_->SetCaption(catalog.GetText(kTextAppTitle));
        dialog_->EnableMenuItem(ID_MENU_PAGE_SETUP, false);
    }

    FunctionPage* shown = Page(n);
    dialog_->SetClientSize(kPageWidth, kBannerHeight + (shown ? shown->Height() : 0));
    for (int page = 0; page < kPageCount; ++page) {
        FunctionPage* each = Page(page);
        if (each && each->GetDialog()) each->GetDialog()->Show(page == n);
    }
    if (shown) shown->OnShown();
    currentName_ = names_[static_cast<std::size_t>(n)];
    currentSubtitle_ = catalog.GetText(PageInfoOf(n).subtitleText);

    dialog_->Invalidate(0);
    current_ = n;
    for (int i = 0; i < dialog_->ItemCount(IDC_PAGE_SELECTOR); ++i) {
        if (dialog_->ItemData(IDC_PAGE_SELECTOR, i) == n) dialog_->Select(IDC_PAGE_SELECTOR, i);
    }
}

bool MainWindow::OnCommand(int id, int code) {
    switch (id) {
        case IDC_PAGE_SELECTOR:
            if (code == kComboSelectionChange && dialog_)
                ChangePage(dialog_->ItemData(IDC_PAGE_SELECTOR, dialog_->Selection(IDC_PAGE_SELECTOR)));
            return true;
        case ID_MENU_HELP:
            if (dialog_) {
                const int page = dialog_->ItemData(IDC_PAGE_SELECTOR, dialog_->Selection(IDC_PAGE_SELECTOR));
                if (page >= 0 && page < kPageCount) app_.Catalog().ShowManual(Window(), page, 0);
            }
            return true;
        case ID_MENU_VERSION: {
            VersionDialog version(app_);
            version.ShowVersion(Window());
            return true;
        }
        case ID_MENU_PAGE_SETUP:
            PageSetup();
            return true;
        case ID_MENU_EXIT:
            CloseRequest();
            return true;
        case kIdOk:
        case kIdCancel:
            return true;  // Enter and Esc never close the main window
        default:
            return false;
    }
}

void MainWindow::PageSetup() {
    if (std::vector<unsigned char>* devMode = app_.MutableDevMode())
        app_.GetPlatform().spooler.EditDevMode(Window(), app_.PrinterName(), *devMode);
    SendToPage(current_, WM_PRINT_SETTINGS_CHANGED);
}

void MainWindow::OnClose() { CloseRequest(); }

void MainWindow::CloseRequest() {
    if (!dialog_) return;
    TextCatalog& catalog = app_.Catalog();
    const int answer = dialog_->ShowMessage(catalog.GetText(kTextCloseRequest), catalog.GetText(kTextAppTitle),
                                            MessageIcon::Information, MessageButtons::OkCancel);
    if (answer != kAnswerOk) return;
    dialog_->RemoveProperty(kInstanceName);
    dialog_->End(kIdOk);
}

// Tab on the main window itself goes into the current page; Enter and Esc stop here.
bool MainWindow::OnKeyDown(int key, bool shift) {
    if (key == kKeyTab) {
        FunctionPage* page = current_ >= 0 ? Page(current_) : nullptr;
        if (page && page->GetDialog()) page->GetDialog()->FocusEdgeTabStop(shift);
        return true;
    }
    return key == kKeyReturn || key == kKeyEscape;
}

void MainWindow::OnPaint(Canvas& canvas) {
    if (!dialog_) return;
    if (dialog_->IsMinimised()) {
        const Rect area = dialog_->ClientArea();
        canvas.DrawIcon(IDI_MAIN_ICON, (area.Width() - 32) / 2, (area.Height() - 32) / 2);
        return;
    }
    if (banner_) canvas.DrawBitmap(banner_, 0, 0);
    TextCatalog& catalog = app_.Catalog();
    if (current_ > 0) {
        if (pageIcons_) canvas.DrawImage(pageIcons_, current_ - 1, 15, 7);
        canvas.DrawText(currentName_, kNameRect, catalog.GetFont(PageInfoOf(current_).nameText), kNameColor,
                        TextAlign::Left);
    }
    if (current_ >= 0)
        canvas.DrawText(currentSubtitle_, kSubtitleRect, catalog.GetFont(PageInfoOf(current_).subtitleText),
                        canvas.CurrentTextColor(), TextAlign::Left);
}

int MainWindow::OnMeasureItem(int id) { return id == IDC_PAGE_SELECTOR ? kSelectorItemHeight : 0; }

void MainWindow::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    if (id != IDC_PAGE_SELECTOR || !dialog_) return;
    const std::string text = item.index >= 0 ? dialog_->ItemText(IDC_PAGE_SELECTOR, item.index) : std::string();
    Color textColor;
    if (item.selected) {
        canvas.FillRect(item.rect, canvas.GetSystemColor(SystemColor::Highlight));
        textColor = canvas.GetSystemColor(SystemColor::HighlightText);
    } else {
        canvas.FillRect(item.rect, canvas.GetSystemColor(SystemColor::Window));
        textColor = canvas.GetSystemColor(SystemColor::WindowText);
    }
    Rect textRect = item.rect;
    textRect.left += 2;
    canvas.DrawText(text, textRect, item.font, textColor, TextAlign::Left);
    // The line between the menu page and the function pages, in the list only.
    if (item.index == 1 && !item.inEditField)
        canvas.DrawDottedLine(item.rect.left, item.rect.right, item.rect.top, textColor);
}

void MainWindow::OnDestroy() {
    Desktop& desktop = app_.GetPlatform().desktop;
    if (current_ >= 0) SendToPage(current_, WM_PAGE_LEAVE);
    for (auto& page : pages_) {
        if (page && page->Window()) desktop.DestroyWindow(page->Window());
        page.reset();
    }
    menuPage_ = nullptr;
    if (startPicture_) {
        desktop.DestroyWindow(startPicture_->Window());
        startPicture_.reset();
    }
    if (banner_) desktop.FreeBitmap(banner_);
    banner_ = 0;
    if (pageIcons_) desktop.DestroyImageList(pageIcons_);
    pageIcons_ = 0;
    dialog_ = nullptr;
}

}  // namespace trelwick
