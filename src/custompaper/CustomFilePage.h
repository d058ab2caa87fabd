// The custom file page (dialog 141): opens a custom file (.CPX), lists its stored
// settings, edits one setting on the page and its two tab pages (142 adjustments, 143
// paper handling), prints the thickness pattern, and saves the setting into a custom
// file through the save dialog (160).
#pragma once

#include <optional>
#include <string>

#include "custompaper/PaperSettingControls.h"
#include "paper/CustomFile.h"
#include "ui/DimmedItemComboBox.h"
#include "ui/FunctionPage.h"
#include "ui/ModalDialog.h"

namespace trelwick {

// Dialog 160: the custom file and the name to save the setting under; saves on OK.
class SaveCustomFileDialog : public ModalDialog {
public:
    SaveCustomFileDialog(PageContext& context, std::string path, CustomFileEntry& entry)
        : ModalDialog(context), path_(std::move(path)), entry_(entry) {}
    int TemplateId() const override;
    bool OnCommand(int id, int code) override;
    // The file the setting went into (or was to go into).
    const std::string& Path() const { return path_; }

private:
    int CaptionText() const override;
    std::span<const PageControl> Controls() const override;
    std::string LogName() const override { return "save custom file dialog"; }
    bool OnDialogInit() override;
    void NameRule();
    void Browse();
    void Save();

    std::string path_;
    CustomFileEntry& entry_;
};

class CustomFilePage : public FunctionPage, private PaperTabOwner {
public:
    static constexpr int kListItemHeight = 15;

    CustomFilePage(PageContext& context, const PageInfo& info);
    ~CustomFilePage() override;

    bool OnCommand(int id, int code) override;
    bool OnTabCommand(int id, int code) override;
    bool OnKeyDown(int key, bool shift) override;
    bool OnTabPageKey(Dialog& tab, int key, bool shift) override;
    void OnTabInit(int templateId, Dialog& dialog, std::span<const PageControl> controls) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    void OnDestroying() override;
    void OnDestroy() override;

    const CustomFileEntry& Entry() const { return entry_; }
    const std::string& CurrentFile() const { return currentFile_; }
    Dialog* AdjustTab() const { return adjustTab_.GetDialog(); }
    Dialog* HandlingTab() const { return handlingTab_.GetDialog(); }

    // The values a new setting starts with; a chosen name starts again from them with
    // platen gap item 3 and the ink mode kept.
    static void SetNewSettingValues(CustomFileEntry& entry);
    static void ResetForSelection(CustomFileEntry& entry);

protected:
    std::span<const PageControl> Controls() const override;
    bool HasPageKeys() const override { return false; }
    void OnPageInit() override;
    int OnActivate() override;
    void OnPrintSettingsChanged() override { RefreshMarks(); }

private:
    void OpenFile();
    // Lists the file's settings after item 50110, each marked when it cannot be used
    // with this driver. False (and only 50110 listed) when the count or names cannot be read.
    bool FillNameList(CustomFile& file, bool& countRead);
    void SelectName();
    void SelectMedia();
    void ThicknessRule();
    void TabValue(int edit);
    void FillQualityList(int mediaKey, int wantedMode);
    void UpdateDetailEnabling();
    void RefreshMarks();
    void ShowTab();
    void ThicknessPattern();
    void Save();
    int SelectedMediaKey() const;

    std::optional<DimmedItemComboBox> names_;
    std::optional<DimmedItemComboBox> media_;
    PaperTab adjustTab_;
    PaperTab handlingTab_;
    std::string lastPrinter_;
    std::string currentFile_;
    CustomFileEntry entry_;
    int loadedName_ = 0;  // the name item the entry came from; a grey one is never taken
    bool settingLoad_ = false;
    bool updating_ = false;  // the page itself is setting a text: its change rule runs explicitly
    bool class2_ = false;
    // One for all custom file pages (separate from the registration page's): the platen
    // gap list's default item is chosen once at start and again after the thickness was
    // cleared.
    static bool firstPlatenDefault_;
};

}  // namespace trelwick
