// What the custom paper pages that edit one setting share: the tab control with its two
// tab pages (the values tab with its value edits beside their sliders, and the paper
// handling tab with its lists and level slider), Tab and Shift+Tab through the page and
// the shown tab page, the rules of the value edits and of the thickness edit, the media
// type list with its unavailable marks, and the thickness pattern. A page says only what
// is its own: its controls, what its tab pages hold, and where a changed value goes.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "custompaper/PaperSettingControls.h"
#include "paper/ValueRanges.h"
#include "ui/DimmedItemComboBox.h"
#include "ui/FunctionPage.h"
#include "ui/PaperChoice.h"

namespace trelwick {

class WaitDisplay;

// One tab page: its dialog, its controls and its name on the tab control.
struct PaperTabLayout {
    int templateId;
    int nameText;
    std::span<const PageControl> controls;
};

// A value edit on the values tab beside its slider, and the values both may take.
struct SliderValue {
    int slider;
    int edit;
    ValueRange range;
};

// A list on the paper handling tab and the texts of its items (item data: the position).
struct HandlingList {
    int list;
    std::span<const int> texts;
};

// Where a tab control stands in its page's Tab sequence.
struct TabSequence {
    int before;             // the tab stop just before the tab control
    int beforeWhenDisabled; // the one before that, while `before` is disabled
    int tabs;               // the tab control
    int after;              // the tab stop after the shown tab page
};

struct PaperSettingLayout {
    TabSequence sequence;
    Rect tabArea;  // the tab pages' area inside the tab control, below its tabs
    PaperTabLayout valuesTab;
    PaperTabLayout handlingTab;
    std::span<const SliderValue> values;        // on the values tab
    std::span<const HandlingList> handlingLists;  // on the handling tab
    int levelSlider;                            // on the handling tab
    PaperChoiceSetup paper;   // four platen gap items
    int thicknessPattern;     // the button that prints the pattern
    int patternPrintedText;   // said when the pattern was spooled
};

class PaperSettingPage : public FunctionPage {
public:
    ~PaperSettingPage() override;

    bool OnCommand(int id, int code) override;
    bool OnKeyDown(int key, bool shift) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    void OnDestroying() override;
    void OnDestroy() override;

    // The tab pages; none while they do not exist.
    Dialog* ValuesTab() const { return valuesTab_.Find(); }
    Dialog* HandlingTab() const { return handlingTab_.Find(); }

protected:
    // layout: a constant that outlives the page.
    PaperSettingPage(PageContext& context, const PageInfo& info, const PaperSettingLayout& layout);

    bool HasPageKeys() const final { return false; }
    // Makes the media list and the tab pages and shows the first one; a page's own set-up
    // follows it.
    bool OnInit() override;
    void OnPrintSettingsChanged() final { RefreshMarks(); }

    // A command of a tab page's control (its ids may be the page's own ids too): the value
    // edits, their sliders, the handling lists and the level slider. A page handles its own
    // tab controls before it calls this.
    virtual bool OnTabCommand(int id, int code);
    // A tab page's control holds a new value of the setting: a value edit its number, a
    // handling list its item, the level slider its position.
    virtual void StoreValue(int control, int value) = 0;
    // A media type chosen in the list; the thickness edit changed (by the operator).
    virtual void SelectMedia() = 0;
    virtual void ThicknessRule() = 0;
    // The media marks may have changed: what depends on a usable media type follows.
    virtual void OnMarksRefreshed() {}

    // Shows a value on a tab page and stores what the control then holds: a value edit
    // (normalised, its slider following), a handling list's item (item 1 for less), the
    // level slider's position.
    void ShowValue(int control, int value);
    // Stores what the handling tab's controls hold.
    void ReadHandlingTab();
    // Sets text into an edit of the page while its change rule is held back.
    void SetTextQuietly(Dialog& dialog, int id, const std::string& text);
    // The paper choice's thickness rule (see PaperChoice::ApplyThicknessRule); the
    // thickness, or nothing for an empty edit.
    std::optional<int> ApplyThickness(bool loading, int wantedPosition) {
        return paper_.ApplyThicknessRule(loading, wantedPosition);
    }
    // The media type's own thickness into the thickness edit (through its rule), after
    // the driver took the media type.
    void TakeMediaThickness(int mediaKey);

    // Fills the media list anew, first item chosen, when the selected printer is another
    // than at the last fill (true); otherwise refreshes its marks.
    bool RenewMediaList(WaitDisplay& wait);
    void RefreshMarks();
    int SelectedMediaKey() const { return paper_.SelectedMedia(); }
    // A real media type that the driver's configuration allows is chosen.
    bool SelectedMediaUsable() const { return paper_.SelectedMediaUsable(); }
    // The media list; none before the page is set up.
    const DimmedItemComboBox* MediaList() const { return paper_.MediaList(); }

    // Prints the thickness pattern after the ready wait; says so when it was spooled.
    void ThicknessPattern();

    bool Updating() const { return updating_; }

private:
    // A tab page: a child dialog inside the tab control whose commands and keys the page
    // handles.
    class Tab : public DialogPage {
    public:
        Tab(PaperSettingPage& owner, const PaperTabLayout& layout) : owner_(owner), layout_(layout) {}
        int TemplateId() const override { return layout_.templateId; }
        bool OnInit() override;
        bool OnCommand(int id, int code) override;
        bool OnKeyDown(int key, bool shift) override;
        Dialog* Find() const { return HasWindow() ? &GetDialog() : nullptr; }
        const PaperTabLayout& Layout() const { return layout_; }

    private:
        PaperSettingPage& owner_;
        const PaperTabLayout& layout_;
    };

    void SetUpTab(const Tab& tab, Dialog& dialog);
    bool OnTabPageKey(Dialog& tab, int key, bool shift);
    void ShowTab();
    Dialog* ShownTab() const;
    // The value edit's rule: normalises it, moves its slider, stores a value it holds.
    void ApplyValue(const SliderValue& value);

    const PaperSettingLayout& layout_;
    Tab valuesTab_;
    Tab handlingTab_;
    PaperChoice paper_;
    bool updating_ = false;  // the page itself is setting a text: its change rule runs explicitly
};

}  // namespace trelwick
