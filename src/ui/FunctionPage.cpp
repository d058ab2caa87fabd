#include "ui/FunctionPage.h"

#include <vector>

#include "app/ServiceApp.h"
#include "ui/ResourceIds.h"

namespace trelwick {

namespace {

const PageInfo kPages[kPageCount] = {
    {IDD_MENU_PAGE, 0, 1, false},
    {IDD_AUTO_ADJUST_PAGE, 10000, 10001, true},
    {IDD_CLEANING_PAGE, 20000, 20001, false},
    {IDD_PAPER_REGISTER_PAGE, 30000, 30001, true},
    {IDD_PAPER_CALL_PAGE, 40000, 40001, false},
    {IDD_CUSTOM_FILE_PAGE, 50000, 50001, true},
    {IDD_STATUS_PAGE, 60000, 60001, false},
    {IDD_FIRMWARE_PAGE, 70000, 70001, false},
    {IDD_BI_ALIGN_PAGE, 80000, 80001, true},
    {IDD_UNI_ALIGN_PAGE, 90000, 90001, true},
};

}  // namespace

const PageInfo& PageInfoOf(int page) { return kPages[page >= 0 && page < kPageCount ? page : 0]; }

bool FunctionPage::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    height_ = PageHeight();
    dialog.SetClientSize(kPageWidth, height_);
    const auto [controls, count] = Controls();
    if (count > 0) {
        std::vector<int> ids, texts;
        std::vector<Rect> rects;
        for (int i = 0; i < count; ++i) {
            ids.push_back(controls[i].id);
            rects.push_back(controls[i].rect);
            texts.push_back(controls[i].text);
        }
        ApplyLayout(dialog, ids.data(), rects.data(), count);
        app_.Catalog().ApplyFonts(dialog, ids.data(), texts.data(), count);
        app_.Catalog().ApplyTexts(dialog, ids.data(), texts.data(), count);
    }
    OnPageInit();
    return true;
}

// A page never closes on Enter or Esc.
bool FunctionPage::OnCommand(int id, int /*code*/) { return id == kIdOk || id == kIdCancel; }

bool FunctionPage::OnKeyDown(int key, bool shift) {
    if (!HasPageKeys() || key != kKeyTab || !dialog_) return false;
    if (!dialog_->IsFocusOnEdgeTabStop(shift)) return false;
    dialog_->FocusParent();
    return true;
}

int FunctionPage::OnPageMessage(int message) {
    switch (message) {
        case WM_PAGE_ACTIVATE: return OnActivate();
        case WM_PAGE_LEAVE: OnLeave(); return 0;
        case WM_PRINT_SETTINGS_CHANGED: OnPrintSettingsChanged(); return 0;
        default: return 0;
    }
}

int FunctionPage::Message(int textId, MessageIcon icon, MessageButtons buttons) {
    TextCatalog& catalog = app_.Catalog();
    if (!dialog_) return 0;
    return dialog_->ShowMessage(catalog.GetText(textId), catalog.GetText(kTextAppTitle), icon, buttons);
}

void FunctionPage::Review(std::initializer_list<std::pair<int, MessageIcon>> messages) {
    for (const auto& [text, icon] : messages) Message(text, icon);
}

}  // namespace trelwick
