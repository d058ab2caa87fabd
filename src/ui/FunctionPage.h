// What every page of the main window shares: its place in the main window, the
// application of its layout, fonts and texts, its message boxes (caption text 0), the
// review sequence, and the page keyboard behaviour (Tab at the page's edge goes back to
// the main window; Enter and Esc never close a page).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/Dialog.h"

namespace trelwick {

class ServiceApp;

inline constexpr int kPageCount = 10;
inline constexpr int kPageWidth = 600;
inline constexpr int kBannerHeight = 60;

// The main window's pages: dialog, name and subtitle texts, and whether page setup
// applies to the page.
struct PageInfo {
    int dialogId;
    int nameText;
    int subtitleText;
    bool pageSetup;
};
const PageInfo& PageInfoOf(int page);

struct PageControl {
    int id;
    Rect rect;
    int text;  // also the font id; -1 keeps the text and gives the base font
};

class FunctionPage : public DialogPage {
public:
    FunctionPage(ServiceApp& app, int page) : app_(app), page_(page) {}

    int TemplateId() const override { return PageInfoOf(page_).dialogId; }
    bool OnInit(Dialog& dialog) override;
    bool OnCommand(int id, int code) override;
    bool OnKeyDown(int key, bool shift) override;
    int OnPageMessage(int message) override;
    void OnDestroy() override { dialog_ = nullptr; }

    int PageIndex() const { return page_; }
    Handle Window() const { return dialog_ ? dialog_->Window() : 0; }
    Dialog* GetDialog() const { return dialog_; }
    // Height of the page's area below the banner.
    int Height() const { return height_; }
    // The main window has just shown the page.
    virtual void OnShown() {}

protected:
    // The page's controls with their rectangles and texts, and its own height.
    virtual std::pair<const PageControl*, int> Controls() const { return {nullptr, 0}; }
    virtual int PageHeight() const { return 393; }
    // Whether the page takes Tab at its edge back to the main window.
    virtual bool HasPageKeys() const { return true; }
    virtual void OnPageInit() {}
    virtual int OnActivate() { return 1; }
    virtual void OnLeave() {}
    virtual void OnPrintSettingsChanged() {}

    // A message box over the page with caption text 0.
    int Message(int textId, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);
    // The review sequence: every message the page can end with, in order.
    void Review(std::initializer_list<std::pair<int, MessageIcon>> messages);

    ServiceApp& app_;
    Dialog* dialog_ = nullptr;

private:
    int page_;
    int height_ = 0;
};

}  // namespace trelwick
