// The custom paper registration page (dialog 138): edits the setting of the chosen
// printer slot (the custom paper set's current entry) on the page and its two tab
// pages, prints the thickness pattern, and registers the setting into a slot through
// the destination dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "custompaper/PaperSettingPage.h"
#include "paper/CustomPaperSet.h"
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
    bool OnInit() override;
    void SlotRule();
    void NameRule();
    void Register();

    const CustomPaperEntry& entry_;
    int chosenSlot_ = -1;
};

class RegistrationPage : public PaperSettingPage {
public:
    static constexpr std::uint32_t kPatternPauseMs = kThicknessPatternPauseMs;

    RegistrationPage(PageContext& context, const PageInfo& info);
    ~RegistrationPage() override;

    bool OnCommand(int id, int code) override;
    int OnMeasureItem(int id) override;

    void SelectSlot();
    void SelectMedia() override;
    void ThicknessRule() override;
    void Save();
    Dialog* FeedTab() const { return ValuesTab(); }

protected:
    std::span<const PageControl> Controls() const override;
    bool OnInit() override;
    int OnActivate() override;
    bool OnTabCommand(int id, int code) override;
    void StoreValue(int control, int value) override;
    void OnMarksRefreshed() override { UpdateButtons(); }

private:
    void FillSlotList();
    void FillTabs();
    // The shown slot's entry takes the values on screen.
    void ReadControls();
    void RemoveUnknownMediaItem();
    // Save and the Detail buttons act on the slot shown; the paper feed Detail only with a
    // media type it can print.
    void UpdateButtons();
    void PaperFeedDetail();

    CustomPaperSet& Papers() const { return *context_.papers; }
    // The slot whose values the page shows (the set's entry of it): the one every button
    // acts on. None until a slot was shown.
    CustomPaperEntry* entry_ = nullptr;
    int shownSlot_ = -1;
    bool slotLoad_ = false;
};

}  // namespace trelwick
