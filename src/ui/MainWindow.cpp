/*
 * Builds the main window. It loads both banners for the system version, creates every table page
 * as a hidden modeless child below the banner, fills the page selector and the menu texts, then
 * shows the menu page. ShowPage and the selector both end in ChangePage. ChangePage sends Leave to
 * the current page, reloads the driver settings, and asks the new page to Activate; a zero answer
 * falls back to the previous page. It then resizes the client area and shows only that page.
 * current_ indexes pages_, names_ and the table, and OnPaint draws the banner, icon, name and
 * subtitle from it.
 */
#include "ui/MainWindow.h"

#include <algorithm>

#include "base/Report.h"
#include "base/TextCatalog.h"
#include "driver/DriverSettingsLibrary.h"
#include "resources/MainWindowIds.h"
#include "ui/VersionDialog.h"

namespace trelwick {

namespace {

constexpr Rect kSelectorRect{338, 15, 531, 30};
constexpr Rect kNameRect{15 + 39, 7, 370 + 39, 42};
constexpr Rect kSubtitleRect{15, 42, 595, 60};
constexpr int kPageIconWidth = 34;
constexpr int kSelectorItemHeight = 15;
constexpr Color kNameColor = Rgb(0, 0, 255);

// Menu texts.
constexpr int kTextFileMenu = 500;
constexpr int kTextPageSetup = 501;
constexpr int kTextHelpMenu = 510;
constexpr int kTextHelp = 511;
constexpr int kTextExit = 550;
constexpr int kTextVersion = 551;

// Used where a page index cannot name a page: never shown, never created.
constexpr PageInfo kNoPage{PageId::Menu, 0, -1, -1, false, 0};

}  // namespace

// For example, 5.1 gives kXp, 5.0 and 4.90 give kOther, and 4.0 or any other major version gives
// kClassic.
std::array<int, 2> BannersFor(int major, int minor) {
    constexpr std::array<int, 2> kClassic{IDB_BANNER_CLASSIC_MENU, IDB_BANNER_CLASSIC_PAGES};
    constexpr std::array<int, 2> kXp{IDB_BANNER_XP_MENU, IDB_BANNER_XP_PAGES};
    constexpr std::array<int, 2> kOther{IDB_BANNER_OTHER_MENU, IDB_BANNER_OTHER_PAGES};
    if (major == 4) return minor == 90 ? kOther : kClassic;
    if (major == 5) return minor == 1 ? kXp : kOther;
    return kClassic;
}

MainWindow::MainWindow(PageContext& context, std::span<const PageEntry> table, StartPicture* startPicture)
    : context_(context), table_(table), startPicture_(startPicture), wait_(context) {}

MainWindow::~MainWindow() = default;

int MainWindow::TemplateId() const { return IDD_MAIN_WINDOW; }

// Returns null for an index outside the pages, and also for an in-range slot that CreatePages
// never filled.
FunctionPage* MainWindow::PageAt(int index) const {
    return IsPageIndex(index) ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Searches the table linearly by page index. An index no entry has, such as -1, is reported and
// answered with kNoPage.
const PageInfo& MainWindow::InfoOf(int index) const {
    for (const PageEntry& entry : table_) {
        if (IndexOf(entry.info.page) == index) return entry.info;
    }
    TRELWICK_REPORT_IF(true);
    return kNoPage;
}

bool MainWindow::OnInit() {
    Dialog& dialog = GetDialog();
    WindowFrame& frame = dialog.Frame();
    // The window and wait window go into the context first, so the pages created below and the
    // message boxes shown from here can find them.
    context_.mainWindow = dialog.Window();
    context_.waitWindow = &wait_;
    Platform& platform = context_.platform;
    TextCatalog& catalog = context_.catalog;

    dialog.SetCaption(catalog.GetText(kTextAppTitle));
    frame.SetIcon(IDI_MAIN_ICON);
    // The base font must exist before the selector takes catalog.BaseFont() further down.
    catalog.CreateBaseFont(dialog.GetFontDescription());

    // What a second copy of the program looks for to bring this one to the front.
    frame.SetProperty(kInstanceName, 1);

    int major = 0, minor = 0;
    platform.desktop.System().WindowsVersion(major, minor);
    // Both banners are loaded once: the menu page's and the function pages'.
    const std::array<int, 2> bannerIds = BannersFor(major, minor);
    // banners_ owns both bitmaps, while banner_ only borrows the handle of one, so banners_ must
    // outlive every paint.
    for (std::size_t i = 0; i < banners_.size(); ++i) banners_[i] = LoadOwnedBitmap(platform.desktop, bannerIds[i]);
    UseBanner(0);

    // The start picture is closed before the message on this path and before the checks on the
    // success path.
    if (!CreatePages()) {
        KeepStartPicture();
        ShowMessage(context_, dialog, "main window", kTextCannotStart, MessageIcon::Error);
        return false;
    }

    // The selector lists every page that has a name, with the page as item data.
    pageIcons_ = LoadOwnedImageList(platform.desktop, IDB_PAGE_ICONS, kPageIconWidth, kPageCount, true);
    // Every name is stored, even an empty one, so names_ stays indexed by page. Only named pages
    // get a selector item, and its data is the page index that ShowPage and OnCommand read back.
    for (int page = 0; page < kPageCount; ++page) {
        std::string& name = names_[static_cast<std::size_t>(page)];
        name = catalog.GetText(InfoOf(page).nameText);
        if (!name.empty()) dialog.AddItem(IDC_PAGE_SELECTOR, name, page);
    }
    dialog.MoveControl(IDC_PAGE_SELECTOR, kSelectorRect);
    dialog.SetFont(IDC_PAGE_SELECTOR, catalog.BaseFont());

    if (frame.AttachMenu(IDR_MAIN_MENU)) {
        frame.SetMenuPopupText(0, catalog.GetText(kTextFileMenu));
        frame.SetMenuItemText(ID_MENU_PAGE_SETUP, catalog.GetText(kTextPageSetup));
        frame.SetMenuItemText(ID_MENU_EXIT, catalog.GetText(kTextExit));
        frame.SetMenuPopupText(1, catalog.GetText(kTextHelpMenu));
        frame.SetMenuItemText(ID_MENU_HELP, catalog.GetText(kTextHelp));
        frame.SetMenuItemText(ID_MENU_VERSION, catalog.GetText(kTextVersion));
    }

    platform.log.Write("main window set up");
    KeepStartPicture();

    // Without a printer of the served drivers there is nothing to do.
    const FunctionPage* menu = Page(PageId::Menu);
    // In review mode the window opens even when the menu page has no printer to offer.
    if (!context_.IsReview() && menu && menu->HasNothingToOffer()) {
        ShowMessage(context_, dialog, "main window", kTextNoPrinter, MessageIcon::Error);
        return false;
    }

    frame.DisableSizing();
    ShowPage(PageId::Menu);
    platform.log.Write("menu page shown");
    return true;
}

bool MainWindow::CreatePages() {
    Desktop& desktop = context_.platform.desktop;
    for (const PageEntry& entry : table_) {
        const int index = IndexOf(entry.info.page);
        // A table entry whose index is out of range, or repeats a page already created, is
        // reported and stops start-up.
        if (TRELWICK_REPORT_IF(!IsPageIndex(index) || pages_[static_cast<std::size_t>(index)])) return false;
        auto& slot = pages_[static_cast<std::size_t>(index)];
        slot = entry.create(context_, *this, entry.info);
        // A page that fails to become a modeless child, or ends up without a window, fails
        // start-up. Each page is placed just below the banner at full page width and its own
        // height, hidden until ChangePage shows it.
        if (!desktop.CreateModeless(*slot, Window()) || !slot->HasWindow()) return false;
        slot->GetDialog().Place({0, kBannerHeight, kPageWidth, kBannerHeight + slot->Height()});
        slot->GetDialog().Show(false);
    }
    return true;
}

// Clearing the pointer keeps OnDestroy from closing the picture a second time.
void MainWindow::KeepStartPicture() {
    if (!startPicture_) return;
    startPicture_->KeepItsTimeAndClose();
    startPicture_ = nullptr;
}

// 0 is the menu page's banner and 1 the function pages', in the order BannersFor returns them.
void MainWindow::UseBanner(int which) { banner_ = banners_[static_cast<std::size_t>(which)].Get(); }

// A missing page, or one without a window, answers 0, the same answer as a refusal. ChangePage
// therefore treats it as refusing Activate.
int MainWindow::SendToPage(int page, PageEvent event) {
    FunctionPage* target = PageAt(page);
    if (!target || !target->Window()) return 0;
    return context_.platform.desktop.SendPageEvent(target->Window(), event);
}

// Selects the selector item whose data is the page index, if there is one, and changes page either
// way.
void MainWindow::ShowPage(PageId page) {
    const int index = IndexOf(page);
    for (int i = 0; i < GetDialog().ItemCount(IDC_PAGE_SELECTOR); ++i) {
        if (GetDialog().ItemData(IDC_PAGE_SELECTOR, i) == index) {
            GetDialog().Select(IDC_PAGE_SELECTOR, i);
            break;
        }
    }
    // A page without a selector item (its name is empty) is still reached from here.
    ChangePage(index);
}

void MainWindow::ChangePage(int n) {
    constexpr int kMenu = IndexOf(PageId::Menu);
    // The old page hears Leave before the new page is checked, activated or shown.
    if (IsPageIndex(current_)) SendToPage(current_, PageEvent::Leave);
    if (!IsPageIndex(n)) return;
    TextCatalog& catalog = context_.catalog;
    DriverSettingsLibrary* driverSettings = context_.driverSettings;
    // The driver settings library is unloaded on every change and is loaded again, for the
    // selected printer, only for a function page.
    if (driverSettings) driverSettings->Unload();

    if (n != kMenu) {
        UseBanner(1);
        if (driverSettings) driverSettings->Load(context_.printer.printer);
        // A zero answer is a refusal, and n falls back to current_. If that is the menu or no page
        // (-1 or 0), ShowPage reruns this with the menu index. For example, from the menu
        // (current_ 0) a refused page 3 gives n = 0, so the menu is shown again.
        if (SendToPage(n, PageEvent::Activate) == 0) {
            // Refused: stay where we were.
            n = current_;
            if (n <= kMenu) {
                ShowPage(PageId::Menu);
                return;
            }
        }
        GetDialog().EnableControl(IDC_PAGE_SELECTOR, true);
        GetDialog().ShowControl(IDC_PAGE_SELECTOR, true);
        GetDialog().SetFocus(0);
        GetDialog().SetCaption(catalog.GetText(kTextAppTitle) + " - " + context_.printer.printer);
        // Page Setup is enabled only for pages whose table entry allows it.
        GetDialog().Frame().EnableMenuItem(ID_MENU_PAGE_SETUP, InfoOf(n).pageSetup);
    } else {
        UseBanner(0);
        // The menu page's answer is ignored, so it cannot refuse.
        SendToPage(kMenu, PageEvent::Activate);
        GetDialog().ShowControl(IDC_PAGE_SELECTOR, false);
        GetDialog().EnableControl(IDC_PAGE_SELECTOR, false);
        GetDialog().SetCaption(catalog.GetText(kTextAppTitle));
        GetDialog().Frame().EnableMenuItem(ID_MENU_PAGE_SETUP, false);
    }

    FunctionPage* shown = PageAt(n);
    // n is a valid index here: either the new page that was checked above, or current_ after a
    // refusal above the menu.
    currentName_ = names_[static_cast<std::size_t>(n)];
    currentSubtitle_ = catalog.GetText(InfoOf(n).subtitleText);
    {
        // The new size, banner and page reach the screen as one picture.
        RedrawHold hold(GetDialog().Frame());
        // The height is the banner plus the shown page, or the banner alone when no page exists at
        // n.
        GetDialog().SetClientSize(kPageWidth, kBannerHeight + (shown ? shown->Height() : 0));
        for (int page = 0; page < kPageCount; ++page) {
            FunctionPage* each = PageAt(page);
            if (each && each->HasWindow()) each->GetDialog().Show(page == n);
        }
    }
    // The page is current before it hears of it: what it paints or asks meanwhile finds
    // the window on it.
    current_ = n;
    if (shown) shown->OnShown();
    // The selector is synced again because a refusal may have moved n away from the item the user
    // picked.
    for (int i = 0; i < GetDialog().ItemCount(IDC_PAGE_SELECTOR); ++i) {
        if (GetDialog().ItemData(IDC_PAGE_SELECTOR, i) == n) GetDialog().Select(IDC_PAGE_SELECTOR, i);
    }
}

bool MainWindow::OnCommand(int id, int code) {
    switch (id) {
        case IDC_PAGE_SELECTOR:
            if (code == kComboSelectionChange)
                ChangePage(GetDialog().ItemData(IDC_PAGE_SELECTOR, GetDialog().Selection(IDC_PAGE_SELECTOR)));
            return true;
        case ID_MENU_HELP: {
            // The manual opens at the selected item's page index; an index that names no page
            // opens nothing.
            const int page = GetDialog().ItemData(IDC_PAGE_SELECTOR, GetDialog().Selection(IDC_PAGE_SELECTOR));
            if (IsPageIndex(page)) context_.catalog.ShowManual(Window(), page, 0);
            return true;
        }
        case ID_MENU_VERSION: {
            VersionDialog version(context_.platform, context_.catalog);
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
    PrinterSelection& selection = context_.printer;
    // The spooler edits the device mode only when one is held, but the current page is told the
    // print settings changed either way.
    if (!selection.devMode.empty())
        context_.platform.spooler.EditDevMode(Window(), selection.printer, selection.devMode);
    SendToPage(current_, PageEvent::PrintSettingsChanged);
}

void MainWindow::OnClose() { CloseRequest(); }

void MainWindow::CloseRequest() {
    const int answer =
        ShowMessage(context_, GetDialog(), "main window", kTextCloseRequest, MessageIcon::Information, MessageButtons::OkCancel);
    if (answer != kAnswerOk) return;
    // The instance property goes before the window ends, so a second copy no longer finds this
    // one.
    GetDialog().Frame().RemoveProperty(kInstanceName);
    GetDialog().End(kIdOk);
}

// Tab on the main window itself goes into the current page; Enter and Esc stop here.
bool MainWindow::OnKeyDown(int key, bool shift) {
    // Tab goes to an edge tab stop of the current page, with shift choosing the edge. Enter and
    // Esc are reported as handled so they go no further.
    if (key == kKeyTab) {
        FunctionPage* page = PageAt(current_);
        if (page && page->HasWindow()) page->GetDialog().FocusEdgeTabStop(shift);
        return true;
    }
    return key == kKeyReturn || key == kKeyEscape;
}

void MainWindow::OnPaint(Canvas& canvas) {
    if (GetDialog().Frame().IsMinimised()) {
        const Rect area = GetDialog().ClientArea();
        // A minimised window shows only the icon, centred as a 32 by 32 square. For example, a
        // client area of 100 by 80 places it at 34, 24.
        canvas.DrawIcon(IDI_MAIN_ICON, (area.Width() - 32) / 2, (area.Height() - 32) / 2);
        return;
    }
    if (banner_) canvas.DrawBitmap(banner_, 0, 0);
    TextCatalog& catalog = context_.catalog;
    // Only function pages have indexes above the menu's. The icon strip is indexed by page minus
    // one, so page 1 draws icon 0.
    if (current_ > IndexOf(PageId::Menu)) {
        // The icon strip holds the function pages only.
        if (pageIcons_) canvas.DrawImage(pageIcons_.Get(), current_ - 1, 15, 7);
        canvas.DrawText(currentName_, kNameRect, catalog.GetFont(InfoOf(current_).nameText), kNameColor,
                        TextAlign::Left);
    }
    // The subtitle is drawn for the menu page as well.
    if (IsPageIndex(current_))
        canvas.DrawText(currentSubtitle_, kSubtitleRect, catalog.GetFont(InfoOf(current_).subtitleText),
                        canvas.CurrentTextColor(), TextAlign::Left);
}

// Owner-drawn controls other than the selector get 0.
int MainWindow::OnMeasureItem(int id) { return id == IDC_PAGE_SELECTOR ? kSelectorItemHeight : 0; }

void MainWindow::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    if (id != IDC_PAGE_SELECTOR) return;
    // Index -1, an empty selection, draws an empty text over the background.
    const std::string text = item.index >= 0 ? GetDialog().ItemText(IDC_PAGE_SELECTOR, item.index) : std::string();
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

// The current page is left while it still exists, so that a page can tell the printer
// it is done (the alignment pages send their leave command) when the program closes.
void MainWindow::OnDestroying() {
    // current_ becomes -1 so later paints and page changes see no current page.
    if (IsPageIndex(current_)) SendToPage(current_, PageEvent::Leave);
    current_ = -1;
}

void MainWindow::OnDestroy() {
    Desktop& desktop = context_.platform.desktop;
    // Page windows are destroyed and their objects freed before the banners, the icons and the
    // wait window go.
    for (auto& page : pages_) {
        if (page && page->Window()) desktop.DestroyWindow(page->Window());
        page.reset();
    }
    if (startPicture_) startPicture_->Close();
    startPicture_ = nullptr;
    // banner_ is cleared before the bitmap it borrows is freed.
    banner_ = 0;
    for (OwnedBitmap& banner : banners_) banner.Reset();
    pageIcons_.Reset();
    wait_.Destroy();
    // The context's window and wait pointers are cleared last, so pages no longer reach this
    // window through them.
    context_.waitWindow = nullptr;
    context_.mainWindow = 0;
}

}  // namespace trelwick
