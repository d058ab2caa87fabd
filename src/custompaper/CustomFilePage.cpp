#include "custompaper/CustomFilePage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/MultiByte.h"
#include "base/SettingsStore.h"
#include "base/TextCatalog.h"
#include "custompaper/ColourDensitySampleDialog.h"
#include "custompaper/MediaTypeSampleDialog.h"
#include "custompaper/PaperFeedSampleDialog.h"
#include "custompaper/PrintQualitySampleDialog.h"
#include "driver/DriverContext.h"
#include "link/CommandChannel.h"
#include "paper/MediaTable.h"
#include "resources/CustomFilePageIds.h"
#include "resources/SaveCustomFileDialogIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

constexpr TabSequence kTabSequence{IDC_CF_PLATEN_LIST, IDC_CF_THICKNESS_PATTERN, IDC_CF_TABS, IDC_CF_SAVE};

constexpr PageControl kControls[] = {
    {IDC_CF_FILE_LABEL, {20, 12, 190, 32}, 50002},
    {IDC_CF_FILE_NAME, {195, 12, 460, 32}, -1},
    {IDC_CF_BROWSE, {470, 9, 580, 33}, 50101},
    {IDC_CF_NAME_LABEL, {20, 45, 190, 65}, 50003},
    {IDC_CF_NAME_LIST, {195, 42, 495, 262}, -1},
    {IDC_CF_FRAME_TOP, {20, 74, 580, 76}, -1},
    {IDC_CF_FRAME_BOTTOM, {20, 355, 580, 357}, -1},
    {IDC_CF_FRAME_LEFT, {20, 74, 22, 357}, -1},
    {IDC_CF_FRAME_RIGHT, {578, 74, 580, 357}, -1},
    {IDC_CF_MEDIA_LABEL, {36, 86, 196, 106}, 50004},
    {IDC_CF_MEDIA_LIST, {200, 83, 440, 283}, -1},
    {IDC_CF_MEDIA_DETAIL, {450, 82, 564, 106}, 50102},
    {IDC_CF_THICKNESS_LABEL, {36, 115, 196, 135}, 50005},
    {IDC_CF_THICKNESS, {200, 112, 250, 134}, -1},
    {IDC_CF_THICKNESS_UNIT, {256, 115, 370, 135}, 50006},
    {IDC_CF_THICKNESS_PATTERN, {380, 111, 564, 135}, 50103},
    {IDC_CF_PLATEN_LABEL, {36, 144, 196, 164}, 50007},
    {IDC_CF_PLATEN_LIST, {200, 141, 440, 271}, -1},
    {IDC_CF_TABS, {30, 168, 570, 351}, -1},
    {IDC_CF_SAVE, {475, 362, 588, 384}, 50107},
    HelpButton(kPageHeight, 50100),
};

// The tab pages' area inside the tab control, below its tabs.
constexpr Rect kTabArea = {34, 192, 566, 348};

constexpr PageControl kAdjustControls[] = {
    {IDC_CF_QUALITY_LABEL, {8, 7, 168, 25}, 50010},
    {IDC_CF_QUALITY_LIST, {172, 4, 340, 120}, -1},
    {IDC_CF_QUALITY_DETAIL, {420, 3, 526, 27}, 50104},
    {IDC_CF_DENSITY_LABEL, {8, 37, 168, 55}, 50011},
    {IDC_CF_DENSITY_SLIDER, {168, 32, 340, 58}, -1},
    {IDC_CF_DENSITY_VALUE, {345, 34, 397, 56}, -1},
    {IDC_CF_DENSITY_DETAIL, {420, 33, 526, 57}, 50105},
    {IDC_CF_DENSITY_LOW, {174, 58, 224, 73}, 50012},
    {IDC_CF_DENSITY_HIGH, {284, 58, 334, 73}, 50013},
    {IDC_CF_DENSITY_UNIT, {345, 58, 415, 73}, 50014},
    {IDC_CF_FEED_LABEL, {8, 79, 168, 97}, 50015},
    {IDC_CF_FEED_SLIDER, {168, 74, 340, 100}, -1},
    {IDC_CF_FEED_VALUE, {345, 76, 397, 98}, -1},
    {IDC_CF_FEED_DETAIL, {420, 75, 526, 99}, 50106},
    {IDC_CF_FEED_LOW, {174, 100, 224, 115}, 50016},
    {IDC_CF_FEED_HIGH, {284, 100, 334, 115}, 50017},
    {IDC_CF_FEED_UNIT, {345, 100, 415, 115}, 50018},
    {IDC_CF_DRYING_LABEL, {8, 121, 168, 139}, 50019},
    {IDC_CF_DRYING_SLIDER, {168, 116, 340, 142}, -1},
    {IDC_CF_DRYING_VALUE, {345, 118, 397, 140}, -1},
    {IDC_CF_DRYING_LOW, {174, 142, 224, 157}, 50020},
    {IDC_CF_DRYING_HIGH, {284, 142, 334, 157}, 50021},
    {IDC_CF_DRYING_UNIT, {345, 142, 415, 157}, 50022},
};

constexpr PageControl kHandlingControls[] = {
    {IDC_CF_CUT_LABEL, {10, 9, 160, 29}, 50023},
    {IDC_CF_CUT_LIST, {165, 6, 400, 150}, -1},
    {IDC_CF_ROLLER_LABEL, {10, 39, 160, 59}, 50024},
    {IDC_CF_ROLLER_LIST, {165, 36, 400, 180}, -1},
    {IDC_CF_LEVEL_LABEL, {10, 72, 160, 92}, 50025},
    {IDC_CF_LEVEL_SLIDER, {165, 68, 405, 94}, -1},
    {IDC_CF_LEVEL_0, {147, 96, 207, 112}, 50026},
    {IDC_CF_LEVEL_1, {217, 96, 247, 112}, 50027},
    {IDC_CF_LEVEL_2, {272, 96, 302, 112}, 50028},
    {IDC_CF_LEVEL_3, {327, 96, 357, 112}, 50029},
    {IDC_CF_LEVEL_4, {371, 96, 401, 112}, 50030},
};

constexpr int kTextWait = 50000;
constexpr int kTextTabAdjust = 50008;
constexpr int kTextTabHandling = 50009;
constexpr int kTextNewSetting = 50110;
constexpr int kTextFirstQuality = 50160;
constexpr int kTextFirstPlatenGap = 50131;
constexpr int kTextNotCustomFile = 50900;
constexpr int kTextUnreadable = 50901;
constexpr int kTextOverwrite = 50902;
constexpr int kTextNotSaved = 50903;
constexpr int kTextPatternPrinted = 50904;
constexpr std::uint32_t kWaitLimitMs = 60000;


constexpr const char* kFileFilter = "CPX File(*.CPX)|*.CPX|All Files(*.*)|*.*||";
constexpr const char* kFileExtension = "CPX";


OpenFileRequest CustomFileRequest(Registry& registry) {
    OpenFileRequest request;
    request.filter = kFileFilter;
    request.defaultExtension = kFileExtension;
    request.initialFolder = ReadSavePath(registry);
    request.hideReadOnly = true;
    return request;
}

}  // namespace

bool CustomFilePage::firstPlatenDefault_ = true;

void CustomFilePage::SetNewSettingValues(CustomFileEntry& entry) {
    entry = CustomFileEntry{};
    entry.Mode = 2;
    entry.Paperthick = 1;
    entry.Platen = 1;
    entry.Roller = 1;
}

void CustomFilePage::ResetForSelection(CustomFileEntry& entry) {
    std::string inkMode = std::move(entry.InkMode);
    SetNewSettingValues(entry);
    entry.Platen = 3;
    entry.InkMode = std::move(inkMode);
}

CustomFilePage::CustomFilePage(PageContext& context, const PageInfo& info)
    : FunctionPage(context, info),
      adjustTab_(*this, IDD_FILE_ADJUST_TAB, kAdjustControls),
      handlingTab_(*this, IDD_FILE_HANDLING_TAB, kHandlingControls) {
    SetNewSettingValues(entry_);
}

CustomFilePage::~CustomFilePage() = default;

std::span<const PageControl> CustomFilePage::Controls() const { return kControls; }

void CustomFilePage::OnPageInit() {
    names_.emplace(*dialog_, IDC_CF_NAME_LIST);
    media_.emplace(*dialog_, IDC_CF_MEDIA_LIST);
    SetNewSettingValues(entry_);
    const TextCatalog& catalog = context_.catalog;
    dialog_->AddItem(IDC_CF_TABS, catalog.GetText(kTextTabAdjust), 0);
    dialog_->AddItem(IDC_CF_TABS, catalog.GetText(kTextTabHandling), 1);
    dialog_->Select(IDC_CF_TABS, 0);
    Desktop& desktop = context_.platform.desktop;
    for (PaperTab* tab : {&adjustTab_, &handlingTab_}) {
        desktop.CreateModeless(*tab, dialog_->Window());
        if (Dialog* page = tab->GetDialog()) page->PlaceOver(kTabArea, IDC_CF_TABS);
    }
    ShowTab();
    dialog_->AddItem(IDC_CF_NAME_LIST, catalog.GetText(kTextNewSetting), 0);
    dialog_->Select(IDC_CF_NAME_LIST, 0);
    ThicknessRule();
    UpdateDetailEnabling();
}

void CustomFilePage::OnTabInit(int templateId, Dialog& dialog, std::span<const PageControl> controls) {
    ApplyControls(dialog, context_.catalog, controls);
    const TextCatalog& catalog = context_.catalog;
    if (templateId == IDD_FILE_ADJUST_TAB) {
        for (int mode = 1; mode <= 4; ++mode)
            dialog.AddItem(IDC_CF_QUALITY_LIST, catalog.GetText(kTextFirstQuality + mode - 1), mode);
        dialog.Select(IDC_CF_QUALITY_LIST, 0);
        const struct {
            int slider, edit, low, high;
        } values[] = {{IDC_CF_DENSITY_SLIDER, IDC_CF_DENSITY_VALUE, -50, 50},
                      {IDC_CF_FEED_SLIDER, IDC_CF_FEED_VALUE, -70, 70},
                      {IDC_CF_DRYING_SLIDER, IDC_CF_DRYING_VALUE, 0, 50}};
        for (const auto& value : values) {
            dialog.SetSliderRange(value.slider, value.low, value.high);
            dialog.SetSliderPosition(value.slider, 0);
            SetTextQuietly(dialog, value.edit, "0", updating_);
        }
        for (int id : {IDC_CF_QUALITY_DETAIL, IDC_CF_DENSITY_DETAIL, IDC_CF_FEED_DETAIL})
            dialog.EnableControl(id, false);
        return;
    }
    const std::pair<int, std::vector<int>> lists[] = {{IDC_CF_CUT_LIST, {50140, 50143, 50141, 50142}},
                                                      {IDC_CF_ROLLER_LIST, {50150, 50151, 50152, 50153}}};
    for (const auto& [id, texts] : lists) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            dialog.AddItem(id, catalog.GetText(texts[i]), static_cast<std::int32_t>(i));
        dialog.Select(id, 0);
    }
    dialog.SetSliderRange(IDC_CF_LEVEL_SLIDER, 0, 4);
}

void CustomFilePage::ShowTab() {
    const int tab = dialog_->Selection(IDC_CF_TABS);
    if (Dialog* adjust = AdjustTab()) adjust->Show(false);
    if (Dialog* handling = HandlingTab()) handling->Show(false);
    Dialog* shown = tab == 1 ? HandlingTab() : AdjustTab();
    if (shown) shown->Show(true);
}

void CustomFilePage::OnDestroying() {
    Desktop& desktop = context_.platform.desktop;
    for (PaperTab* tab : {&adjustTab_, &handlingTab_})
        if (Dialog* page = tab->GetDialog()) desktop.DestroyWindow(page->Window());
}

void CustomFilePage::OnDestroy() {
    names_.reset();
    media_.reset();
    FunctionPage::OnDestroy();
}

int CustomFilePage::OnActivate() {
    Platform& platform = context_.platform;
    const WaitCursor busy(platform.desktop);
    ProgressDialog wait(context_);
    wait.Start(context_.catalog.GetText(kTextWait), kWaitLimitMs, false, 0);
    wait.Pump();
    const std::string& printer = context_.printer.printer;
    if (printer != lastPrinter_) {
        lastPrinter_ = printer;
        class2_ = FillMediaList(context_, *media_, wait);
        dialog_->Select(IDC_CF_MEDIA_LIST, 0);
        SelectMedia();
        DriverContext driver(context_.driverSettings, context_.printer);
        entry_.Roller = driver.GetQualityClass() == 1 ? 3 : 1;
        if (Dialog* handling = HandlingTab()) handling->Select(IDC_CF_ROLLER_LIST, entry_.Roller);
    } else {
        RefreshMarks();
    }
    wait.Finish();
    if (context_.IsReview()) {
        Review({{kTextUnreadable, MessageIcon::Warning}, {kTextNotCustomFile, MessageIcon::Warning}});
        Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo);
        Review({{kTextNotSaved, MessageIcon::Warning},
                {50950, MessageIcon::Warning},
                {50951, MessageIcon::Warning},
                {50952, MessageIcon::Warning},
                {50953, MessageIcon::Warning},
                {50954, MessageIcon::Warning},
                {kTextPatternPrinted, MessageIcon::Information}});
    }
    return 1;
}

bool CustomFilePage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_CF_BROWSE: OpenFile(); return true;
        case IDC_CF_NAME_LIST:
            if (names_ && names_->OnNotify(code)) return true;
            if (code == kComboSelectionChange) SelectName();
            return true;
        case IDC_CF_MEDIA_LIST:
            if (media_ && media_->OnNotify(code)) return true;
            if (code == kComboSelectionChange) SelectMedia();
            return true;
        case IDC_CF_THICKNESS:
            if (code == kEditChange && !updating_) ThicknessRule();
            return true;
        case IDC_CF_PLATEN_LIST:
            if (code == kComboSelectionChange) entry_.Platen = dialog_->Selection(IDC_CF_PLATEN_LIST) + 1;
            return true;
        case IDC_CF_TABS:
            if (code == kTabSelectionChange) ShowTab();
            return true;
        case IDC_CF_MEDIA_DETAIL:
            if (code == kButtonClicked) OpenSampleDialog<MediaTypeSampleDialog>(context_, dialog_->Window(), entry_);
            return true;
        case IDC_CF_THICKNESS_PATTERN: ThicknessPattern(); return true;
        case IDC_CF_SAVE: Save(); return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

bool CustomFilePage::OnKeyDown(int key, bool shift) {
    if (key == kKeyTab && dialog_ && RoutePageTab(*dialog_, dialog_->Selection(IDC_CF_TABS) == 1 ? HandlingTab() : AdjustTab(), kTabSequence, shift)) return true;
    return FunctionPage::OnKeyDown(key, shift);
}

bool CustomFilePage::OnTabPageKey(Dialog& tab, int key, bool shift) {
    return key == kKeyTab && dialog_ && RouteTabPageTab(*dialog_, tab, kTabSequence, shift);
}

bool CustomFilePage::OnTabCommand(int id, int code) {
    Dialog* adjust = AdjustTab();
    Dialog* handling = HandlingTab();
    switch (id) {
        case IDC_CF_QUALITY_LIST:
            if (adjust && code == kComboSelectionChange) {
                const int item = adjust->Selection(id);
                if (item >= 0) entry_.Mode = adjust->ItemData(id, item);
            }
            return true;
        case IDC_CF_QUALITY_DETAIL:
            if (code == kButtonClicked) OpenSampleDialog<PrintQualitySampleDialog>(context_, dialog_->Window(), entry_);
            return true;
        case IDC_CF_DENSITY_DETAIL:
            if (code == kButtonClicked) OpenSampleDialog<ColourDensitySampleDialog>(context_, dialog_->Window(), entry_);
            return true;
        case IDC_CF_FEED_DETAIL:
            if (code == kButtonClicked) OpenSampleDialog<PaperFeedSampleDialog>(context_, dialog_->Window(), entry_);
            return true;
        case IDC_CF_DENSITY_SLIDER:
        case IDC_CF_FEED_SLIDER:
        case IDC_CF_DRYING_SLIDER: {
            if (!adjust || (code != kSliderMoved && code != kSliderReleased)) return false;
            const int edit = id == IDC_CF_DENSITY_SLIDER ? IDC_CF_DENSITY_VALUE
                             : id == IDC_CF_FEED_SLIDER  ? IDC_CF_FEED_VALUE
                                                         : IDC_CF_DRYING_VALUE;
            SetTextQuietly(*adjust, edit, std::to_string(adjust->SliderPosition(id)), updating_);
            TabValue(edit);
            return true;
        }
        case IDC_CF_DENSITY_VALUE:
        case IDC_CF_FEED_VALUE:
        case IDC_CF_DRYING_VALUE:
            if (!adjust) return false;
            if (code == kEditChange && !updating_) TabValue(id);
            if (code == kEditKillFocus && adjust->GetText(id).empty()) {
                SetTextQuietly(*adjust, id, "0", updating_);
                TabValue(id);
            }
            return true;
        case IDC_CF_CUT_LIST:
        case IDC_CF_ROLLER_LIST: {
            if (!handling || code != kComboSelectionChange) return true;
            const int index = handling->Selection(id);
            if (index >= 0) (id == IDC_CF_CUT_LIST ? entry_.PaperCut : entry_.Roller) = index;
            return true;
        }
        case IDC_CF_LEVEL_SLIDER:
            // Every end of a move stores the level, by mouse or by key: a level on screen
            // that the setting does not hold would be saved wrong.
            if (handling && code == kSliderReleased) entry_.Paperdraw = -handling->SliderPosition(id);
            return true;
        default: return false;
    }
}

void CustomFilePage::TabValue(int edit) {
    Dialog* adjust = AdjustTab();
    if (!adjust) return;
    struct Field {
        int edit, slider, low, high;
        std::int32_t CustomFileEntry::*value;
    };
    static constexpr Field kFields[] = {
        {IDC_CF_DENSITY_VALUE, IDC_CF_DENSITY_SLIDER, -50, 50, &CustomFileEntry::Density},
        {IDC_CF_FEED_VALUE, IDC_CF_FEED_SLIDER, -70, 70, &CustomFileEntry::Forward},
        {IDC_CF_DRYING_VALUE, IDC_CF_DRYING_SLIDER, 0, 50, &CustomFileEntry::Drytime},
    };
    for (const Field& field : kFields) {
        if (field.edit != edit) continue;
        const std::optional<int> value =
            ApplySliderValue(*adjust, field.edit, field.slider, field.low, field.high, updating_);
        if (value) entry_.*field.value = *value;
        return;
    }
}

int CustomFilePage::SelectedMediaKey() const {
    const int item = dialog_->Selection(IDC_CF_MEDIA_LIST);
    return item >= 0 && media_ ? media_->ValueOf(item) : 0;
}

void CustomFilePage::SelectMedia() {
    if (!media_) return;
    const int item = dialog_->Selection(IDC_CF_MEDIA_LIST);
    if (item >= 0) entry_.mediaKey = media_->ValueOf(item);
    const int key = entry_.mediaKey;
    if (key != 0 && context_.media) {
        DriverContext driver(context_.driverSettings, context_.printer);
        driver.SetMedia(key, 2);
        const int thickness = driver.DefaultThickness(*context_.media);
        if (thickness != -1) {
            SetTextQuietly(*dialog_, IDC_CF_THICKNESS, std::to_string(thickness), updating_);
            ThicknessRule();
        }
    }
    // The mode stays as it is until the operator chooses one.
    FillQualityList(key, 2);
    UpdateDetailEnabling();
}

void CustomFilePage::FillQualityList(int mediaKey, int wantedMode) {
    Dialog* adjust = AdjustTab();
    if (!adjust || !context_.media) return;
    adjust->ResetItems(IDC_CF_QUALITY_LIST);
    int wanted = 0;
    for (int mode = 1; mode <= 4; ++mode) {
        if (context_.media->MwOf(mediaKey, mode) == -1) continue;
        const int item =
            adjust->AddItem(IDC_CF_QUALITY_LIST, context_.catalog.GetText(kTextFirstQuality + mode - 1), mode);
        if (mode == wantedMode) wanted = item;
    }
    adjust->Select(IDC_CF_QUALITY_LIST, wanted);
}

void CustomFilePage::UpdateDetailEnabling() {
    const bool usable =
        media_ && context_.media && IsUsableMediaItem(context_, *media_, dialog_->Selection(IDC_CF_MEDIA_LIST), class2_);
    if (Dialog* adjust = AdjustTab())
        for (int id : {IDC_CF_QUALITY_DETAIL, IDC_CF_FEED_DETAIL, IDC_CF_DENSITY_DETAIL})
            adjust->EnableControl(id, usable);
}

void CustomFilePage::RefreshMarks() {
    if (!media_ || !context_.media) return;
    class2_ = RefreshMediaMarks(context_, *media_);
    UpdateDetailEnabling();
}

void CustomFilePage::ThicknessRule() {
    const std::optional<int> thickness =
        ApplyThicknessRule(*dialog_, context_.catalog, {IDC_CF_THICKNESS, IDC_CF_PLATEN_LIST, kTextFirstPlatenGap},
                           firstPlatenDefault_, settingLoad_, entry_.Platen - 1, updating_);
    if (!thickness) return;
    entry_.Paperthick = *thickness;
    entry_.Platen = dialog_->Selection(IDC_CF_PLATEN_LIST) + 1;
}

void CustomFilePage::OpenFile() {
    Platform& platform = context_.platform;
    std::string path;
    if (!platform.desktop.ChooseFileToOpen(dialog_->Window(), CustomFileRequest(platform.registry), path)) return;
    CustomFile file(platform.files, context_.printer.driver);
    if (file.Open(path) != 0) {
        Message(kTextNotCustomFile, MessageIcon::Warning);
        return;
    }
    dialog_->SetText(IDC_CF_FILE_NAME, FileNameOf(path));
    currentFile_ = path;
    bool countRead = false;
    const bool listed = [&] {
        const WaitCursor busy(platform.desktop);
        return FillNameList(file, countRead);
    }();
    if (countRead) dialog_->Select(IDC_CF_NAME_LIST, 0);
    if (!listed) Message(kTextUnreadable, MessageIcon::Warning);
}

bool CustomFilePage::FillNameList(CustomFile& file, bool& countRead) {
    dialog_->ResetItems(IDC_CF_NAME_LIST);
    dialog_->AddItem(IDC_CF_NAME_LIST, context_.catalog.GetText(kTextNewSetting), 0);
    loadedName_ = 0;
    const int count = file.MediaCount();
    countRead = count != -1;
    if (count == -1) return false;
    if (count <= 0) return true;
    DriverContext driver(context_.driverSettings, context_.printer);
    const std::string inkMode = driver.GetInkModeCode();
    std::vector<std::string> names;
    if (file.ReadNames(names, count) != 0) return false;
    for (int i = 1; i <= count; ++i) {
        const int item = dialog_->AddItem(IDC_CF_NAME_LIST, names[static_cast<std::size_t>(i - 1)], i);
        CustomFileEntry scratch;
        const bool usable = file.ReadEntry(i, scratch) == 0 && context_.media &&
                            context_.media->KeyOfIdSid(scratch.ID, scratch.SID) != 0 && scratch.InkMode == inkMode;
        if (item >= 0 && !usable) names_->SetItemMark(item, kItemMark);
    }
    return true;
}

void CustomFilePage::SelectName() {
    const int item = dialog_->Selection(IDC_CF_NAME_LIST);
    if (item < 0) return;
    // A grey setting reached with the keyboard is not taken: the one shown stays.
    if (names_->IsItemMarked(item)) {
        dialog_->Select(IDC_CF_NAME_LIST, loadedName_);
        return;
    }
    if (item == 0) {
        ResetForSelection(entry_);
        dialog_->Select(IDC_CF_MEDIA_LIST, 0);
        SelectMedia();
    } else {
        // Read into a copy: a setting that cannot be read (the file changed since it was
        // listed) leaves the one shown, on screen and in the entry that is saved.
        CustomFileEntry read = entry_;
        ResetForSelection(read);
        CustomFile file(context_.platform.files, context_.printer.driver);
        if (file.Open(currentFile_) != 0 || file.MediaCount() == -1 || file.ReadEntry(item, read) != 0) {
            dialog_->Select(IDC_CF_NAME_LIST, loadedName_);
            Message(kTextUnreadable, MessageIcon::Warning);
            return;
        }
        entry_ = read;
        entry_.mediaKey = context_.media ? context_.media->KeyOfIdSid(entry_.ID, entry_.SID) : 0;
    }
    loadedName_ = item;
    for (int i = 0; i < dialog_->ItemCount(IDC_CF_MEDIA_LIST); ++i) {
        if (media_->ValueOf(i) == entry_.mediaKey) {
            dialog_->Select(IDC_CF_MEDIA_LIST, i);
            break;
        }
    }
    UpdateDetailEnabling();
    settingLoad_ = true;
    SetTextQuietly(*dialog_, IDC_CF_THICKNESS, std::to_string(entry_.Paperthick), updating_);
    ThicknessRule();
    settingLoad_ = false;
    if (entry_.Platen > 0) {
        dialog_->Select(IDC_CF_PLATEN_LIST, entry_.Platen - 1);
        if (const int gap = dialog_->Selection(IDC_CF_PLATEN_LIST); gap >= 0) entry_.Platen = gap + 1;
    }
    if (Dialog* adjust = AdjustTab()) {
        FillQualityList(entry_.mediaKey, entry_.Mode);
        const std::pair<int, std::int32_t> values[] = {
            {IDC_CF_DENSITY_VALUE, entry_.Density}, {IDC_CF_FEED_VALUE, entry_.Forward}, {IDC_CF_DRYING_VALUE, entry_.Drytime}};
        for (const auto& [edit, value] : values) {
            SetTextQuietly(*adjust, edit, std::to_string(value), updating_);
            TabValue(edit);
        }
        if (const int quality = adjust->Selection(IDC_CF_QUALITY_LIST); quality >= 0)
            entry_.Mode = adjust->ItemData(IDC_CF_QUALITY_LIST, quality);
    }
    if (Dialog* handling = HandlingTab()) {
        handling->Select(IDC_CF_CUT_LIST, std::max(0, entry_.PaperCut));
        handling->Select(IDC_CF_ROLLER_LIST, std::max(0, entry_.Roller));
        handling->SetSliderPosition(IDC_CF_LEVEL_SLIDER, -entry_.Paperdraw);
        if (const int cut = handling->Selection(IDC_CF_CUT_LIST); cut >= 0) entry_.PaperCut = cut;
        if (const int roller = handling->Selection(IDC_CF_ROLLER_LIST); roller >= 0) entry_.Roller = roller;
        entry_.Paperdraw = -handling->SliderPosition(IDC_CF_LEVEL_SLIDER);
    }
}

void CustomFilePage::ThicknessPattern() {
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
    if (spooled == 0) Message(kTextPatternPrinted, MessageIcon::Information);
}

void CustomFilePage::Save() {
    if (context_.media) {
        const MediaTable& table = *context_.media;
        entry_.ID = table.IdOf(entry_.mediaKey);
        entry_.Hres = table.HresOf(entry_.mediaKey, entry_.Mode);
        entry_.Vres = table.VresOf(entry_.mediaKey, entry_.Mode);
        entry_.Mw = table.MwOf(entry_.mediaKey, entry_.Mode);
        entry_.SID = table.SidOf(entry_.mediaKey);
    }
    {
        DriverContext driver(context_.driverSettings, context_.printer);
        entry_.InkMode = driver.GetInkModeCode();
    }
    SaveCustomFileDialog save(context_, currentFile_, entry_);
    if (context_.platform.desktop.RunModal(save, dialog_->Window()) != kIdOk) return;
    if (save.Path() == currentFile_) {
        CustomFile file(context_.platform.files, context_.printer.driver);
        if (file.Open(currentFile_) != 0) return;
        bool countRead = false;
        if (!FillNameList(file, countRead)) return;
    }
    // Another file: the page starts a new setting; the list stays that of the file
    // opened before.
    dialog_->Select(IDC_CF_NAME_LIST, 0);
    SelectName();
}

int CustomFilePage::OnMeasureItem(int id) {
    return id == IDC_CF_NAME_LIST || id == IDC_CF_MEDIA_LIST ? kListItemHeight : 0;
}

void CustomFilePage::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    if (id == IDC_CF_MEDIA_LIST && media_) media_->Draw(item, canvas);
    if (id == IDC_CF_NAME_LIST && names_) names_->Draw(item, canvas);
}

// ---- save dialog

int SaveCustomFileDialog::TemplateId() const { return IDD_SAVE_CUSTOM_FILE; }

int SaveCustomFileDialog::CaptionText() const { return 50600; }

std::span<const PageControl> SaveCustomFileDialog::Controls() const {
    static constexpr PageControl kControls[] = {{IDC_SAVE_FILE_LABEL, {}, 50601}, {IDC_SAVE_BROWSE, {}, 50652},
                                                {IDC_SAVE_NAME_LABEL, {}, 50602}, {kIdOk, {}, 50650},
                                                {kIdCancel, {}, 50651}};
    return kControls;
}

bool SaveCustomFileDialog::OnDialogInit() {
    Dialog& dialog = *dialog_;
    dialog.LimitText(IDC_SAVE_NAME, static_cast<int>(CustomFile::kNameBytes));
    dialog.SetText(IDC_SAVE_FILE_NAME, FileNameOf(path_));
    dialog.SetText(IDC_SAVE_NAME, entry_.name);
    NameRule();
    return true;
}

bool SaveCustomFileDialog::OnCommand(int id, int code) {
    switch (id) {
        case IDC_SAVE_NAME:
            if (code == kEditChange) NameRule();
            return true;
        case IDC_SAVE_BROWSE: Browse(); return true;
        case kIdOk: Save(); return true;
        default: return ModalDialog::OnCommand(id, code);
    }
}

void SaveCustomFileDialog::NameRule() {
    dialog_->EnableControl(kIdOk, !path_.empty() && !CustomFile::StoredName(dialog_->GetText(IDC_SAVE_NAME)).empty());
}

void SaveCustomFileDialog::Browse() {
    Platform& platform = context_.platform;
    std::string chosen;
    if (!platform.desktop.ChooseFileToSave(dialog_->Window(), CustomFileRequest(platform.registry), chosen)) return;
    CustomFile file(platform.files, context_.printer.driver);
    if (platform.files.Exists(chosen) && file.Open(chosen) != 0) {
        Message(kTextNotCustomFile, MessageIcon::Warning);
        return;
    }
    dialog_->SetText(IDC_SAVE_FILE_NAME, FileNameOf(chosen));
    path_ = chosen;
    NameRule();
}

void SaveCustomFileDialog::Save() {
    // Blanks at either end of the name do not reach the file (the private-profile writing
    // drops them), so they take no part in the comparison either.
    const std::string name = CustomFile::StoredName(dialog_->GetText(IDC_SAVE_NAME));
    if (path_.empty() || name.empty()) return;
    entry_.name = name;
    Platform& platform = context_.platform;
    const std::string& driverName = context_.printer.driver;
    int target = 0;
    if (platform.files.Exists(path_)) {
        CustomFile file(platform.files, driverName);
        if (file.Open(path_) != 0) {
            Message(kTextNotCustomFile, MessageIcon::Warning);
            return;
        }
        const int count = file.MediaCount();
        if (count == -1) {
            Message(kTextNotSaved, MessageIcon::Warning);
            return;
        }
        target = std::max(0, count);
        if (count > 0) {
            std::vector<std::string> names;
            if (file.ReadNames(names, count) != 0) {
                Message(kTextNotSaved, MessageIcon::Warning);
                return;
            }
            // Stored names are their first 16 bytes: compare the names as the file keeps them.
            const auto same = std::find_if(names.begin(), names.begin() + count, [&](const std::string& stored) {
                return CustomFile::StoredName(stored) == name;
            });
            if (same != names.begin() + count) {
                if (Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo) != kAnswerYes) return;
                target = static_cast<int>(same - names.begin());
            }
        }
    }
    if (CustomFile::WriteEntry(platform.files, platform.clock, path_, driverName, target + 1, entry_) != 0) {
        Message(kTextNotSaved, MessageIcon::Warning);
        return;
    }
    WriteSavePath(platform.registry, FolderOf(path_));
    dialog_->End(kIdOk);
}

}  // namespace trelwick
