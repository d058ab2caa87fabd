/*
 * Runs the part of the custom paper setting pages that they share: the paper choice, a tab control
 * over two modeless tab pages, and the thickness pattern button. OnInit creates both tab pages
 * over the tab area, SetUpTab fills them from the layout, and ShowTab shows only the selected one.
 * Commands from a tab page come back through Tab to OnTabCommand, which turns slider, edit, list
 * and level changes into StoreValue calls for the derived page; ShowValue puts a stored value back
 * on screen. The updating_ flag, raised by SetTextQuietly, keeps edit text set by the code from
 * being stored again.
 */
#include "custompaper/PaperSettingPage.h"

#include <algorithm>

#include "base/ControlTable.h"
#include "base/TextCatalog.h"
#include "link/CommandChannel.h"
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
    // Forward Tab from the control before moves to the tab control.
    if (focus == before && !shift) {
        page.SetFocus(sequence.tabs);
    } else if (focus == sequence.tabs) {
        // From the tab control, Shift+Tab goes back; Tab goes to the shown page's first tab stop,
        // or past the tab pages when none is shown.
        if (shift)
            page.SetFocus(before);
        else if (shownTab)
            shownTab->FocusEdgeTabStop(false);
        else
            page.SetFocus(sequence.after);
    } else if (focus == sequence.after && shift) {
        // Shift+Tab from the control after the tab pages goes to the shown page's last tab stop.
        if (shownTab)
            shownTab->FocusEdgeTabStop(true);
        else
            page.SetFocus(sequence.tabs);
    } else {
        // Any other focus is left to the dialog's usual Tab handling.
        return false;
    }
    return true;
}

bool RouteTabPageTab(Dialog& page, Dialog& tab, const TabSequence& sequence, bool shift) {
    // Only a Tab that would leave the tab page, from its last stop forward or its first stop
    // backward, is taken; within the page the dialog manager moves focus.
    if (!tab.IsFocusOnEdgeTabStop(shift)) return false;
    page.SetFocus(shift ? sequence.tabs : sequence.after);
    return true;
}

}  // namespace

// ---- the tab pages

bool PaperSettingPage::Tab::OnInit() {
    // The tab page fills itself from its owner's layout once its window exists.
    owner_.SetUpTab(*this, GetDialog());
    return true;
}

bool PaperSettingPage::Tab::OnCommand(int id, int code) {
    if (id == kIdOk || id == kIdCancel) return true;  // Enter and Esc never close a tab page
    return owner_.OnTabCommand(id, code);
}

bool PaperSettingPage::Tab::OnKeyDown(int key, bool shift) {
    // Keys on a tab page go to the owner, which takes only the Tab that leaves the page.
    return owner_.OnTabPageKey(GetDialog(), key, shift);
}

// ---- the page

PaperSettingPage::PaperSettingPage(PageContext& context, const PageInfo& info, const PaperSettingLayout& layout)
    : FunctionPage(context, info),
      layout_(layout),
      valuesTab_(*this, layout.valuesTab),
      handlingTab_(*this, layout.handlingTab),
      paper_(*this, context, layout.paper) {}

PaperSettingPage::~PaperSettingPage() = default;

bool PaperSettingPage::OnInit() {
    FunctionPage::OnInit();
    paper_.Attach();
    const int tabs = layout_.sequence.tabs;
    // The item data 0 and 1 match ShownTab, which takes selection 1 as the handling page.
    GetDialog().AddItem(tabs, context_.catalog.GetText(layout_.valuesTab.nameText), 0);
    GetDialog().AddItem(tabs, context_.catalog.GetText(layout_.handlingTab.nameText), 1);
    GetDialog().Select(tabs, 0);
    Desktop& desktop = context_.platform.desktop;
    for (Tab* tab : {&valuesTab_, &handlingTab_}) {
        // Both tab pages are made modeless children of this page; a page that has no window is not
        // placed.
        desktop.CreateModeless(*tab, Window());
        if (Dialog* page = tab->Find()) page->PlaceOver(layout_.tabArea, tabs);
    }
    // Shows the values page, since item 0 was just selected.
    ShowTab();
    return true;
}

void PaperSettingPage::SetUpTab(const Tab& tab, Dialog& dialog) {
    TextCatalog& catalog = context_.catalog;
    ApplyControls(dialog, catalog, tab.Layout().controls);
    // Each slider of the values page gets its range and stands at 0, and its edit reads "0", set
    // quietly so nothing is stored.
    if (&tab == &valuesTab_) {
        for (const SliderValue& value : layout_.values) {
            dialog.SetSliderRange(value.slider, value.range.low, value.range.high);
            dialog.SetSliderPosition(value.slider, 0);
            SetTextQuietly(dialog, value.edit, "0");
        }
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
    // Any selection other than 1, including none, shows the values page.
    return GetDialog().Selection(layout_.sequence.tabs) == 1 ? HandlingTab() : ValuesTab();
}

void PaperSettingPage::ShowTab() {
    // Both pages are hidden before the chosen one is shown, so one page shows at a time.
    if (Dialog* values = ValuesTab()) values->Show(false);
    if (Dialog* handling = HandlingTab()) handling->Show(false);
    if (Dialog* shown = ShownTab()) shown->Show(true);
}

void PaperSettingPage::OnDestroying() {
    Desktop& desktop = context_.platform.desktop;
    // Only tab pages that still have a window are destroyed.
    for (Tab* tab : {&valuesTab_, &handlingTab_})
        if (tab->HasWindow()) desktop.DestroyWindow(tab->Window());
}

void PaperSettingPage::OnDestroy() {
    // The paper choice is detached before the base page tears down.
    paper_.Detach();
    FunctionPage::OnDestroy();
}

bool PaperSettingPage::OnCommand(int id, int code) {
    if (id == layout_.sequence.tabs) {
        // Other codes from the tab control are taken without any action.
        if (code == kTabSelectionChange) ShowTab();
        return true;
    }
    if (id == layout_.paper.ids.media) {
        // The paper choice sees media notifications first; a selection change it leaves runs
        // SelectMedia.
        if (paper_.OnMediaNotify(code)) return true;
        if (code == kComboSelectionChange) SelectMedia();
        return true;
    }
    if (id == layout_.paper.ids.thickness) {
        // The thickness rule runs only for typing, not while the page or the paper choice writes
        // the edit.
        if (code == kEditChange && !updating_ && !paper_.Updating()) ThicknessRule();
        return true;
    }
    if (id == layout_.thicknessPattern) {
        ThicknessPattern();
        return true;
    }
    return FunctionPage::OnCommand(id, code);
}

bool PaperSettingPage::OnKeyDown(int key, bool shift) {
    if (key == kKeyTab && RoutePageTab(GetDialog(), ShownTab(), layout_.sequence, shift)) return true;
    return FunctionPage::OnKeyDown(key, shift);
}

bool PaperSettingPage::OnTabPageKey(Dialog& tab, int key, bool shift) {
    return key == kKeyTab && RouteTabPageTab(GetDialog(), tab, layout_.sequence, shift);
}

bool PaperSettingPage::OnTabCommand(int id, int code) {
    Dialog* values = ValuesTab();
    Dialog* handling = HandlingTab();
    for (const SliderValue& value : layout_.values) {
        if (id == value.slider) {
            // Only moves and releases are taken; the edit shows the slider's position, then
            // ApplyValue normalises and stores it.
            if (!values || (code != kSliderMoved && code != kSliderReleased)) return false;
            SetTextQuietly(*values, value.edit, std::to_string(values->SliderPosition(id)));
            ApplyValue(value);
            return true;
        }
        if (id == value.edit) {
            if (!values) return false;
            if (code == kEditChange && !updating_) ApplyValue(value);
            // An edit left empty falls back to 0, and 0 is stored.
            if (code == kEditKillFocus && values->GetText(id).empty()) {
                SetTextQuietly(*values, id, "0");
                ApplyValue(value);
            }
            return true;
        }
    }
    for (const HandlingList& list : layout_.handlingLists) {
        if (id != list.list) continue;
        // Other list notifications are taken but ignored; a list with no selection (-1) stores
        // nothing.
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
    // Ids not in the layout go back to the tab page's usual handling.
    return false;
}

void PaperSettingPage::ApplyValue(const SliderValue& value) {
    Dialog* values = ValuesTab();
    if (!values) return;
    // Nothing is stored when the edit holds no number.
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
            // With a range of 0 to 10 and a stored 15, the edit shows 15 and the slider stands at
            // 10; ApplyValue is skipped, since it would clamp the edit to 10.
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
        // A stored 7 puts the slider at 4 and stores nothing, so the setting keeps 7; a value from
        // 0 to 4 is stored again as shown.
        handling->SetSliderPosition(control, std::clamp(value, 0, kHighestLevel));
        if (value >= 0 && value <= kHighestLevel) StoreValue(control, handling->SliderPosition(control));
        return;
    }
    handling->Select(control, value);
    // Selecting a value that has no item leaves no selection, and then nothing is stored.
    if (const int index = handling->Selection(control); index >= 0) StoreValue(control, index);
}

void PaperSettingPage::ReadHandlingTab() {
    Dialog* handling = HandlingTab();
    if (!handling) return;
    for (const HandlingList& list : layout_.handlingLists)
        if (const int index = handling->Selection(list.list); index >= 0) StoreValue(list.list, index);
    // The level slider is stored whatever its position, unlike the lists.
    StoreValue(layout_.levelSlider, handling->SliderPosition(layout_.levelSlider));
}

void PaperSettingPage::SetTextQuietly(Dialog& dialog, int id, const std::string& text) {
    trelwick::SetTextQuietly(dialog, id, text, updating_);
}

void PaperSettingPage::TakeMediaThickness(int mediaKey) {
    // The thickness rule runs only when the paper choice took a thickness for that media key.
    if (context_.media && paper_.TakeMediaThickness(mediaKey)) ThicknessRule();
}

bool PaperSettingPage::RenewMediaList(WaitDisplay& wait) {
    // With the same printer the marks are only refreshed; a new printer rebuilds the media list,
    // and true reports the rebuild.
    if (!paper_.PrinterChanged()) {
        RefreshMarks();
        return false;
    }
    paper_.BuildMediaList(wait);
    return true;
}

void PaperSettingPage::RefreshMarks() {
    // Marks need both a media list and a media table; otherwise OnMarksRefreshed does not run.
    if (!paper_.MediaList() || !context_.media) return;
    paper_.Remark();
    OnMarksRefreshed();
}

void PaperSettingPage::ThicknessPattern() {
    Platform& platform = context_.platform;
    {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        if (!PrinterReady(channel)) return;
    }
    const int spooled = [&] {
        // The wait cursor stays up through the spool and the pause after it.
        const WaitCursor busy(platform.desktop);
        return SpoolThicknessPattern(platform, context_.printer.printer);
    }();
    // The printed message shows only when the spool returned 0.
    if (spooled == 0) Message(layout_.patternPrintedText, MessageIcon::Information);
}

// Owner-drawn items all belong to the paper choice, which draws them.
void PaperSettingPage::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) { paper_.Draw(id, item, canvas); }

}  // namespace trelwick
