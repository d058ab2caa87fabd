// What every page of the main window shares: its place in the main window, the
// application of its layout, fonts and texts, its message boxes (caption text 0), the
// review sequence, and the page keyboard behaviour (Tab at the page's edge goes back to
// the main window; Enter and Esc never close a page).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "base/ControlTable.h"
#include "base/TextCatalog.h"
#include "platform/Dialog.h"
#include "platform/NamedLocks.h"
#include "resources/PageDialogIds.h"
#include "ui/PageContext.h"
#include "ui/PageId.h"

namespace trelwick {

inline constexpr int kPageWidth = 600;
inline constexpr int kBannerHeight = 60;
// The height of a page below the banner, unless the page says otherwise.
inline constexpr int kPageHeight = 393;

// A page as the main window shows it: its dialog, its name and subtitle texts, and
// whether the page-setup command applies to it.
struct PageInfo {
    PageId page;
    int dialogId;
    int nameText;
    int subtitleText;
    bool pageSetup;
    // The manual topic the page's help button opens.
    int helpTopic;
};

// The help button every page has, at its lower left, with its text.
constexpr PageControl HelpButton(int pageHeight, int text) {
    return {IDC_PAGE_HELP, {11, pageHeight - 33, 124, pageHeight - 11}, text};
}

class CommandChannel;
class PrinterStatus;

class FunctionPage : public DialogPage {
public:
    FunctionPage(PageContext& context, const PageInfo& info) : context_(context), info_(info) {}

    int TemplateId() const override { return info_.dialogId; }
    // Sizes the page and applies its control table; a page's own set-up follows it.
    bool OnInit() override;
    bool OnCommand(int id, int code) override;
    bool OnKeyDown(int key, bool shift) override;
    int OnPageEvent(PageEvent event) override;

    const PageInfo& Info() const { return info_; }
    PageId Id() const { return info_.page; }
    // Height of the page's area below the banner.
    int Height() const { return height_; }
    // The main window has just shown the page.
    virtual void OnShown() {}
    // True when the program has nothing to offer without this page's content (the menu
    // page without a printer of the served drivers).
    virtual bool HasNothingToOffer() const { return false; }

protected:
    // The page's controls with their rectangles and texts, and its own height.
    virtual std::span<const PageControl> Controls() const { return {}; }
    virtual int PageHeight() const { return kPageHeight; }
    // Whether the page takes Tab at its edge back to the main window.
    virtual bool HasPageKeys() const { return true; }
    virtual int OnActivate() { return 1; }
    virtual void OnLeave() {}
    virtual void OnPrintSettingsChanged() {}

    // The ready wait before printer work, with the wait dialog: true when the printer is
    // ready (or cannot be asked: no link library, review mode); otherwise text 901 shows.
    bool PrinterReady(CommandChannel& channel);
    // One maintenance operation per printer at a time, across programs: takes the selected
    // printer's system-wide lock into `lock` for the whole operation (from before its ready
    // wait). While another program (a console run, a scheduled task) holds it, text 901
    // shows and the answer is false: nothing may be sent. Review mode takes none.
    bool LockPrinter(HeldLock& lock);
    // How the log names the page: "page <index>".
    std::string LogName() const { return "page " + std::to_string(IndexOf(Id())); }
    // A message box over the page with caption text 0, logged.
    int Message(int textId, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);
    // The review sequence: every message the page can end with, in order.
    void Review(std::initializer_list<std::pair<int, MessageIcon>> messages);
    // Appends a record of a maintenance operation on the selected printer to the
    // maintenance history, with the ink levels of the last status read (if any).
    void RecordMaintenance(const std::string& operation, const std::string& result,
                           const PrinterStatus* status = nullptr);

    PageContext& context_;

private:
    PageInfo info_;
    int height_ = 0;
};

}  // namespace trelwick
