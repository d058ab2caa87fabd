// The main window (dialog 102): the banner with the current page's name, icon and
// subtitle, the page selector, menu 148, and the ten pages below the banner, one shown
// at a time, told by page messages when they become current or are left.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/Dialog.h"
#include "ui/FunctionPage.h"

namespace trelwick {

class MenuPage;
class ServiceApp;
class VersionDialog;

inline constexpr int kStartPictureMs = 2000;

// The banner pictures by the system's version: first the menu page's, then the others'.
std::array<int, 2> BannersFor(int major, int minor);

class MainWindow : public DialogPage {
public:
    explicit MainWindow(ServiceApp& app);
    ~MainWindow() override;

    int TemplateId() const override;
    bool OnInit(Dialog& dialog) override;
    bool OnCommand(int id, int code) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnPaint(Canvas& canvas) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    bool OnKeyDown(int key, bool shift) override;

    Handle Window() const;
    // Selects the page (through its selector item when it has one) and shows it.
    void ShowPage(int page);
    // Asks text 900; OK removes the instance property and closes the window.
    void CloseRequest();

    int CurrentPage() const { return current_; }
    const std::string& CurrentName() const { return currentName_; }
    const std::string& CurrentSubtitle() const { return currentSubtitle_; }
    FunctionPage* Page(int page) const { return pages_[static_cast<std::size_t>(page)].get(); }

private:
    bool CreatePages();
    void ChangePage(int page);
    int SendToPage(int page, int message);
    void UseBanner(int which);
    void PageSetup();
    void KeepStartPicture();

    ServiceApp& app_;
    Dialog* dialog_ = nullptr;
    std::array<std::unique_ptr<FunctionPage>, kPageCount> pages_;
    MenuPage* menuPage_ = nullptr;
    std::array<std::string, kPageCount> names_;
    std::array<int, 2> bannerIds_{};
    Handle banner_ = 0;
    Handle pageIcons_ = 0;
    int current_ = -1;
    std::string currentName_;
    std::string currentSubtitle_;
    std::unique_ptr<VersionDialog> startPicture_;
    std::uint64_t startTime_ = 0;
};

}  // namespace trelwick
