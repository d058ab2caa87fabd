// The main window (dialog 102): the banner with the current page's name, icon and
// subtitle, the page selector, menu 148, and the ten pages below the banner, one shown
// at a time, told by page events when they become current or are left.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>

#include "platform/Dialog.h"
#include "platform/OwnedHandle.h"
#include "ui/FunctionPage.h"
#include "ui/PageNavigator.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

class StartPicture;

// One row of the page table: what the main window shows for a page, and how the page
// is made.
struct PageEntry {
    PageInfo info;
    std::unique_ptr<FunctionPage> (*create)(PageContext& context, PageNavigator& navigator, const PageInfo& info);
};

// The banner pictures by the system's version: first the menu page's, then the others'.
std::array<int, 2> BannersFor(int major, int minor);

class MainWindow : public DialogPage, public PageNavigator {
public:
    // table: every page once, in the order the pages are created. startPicture: shown
    // already; the window sets itself up under it and closes it after its time.
    MainWindow(PageContext& context, std::span<const PageEntry> table, StartPicture* startPicture = nullptr);
    ~MainWindow() override;

    int TemplateId() const override;
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    void OnDestroying() override;
    void OnDestroy() override;
    void OnPaint(Canvas& canvas) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    bool OnKeyDown(int key, bool shift) override;

    void ShowPage(PageId page) override;
    // Asks text 900; OK removes the instance property and closes the window.
    void CloseRequest();

    // The page shown, -1 before the first.
    int CurrentPage() const { return current_; }
    const std::string& CurrentName() const { return currentName_; }
    const std::string& CurrentSubtitle() const { return currentSubtitle_; }
    FunctionPage* Page(PageId page) const { return PageAt(IndexOf(page)); }

private:
    FunctionPage* PageAt(int index) const;
    const PageInfo& InfoOf(int index) const;
    bool CreatePages();
    void ChangePage(int page);
    int SendToPage(int page, PageEvent event);
    void UseBanner(int which);
    void PageSetup();
    void KeepStartPicture();

    PageContext& context_;
    std::span<const PageEntry> table_;
    std::array<std::unique_ptr<FunctionPage>, kPageCount> pages_;
    std::array<std::string, kPageCount> names_;
    std::array<OwnedBitmap, 2> banners_;
    Handle banner_ = 0;  // the one shown, of banners_
    OwnedImageList pageIcons_;
    int current_ = -1;
    std::string currentName_;
    std::string currentSubtitle_;
    StartPicture* startPicture_;
    // The wait window the pages' waits share.
    WaitWindow wait_;
};

}  // namespace trelwick
