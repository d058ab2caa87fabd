#include "custompaper/PaperSettingPage.h"

#include <algorithm>

#include "base/TextCatalog.h"
#include "driver/DriverContext.h"
#include "link/CommandChannel.h"
#include "paper/MediaTable.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The level slider's positions: the paper draw levels 0 to 4.
constexpr int kHighestLevel = 4;

// Tab and Shift+Tab go through the page and its shown tab page as one sequence: the tab
// control, then the tab page's controls, then the control after them. The tab page lies
// above its tab control so that it shows; left to the dialog manager, Tab would reach the
// tab page before the tab control. True when the key was taken.
bool RoutePageTab(Dialog& page, Dialog* shownTab, const TabSequence& sequence, bool shift) {
    const int focus = page.FocusedControl();
    const int before = page.IsControlEnabled(sequence.before) ? sequence.before : sequence.beforeWhenDisabled;
    if (focus == before && !shift) {
        page.SetFocus(sequence.tabs);
    } else if (focus == sequence.tabs) {
        if (shift)
            page.SetFocus(before);
        else if (shownTab)
            shownTab->FocusEdgeTabStop(false);
        else
            page.SetFocus(sequence.after);
    } else if (focus == sequence.after && shift) {
        if (shownTab)
            shownTab->FocusEdgeTabStop(true);
        else
            page.SetFocus(sequence.tabs);
    } else {
        return false;
    }
    return true;
}

bool RouteTabPageTab(Dialog& page, Dialog& tab, const TabSequence& sequence, bool shift) {
    if (!tab.IsFocusOnEdgeTabStop(shift)) return false;
    page.SetFocus(shift ? sequence.tabs : sequence.after);
    return true;
}

}  // namespace

// ---- the tab pages

bool PaperSettingPage::Tab::OnInit(Dialog& dialog) {
    dialog_ = &dialog;
    owner_.OnTabInit(*this, dialog);
    return true;
}

bool PaperSettingPage::Tab::OnCommand(int id, int code) {
    if (id == kIdOk || id == kIdCancel) return true;  // Enter and Esc never close a tab page
    return owner_.OnTabCommand(id, code);
}

bool PaperSettingPage::Tab::OnKeyDown(int key, bool shift) {
    return dialog_ && owner_.OnTabPageKey(*dialog_, key, shift);
}

// ---- the page

PaperSettingPage::PaperSettingPage(PageContext& context, const PageInfo& info, const PaperSettingLayout& layout,
                                   bool& firstPlatenDefault)
    : FunctionPage(context, info),
      layout_(layout),
      firstPlatenDefault_(firstPlatenDefault),
      valuesTab_(*this, layout.valuesTab),
      handlingTab_(*this, layout.handlingTab) {}

PaperSettingPage::~PaperSettingPage() = default;

void PaperSettingPage::OnPageInit() {
    media_.emplace(*dialog_, layout_.mediaList);
    const int tabs = layout_.sequence.tabs;
    dialog_->AddItem(tabs, context_.catalog.GetText(layout_.valuesTab.nameText), 0);
    dialog_->AddItem(tabs, context_.catalog.GetText(layout_.handlingTab.nameText), 1);
    dialog_->Select(tabs, 0);
    Desktop& desktop = context_.platform.desktop;
    for (Tab* tab : {&valuesTab_, &handlingTab_}) {
        desktop.CreateModeless(*tab, dialog_->Window());
        if (Dialog* page = tab->GetDialog()) page->PlaceOver(layout_.tabArea, tabs);
    }
    ShowTab();
    OnSettingPageInit();
}

void PaperSettingPage::OnTabInit(const Tab& tab, Dialog& dialog) {
    TextCatalog& catalog = context_.catalog;
    ApplyControls(dialog, catalog, tab.Layout().controls);
    if (&tab == &valuesTab_) {
        for (const SliderValue& value : layout_.values) {
            dialog.SetSliderRange(value.slider, value.range.low, value.range.high);
            dialog.SetSliderPosition(value.slider, 0);
            SetTextQuietly(dialog, value.edit, "0");
        }
        OnValuesTabInit(dialog);
        return;
    }
    for (const HandlingList& list : layout_.handlingLists) {
        for (std::size_t i = 0; i < list.texts.size(); ++i)
            dialog.AddItem(list.list, catalog.GetText(list.texts[i]), static_cast<std::int32_t>(i));
        dialog.Select(list.list, 0);
    }
    dialog.SetSliderRange(layout_.levelSlider, 0, kHighestLevel);
}

Dialog* PaperSettingPage::ShownTab() const {
    return dialog_->Selection(layout_.sequence.tabs) == 1 ? HandlingTab() : ValuesTab();
}

void PaperSettingPage::ShowTab() {
    if (Dialog* values = ValuesTab()) values->Show(false);
    if (Dialog* handling = HandlingTab()) handling->Show(false);
    if (Dialog* shown = ShownTab()) shown->Show(true);
}

void PaperSettingPage::OnDestroying() {
    Desktop& desktop = context_.platform.desktop;
    for (Tab* tab : {&valuesTab_, &handlingTab_})
        if (Dialog* page = tab->GetDialog()) desktop.DestroyWindow(page->Window());
}

void PaperSettingPage::OnDestroy() {
    media_.reset();
    FunctionPage::OnDestroy();
}

bool PaperSettingPage::OnCommand(int id, int code) {
    if (id == layout_.sequence.tabs) {
        if (code == kTabSelectionChange) ShowTab();
        return true;
    }
    if (id == layout_.mediaList) {
        if (media_ && media_->OnNotify(code)) return true;
        if (code == kComboSelectionChange) SelectMedia();
        return true;
    }
    if (id == layout_.thickness.edit) {
        if (code == kEditChange && !updating_) ThicknessRule();
        return true;
    }
    if (id == layout_.thicknessPattern) {
        ThicknessPattern();
        return true;
    }
    return FunctionPage::OnCommand(id, code);
}

bool PaperSettingPage::OnKeyDown(int key, bool shift) {
    if (key == kKeyTab && dialog_ && RoutePageTab(*dialog_, ShownTab(), layout_.sequence, shift)) return true;
    return FunctionPage::OnKeyDown(key, shift);
}

bool PaperSettingPage::OnTabPageKey(Dialog& tab, int key, bool shift) {
    return key == kKeyTab && dialog_ && RouteTabPageTab(*dialog_, tab, layout_.sequence, shift);
}

bool PaperSettingPage::OnTabCommand(int id, int code) {
    Dialog* values = ValuesTab();
    Dialog* handling = HandlingTab();
    for (const SliderValue& value : layout_.values) {
        if (id == value.slider) {
            if (!values || (code != kSliderMoved && code != kSliderReleased)) return false;
            SetTextQuietly(*values, value.edit, std::to_string(values->SliderPosition(id)));
            ApplyValue(value);
            return true;
        }
        if (id == value.edit) {
            if (!values) return false;
            if (code == kEditChange && !updating_) ApplyValue(value);
            if (code == kEditKillFocus && values->GetText(id).empty()) {
                SetTextQuietly(*values, id, "0");
                ApplyValue(value);
            }
            return true;
        }
    }
    for (const HandlingList& list : layout_.handlingLists) {
        if (id != list.list) continue;
        if (!handling || code != kComboSelectionChange) return true;
        if (const int index = handling->Selection(id); index >= 0) StoreValue(id, index);
        return true;
    }
    if (id == layout_.levelSlider) {
        // Every end of a move stores the level, by mouse or by key: a level on screen
        // that the setting does not hold would be stored wrong.
        if (handling && code == kSliderReleased) StoreValue(id, handling->SliderPosition(id));
        return true;
    }
    return OnOwnTabCommand(id, code);
}

void PaperSettingPage::ApplyValue(const SliderValue& value) {
    Dialog* values = ValuesTab();
    if (!values) return;
    if (const std::optional<int> number = ApplySliderValue(*values, value.edit, value.slider, value.range, updating_))
        StoreValue(value.edit, *number);
}

// A stored value outside what the control offers shows as stored (an edit holds the
// number, its slider stands at the nearer end; a list shows no item; the level slider
// the nearer end) and stays in the setting until the operator changes the control.
void PaperSettingPage::ShowValue(int control, int value) {
    for (const SliderValue& field : layout_.values) {
        if (field.edit != control) continue;
        if (Dialog* values = ValuesTab()) {
            SetTextQuietly(*values, control, std::to_string(value));
            if (field.range.Holds(value))
                ApplyValue(field);
            else
                values->SetSliderPosition(field.slider, std::clamp(value, field.range.low, field.range.high));
        }
        return;
    }
    Dialog* handling = HandlingTab();
    if (!handling) return;
    if (control == layout_.levelSlider) {
        handling->SetSliderPosition(control, std::clamp(value, 0, kHighestLevel));
        if (value >= 0 && value <= kHighestLevel) StoreValue(control, handling->SliderPosition(control));
        return;
    }
    handling->Select(control, value);
    if (const int index = handling->Selection(control); index >= 0) StoreValue(control, index);
}

void PaperSettingPage::ReadHandlingTab() {
    Dialog* handling = HandlingTab();
    if (!handling) return;
    for (const HandlingList& list : layout_.handlingLists)
        if (const int index = handling->Selection(list.list); index >= 0) StoreValue(list.list, index);
    StoreValue(layout_.levelSlider, handling->SliderPosition(layout_.levelSlider));
}

void PaperSettingPage::SetTextQuietly(Dialog& dialog, int id, const std::string& text) {
    trelwick::SetTextQuietly(dialog, id, text, updating_);
}

std::optional<int> PaperSettingPage::ApplyThickness(bool loading, int wantedPosition) {
    return ApplyThicknessRule(*dialog_, context_.catalog, layout_.thickness, firstPlatenDefault_, loading,
                              wantedPosition, updating_);
}

void PaperSettingPage::TakeMediaThickness(int mediaKey) {
    if (!context_.media) return;
    DriverContext driver(context_.driverSettings, context_.printer);
    driver.SetMedia(mediaKey, 2);
    if (const int thickness = driver.DefaultThickness(*context_.media); thickness != -1) {
        SetTextQuietly(*dialog_, layout_.thickness.edit, std::to_string(thickness));
        ThicknessRule();
    }
}

bool PaperSettingPage::RenewMediaList(ProgressDialog& wait) {
    const std::string& printer = context_.printer.printer;
    if (printer == lastPrinter_) {
        RefreshMarks();
        return false;
    }
    lastPrinter_ = printer;
    class2_ = FillMediaList(context_, *media_, wait);
    dialog_->Select(layout_.mediaList, 0);
    return true;
}

void PaperSettingPage::RefreshMarks() {
    if (!media_ || !context_.media) return;
    class2_ = RefreshMediaMarks(context_, *media_);
    OnMarksRefreshed();
}

int PaperSettingPage::SelectedMediaKey() const {
    const int item = dialog_->Selection(layout_.mediaList);
    return item >= 0 && media_ ? media_->ValueOf(item) : 0;
}

bool PaperSettingPage::SelectedMediaUsable() const {
    return media_ && context_.media &&
           IsUsableMediaItem(context_, *media_, dialog_->Selection(layout_.mediaList), class2_);
}

void PaperSettingPage::ThicknessPattern() {
    Platform& platform = context_.platform;
    {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        if (!PrinterReady(channel)) return;
    }
    const int spooled = [&] {
        const WaitCursor busy(platform.desktop);
        return SpoolThicknessPattern(platform, context_.printer.printer);
    }();
    if (spooled == 0) Message(layout_.patternPrintedText, MessageIcon::Information);
}

void PaperSettingPage::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    if (id == layout_.mediaList && media_) media_->Draw(item, canvas);
}

}  // namespace trelwick
