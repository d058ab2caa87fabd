// The custom paper registration page (dialog 138): edits the setting of the chosen
// printer slot (the custom paper set's current entry) on the page and its two tab
// pages, prints the thickness pattern, and registers the setting into a slot through
// the destination dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "paper/CustomPaperSet.h"
#include "custompaper/PaperSettingControls.h"
#include "ui/DimmedItemComboBox.h"
#include "ui/FunctionPage.h"
#include "ui/ModalDialog.h"

namespace trelwick {

// Dialog 167: the slot and the name to register under; registers on OK.
class DestinationDialog : public ModalDialog {
public:
    DestinationDialog(PageContext& context, const CustomPaperEntry& entry) : ModalDialog(context), entry_(entry) {}
    int TemplateId() const override;
    bool OnCommand(int id, int code) override;
    int ChosenSlot() const { return chosenSlot_; }

private:
    int CaptionText() const override;
    std::span<const PageControl> Controls() const override;
    std::string LogName() const override { return "destination dialog"; }
    bool OnDialogInit() override;
    void SlotRule();
    void NameRule();
    void Register();

    const CustomPaperEntry& entry_;
    int chosenSlot_ = -1;
};

class RegistrationPage : public FunctionPage, private PaperTabOwner {
public:
    static constexpr std::uint32_t kPatternPauseMs = kThicknessPatternPauseMs;

    RegistrationPage(PageContext& context, const PageInfo& info);
    ~RegistrationPage() override;

    bool OnCommand(int id, int code) override;
    bool OnTabCommand(int id, int code) override;
    bool OnKeyDown(int key, bool shift) override;
    bool OnTabPageKey(Dialog& tab, int key, bool shift) override;
    void OnTabInit(int templateId, Dialog& dialog, std::span<const PageControl> controls) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    void OnDestroying() override;
    void OnDestroy() override;

    void SelectSlot();
    void SelectMedia();
    void ThicknessRule();
    void ThicknessPattern();
    void Save();
    Dialog* FeedTab() const { return feedTab_.GetDialog(); }
    Dialog* HandlingTab() const { return handlingTab_.GetDialog(); }

protected:
    std::span<const PageControl> Controls() const override;
    bool HasPageKeys() const override { return false; }
    void OnPageInit() override;
    int OnActivate() override;
    void OnPrintSettingsChanged() override { RefreshMarks(); }

private:
    void FillSlotList();
    void RefreshMarks();
    void ShowTab();
    void TabValue(int edit);
    void FillTabs();
    void ReadHandlingTab(CustomPaperEntry& entry);
    void ReadControls(CustomPaperEntry& entry);
    int SelectedMediaKey() const;
    void RemoveUnknownMediaItem();
    // Save and the Detail buttons act on the slot shown; the paper feed Detail only with a
    // media type it can print.
    void UpdateButtons();
    void PaperFeedDetail();

    CustomPaperSet& Papers() const { return *context_.papers; }
    std::optional<DimmedItemComboBox> media_;
    PaperTab feedTab_;
    PaperTab handlingTab_;
    std::string lastPrinter_;
    // The slot whose values the page shows (the set's entry of it): the one every button
    // acts on. None until a slot was shown.
    CustomPaperEntry* entry_ = nullptr;
    int shownSlot_ = -1;
    bool slotLoad_ = false;
    bool updating_ = false;  // the page itself is setting a text: its change rule runs explicitly
    bool class2_ = false;
    // One for all pages: the platen gap list's default item is chosen once at start and
    // again after the thickness was cleared.
    static bool firstPlatenDefault_;
};

}  // namespace trelwick
