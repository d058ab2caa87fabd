// The custom file page (dialog 141): opens a custom file (.CPX), lists its stored
// settings, edits one setting on the page and its two tab pages (142 adjustments, 143
// paper handling), prints the thickness pattern, and saves the setting into a custom
// file through the save dialog (160).
#pragma once

#include <optional>
#include <string>

#include "custompaper/PaperSettingPage.h"
#include "paper/CustomFile.h"
#include "ui/DimmedItemComboBox.h"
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
    bool OnInit() override;
    void NameRule();
    void Browse();
    void Save();

    std::string path_;
    CustomFileEntry& entry_;
};

class CustomFilePage : public PaperSettingPage {
public:
    static constexpr int kListItemHeight = 15;

    CustomFilePage(PageContext& context, const PageInfo& info);
    ~CustomFilePage() override;

    bool OnCommand(int id, int code) override;
    int OnMeasureItem(int id) override;
    void OnDrawItem(int id, const DrawItem& item, Canvas& canvas) override;
    void OnDestroy() override;

    const CustomFileEntry& Entry() const { return entry_; }
    const std::string& CurrentFile() const { return currentFile_; }
    Dialog* AdjustTab() const { return ValuesTab(); }

    // The values a new setting starts with; a chosen name starts again from them with
    // platen gap item 3 and the ink mode kept.
    static void SetNewSettingValues(CustomFileEntry& entry);
    static void ResetForSelection(CustomFileEntry& entry);

protected:
    std::span<const PageControl> Controls() const override;
    bool OnInit() override;
    int OnActivate() override;
    bool OnTabCommand(int id, int code) override;
    void StoreValue(int control, int value) override;
    void SelectMedia() override;
    void ThicknessRule() override;
    void OnMarksRefreshed() override { UpdateDetailEnabling(); }

private:
    void OpenFile();
    // Lists the file's settings after item 50110, each marked when it cannot be used
    // with this driver. False (and only 50110 listed) when the count or names cannot be read.
    bool FillNameList(CustomFile& file, bool& countRead);
    void SelectName();
    void FillQualityList(int mediaKey, int wantedMode);
    void UpdateDetailEnabling();
    void Save();
    // The sample-print detail dialogs of the Detail buttons: 163 media type (1097),
    // 168 print quality (1010), 165 colour density (1011), 164 paper feed (1115), each
    // with the page's entry.

    std::optional<DimmedItemComboBox> names_;
    std::string currentFile_;
    CustomFileEntry entry_;
    int loadedName_ = 0;  // the name item the entry came from; a grey one is never taken
    bool settingLoad_ = false;
};

}  // namespace trelwick
