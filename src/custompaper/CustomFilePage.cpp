/*
 * Edits one custom paper setting, held in entry_, and keeps it in a CPX custom file; it also
 * implements the modal dialog that saves the setting. The operator opens a file and picks a named
 * setting from the name list, where item 0 starts a new setting. The operator then adjusts media,
 * thickness, platen gap, quality mode and the slider and list values on two tabs, and saves.
 * SelectName copies a read entry into the controls, while StoreValue and the command handlers copy
 * control changes back into entry_. Save fills the media-derived fields and the ink mode before
 * SaveCustomFileDialog appends the entry or overwrites a setting of the same name. Settings the
 * current printer cannot use are marked in the name list and cannot be loaded.
 */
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
#include "paper/MediaTable.h"
#include "sample/SampleDialog.h"
#include "resources/CustomFilePageIds.h"
#include "resources/SaveCustomFileDialogIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextFileLabel = 50002;
constexpr int kTextBrowse = 50101;
constexpr int kTextNameLabel = 50003;
constexpr int kTextMediaLabel = 50004;
constexpr int kTextMediaDetail = 50102;
constexpr int kTextThicknessLabel = 50005;
constexpr int kTextThicknessUnit = 50006;
constexpr int kTextThicknessPattern = 50103;
constexpr int kTextPlatenLabel = 50007;
constexpr int kTextSave = 50107;
constexpr int kTextQualityLabel = 50010;
constexpr int kTextQualityDetail = 50104;
constexpr int kTextDensityLabel = 50011;
constexpr int kTextDensityDetail = 50105;
constexpr int kTextDensityLow = 50012;
constexpr int kTextDensityHigh = 50013;
constexpr int kTextDensityUnit = 50014;
constexpr int kTextFeedLabel = 50015;
constexpr int kTextFeedDetail = 50106;
constexpr int kTextFeedLow = 50016;
constexpr int kTextFeedHigh = 50017;
constexpr int kTextFeedUnit = 50018;
constexpr int kTextDryingLabel = 50019;
constexpr int kTextDryingLow = 50020;
constexpr int kTextDryingHigh = 50021;
constexpr int kTextDryingUnit = 50022;
constexpr int kTextCutLabel = 50023;
constexpr int kTextRollerLabel = 50024;
constexpr int kTextLevelLabel = 50025;
constexpr int kTextLevel0 = 50026;
constexpr int kTextLevel1 = 50027;
constexpr int kTextLevel2 = 50028;
constexpr int kTextLevel3 = 50029;
constexpr int kTextLevel4 = 50030;
constexpr int kTextSaveFileLabel = 50601;
constexpr int kTextSaveBrowse = 50652;
constexpr int kTextSaveNameLabel = 50602;
constexpr int kTextSaveOk = 50650;
constexpr int kTextSaveCancel = 50651;
constexpr int kTextHelp = 50100;
constexpr int kTextAdjustTab = 50008;
constexpr int kTextHandlingTab = 50009;

// Each control gets its rectangle and text id; kNoText gives the control no catalog text.
constexpr PageControl kControls[] = {
    {IDC_CUSTOM_FILE_FILE_LABEL, {20, 12, 190, 32}, kTextFileLabel},
    {IDC_CUSTOM_FILE_FILE_NAME, {195, 12, 460, 32}, kNoText},
    {IDC_CUSTOM_FILE_BROWSE, {470, 9, 580, 33}, kTextBrowse},
    {IDC_CUSTOM_FILE_NAME_LABEL, {20, 45, 190, 65}, kTextNameLabel},
    {IDC_CUSTOM_FILE_NAME_LIST, {195, 42, 495, 262}, kNoText},
    {IDC_CUSTOM_FILE_FRAME_TOP, {20, 74, 580, 76}, kNoText},
    {IDC_CUSTOM_FILE_FRAME_BOTTOM, {20, 355, 580, 357}, kNoText},
    {IDC_CUSTOM_FILE_FRAME_LEFT, {20, 74, 22, 357}, kNoText},
    {IDC_CUSTOM_FILE_FRAME_RIGHT, {578, 74, 580, 357}, kNoText},
    {IDC_CUSTOM_FILE_MEDIA_LABEL, {36, 86, 196, 106}, kTextMediaLabel},
    {IDC_CUSTOM_FILE_MEDIA_LIST, {200, 83, 440, 283}, kNoText},
    {IDC_CUSTOM_FILE_MEDIA_DETAIL, {450, 82, 564, 106}, kTextMediaDetail},
    {IDC_CUSTOM_FILE_THICKNESS_LABEL, {36, 115, 196, 135}, kTextThicknessLabel},
    {IDC_CUSTOM_FILE_THICKNESS, {200, 112, 250, 134}, kNoText},
    {IDC_CUSTOM_FILE_THICKNESS_UNIT, {256, 115, 370, 135}, kTextThicknessUnit},
    {IDC_CUSTOM_FILE_THICKNESS_PATTERN, {380, 111, 564, 135}, kTextThicknessPattern},
    {IDC_CUSTOM_FILE_PLATEN_LABEL, {36, 144, 196, 164}, kTextPlatenLabel},
    {IDC_CUSTOM_FILE_PLATEN_LIST, {200, 141, 440, 271}, kNoText},
    {IDC_CUSTOM_FILE_TABS, {30, 168, 570, 351}, kNoText},
    {IDC_CUSTOM_FILE_SAVE, {475, 362, 588, 384}, kTextSave},
    HelpButton(kPageHeight, kTextHelp),
};

constexpr PageControl kAdjustControls[] = {
    {IDC_CUSTOM_FILE_QUALITY_LABEL, {8, 7, 168, 25}, kTextQualityLabel},
    {IDC_CUSTOM_FILE_QUALITY_LIST, {172, 4, 340, 120}, kNoText},
    {IDC_CUSTOM_FILE_QUALITY_DETAIL, {420, 3, 526, 27}, kTextQualityDetail},
    {IDC_CUSTOM_FILE_DENSITY_LABEL, {8, 37, 168, 55}, kTextDensityLabel},
    {IDC_CUSTOM_FILE_DENSITY_SLIDER, {168, 32, 340, 58}, kNoText},
    {IDC_CUSTOM_FILE_DENSITY_VALUE, {345, 34, 397, 56}, kNoText},
    {IDC_CUSTOM_FILE_DENSITY_DETAIL, {420, 33, 526, 57}, kTextDensityDetail},
    {IDC_CUSTOM_FILE_DENSITY_LOW, {174, 58, 224, 73}, kTextDensityLow},
    {IDC_CUSTOM_FILE_DENSITY_HIGH, {284, 58, 334, 73}, kTextDensityHigh},
    {IDC_CUSTOM_FILE_DENSITY_UNIT, {345, 58, 415, 73}, kTextDensityUnit},
    {IDC_CUSTOM_FILE_FEED_LABEL, {8, 79, 168, 97}, kTextFeedLabel},
    {IDC_CUSTOM_FILE_FEED_SLIDER, {168, 74, 340, 100}, kNoText},
    {IDC_CUSTOM_FILE_FEED_VALUE, {345, 76, 397, 98}, kNoText},
    {IDC_CUSTOM_FILE_FEED_DETAIL, {420, 75, 526, 99}, kTextFeedDetail},
    {IDC_CUSTOM_FILE_FEED_LOW, {174, 100, 224, 115}, kTextFeedLow},
    {IDC_CUSTOM_FILE_FEED_HIGH, {284, 100, 334, 115}, kTextFeedHigh},
    {IDC_CUSTOM_FILE_FEED_UNIT, {345, 100, 415, 115}, kTextFeedUnit},
    {IDC_CUSTOM_FILE_DRYING_LABEL, {8, 121, 168, 139}, kTextDryingLabel},
    {IDC_CUSTOM_FILE_DRYING_SLIDER, {168, 116, 340, 142}, kNoText},
    {IDC_CUSTOM_FILE_DRYING_VALUE, {345, 118, 397, 140}, kNoText},
    {IDC_CUSTOM_FILE_DRYING_LOW, {174, 142, 224, 157}, kTextDryingLow},
    {IDC_CUSTOM_FILE_DRYING_HIGH, {284, 142, 334, 157}, kTextDryingHigh},
    {IDC_CUSTOM_FILE_DRYING_UNIT, {345, 142, 415, 157}, kTextDryingUnit},
};

constexpr PageControl kHandlingControls[] = {
    {IDC_CUSTOM_FILE_CUT_LABEL, {10, 9, 160, 29}, kTextCutLabel},
    {IDC_CUSTOM_FILE_CUT_LIST, {165, 6, 400, 150}, kNoText},
    {IDC_CUSTOM_FILE_ROLLER_LABEL, {10, 39, 160, 59}, kTextRollerLabel},
    {IDC_CUSTOM_FILE_ROLLER_LIST, {165, 36, 400, 180}, kNoText},
    {IDC_CUSTOM_FILE_LEVEL_LABEL, {10, 72, 160, 92}, kTextLevelLabel},
    {IDC_CUSTOM_FILE_LEVEL_SLIDER, {165, 68, 405, 94}, kNoText},
    {IDC_CUSTOM_FILE_LEVEL_0, {147, 96, 207, 112}, kTextLevel0},
    {IDC_CUSTOM_FILE_LEVEL_1, {217, 96, 247, 112}, kTextLevel1},
    {IDC_CUSTOM_FILE_LEVEL_2, {272, 96, 302, 112}, kTextLevel2},
    {IDC_CUSTOM_FILE_LEVEL_3, {327, 96, 357, 112}, kTextLevel3},
    {IDC_CUSTOM_FILE_LEVEL_4, {371, 96, 401, 112}, kTextLevel4},
};

// Each slider is paired with its value edit and range; StoreValue is keyed by these value edits.
constexpr SliderValue kValues[] = {
    {IDC_CUSTOM_FILE_DENSITY_SLIDER, IDC_CUSTOM_FILE_DENSITY_VALUE, kColourDensityRange},
    {IDC_CUSTOM_FILE_FEED_SLIDER, IDC_CUSTOM_FILE_FEED_VALUE, kPaperFeedRange},
    {IDC_CUSTOM_FILE_DRYING_SLIDER, IDC_CUSTOM_FILE_DRYING_VALUE, kDryingTimeRange},
};

// Item texts of the cut and roller lists, in list order.
constexpr int kCutTexts[] = {50140, 50143, 50141, 50142};
constexpr int kRollerTexts[] = {50150, 50151, 50152, 50153};
constexpr HandlingList kHandlingLists[] = {{IDC_CUSTOM_FILE_CUT_LIST, kCutTexts}, {IDC_CUSTOM_FILE_ROLLER_LIST, kRollerTexts}};

constexpr int kTextWait = 50000;
constexpr int kTextNewSetting = 50110;
constexpr int kTextFirstQuality = 50160;
constexpr int kTextNotCustomFile = 50900;
constexpr int kTextUnreadable = 50901;
constexpr int kTextOverwrite = 50902;
constexpr int kTextNotSaved = 50903;
constexpr int kTextPatternPrinted = 50904;
// Time limit in milliseconds given to the progress dialog while the media list is renewed (60000
// ms, one minute).
constexpr std::uint32_t kWaitLimitMs = 60000;

constexpr int kGapTexts[] = {50131, 50132, 50133, 50134};

// Layout handed to PaperSettingPage: the tab sequence runs from the platen list (or the thickness
// pattern button when the list is disabled) into the tabs and on to Save, plus the tab area, the
// two tab pages and the controls the base class drives.
constexpr PaperSettingLayout kLayout = {
    .sequence = {.before = IDC_CUSTOM_FILE_PLATEN_LIST, .beforeWhenDisabled = IDC_CUSTOM_FILE_THICKNESS_PATTERN, .tabs = IDC_CUSTOM_FILE_TABS, .after = IDC_CUSTOM_FILE_SAVE},
    .tabArea = {34, 192, 566, 348},
    .valuesTab = {.templateId = IDD_CUSTOM_FILE_ADJUST_TAB, .nameText = kTextAdjustTab, .controls = kAdjustControls},
    .handlingTab = {.templateId = IDD_CUSTOM_FILE_HANDLING_TAB, .nameText = kTextHandlingTab, .controls = kHandlingControls},
    .values = kValues,
    .handlingLists = kHandlingLists,
    .levelSlider = IDC_CUSTOM_FILE_LEVEL_SLIDER,
    .paper = {.ids = {IDC_CUSTOM_FILE_MEDIA_LIST, IDC_CUSTOM_FILE_THICKNESS, IDC_CUSTOM_FILE_PLATEN_LIST}, .gapTexts = kGapTexts},
    .thicknessPattern = IDC_CUSTOM_FILE_THICKNESS_PATTERN,
    .patternPrintedText = kTextPatternPrinted,
};

// The filter holds pairs of display text and pattern separated by '|' and closed by "||".
constexpr const char* kFileFilter = "CPX File(*.CPX)|*.CPX|All Files(*.*)|*.*||";
constexpr const char* kFileExtension = "CPX";


// The open and save choosers both use this request; they start in the folder read by ReadSavePath,
// which SaveCustomFileDialog::Save writes back after a successful save.
OpenFileRequest CustomFileRequest(Registry& registry) {
    OpenFileRequest request;
    request.filter = kFileFilter;
    request.defaultExtension = kFileExtension;
    request.initialFolder = ReadSavePath(registry);
    request.hideReadOnly = true;
    return request;
}

}  // namespace

// A new setting is a value-initialised entry with Mode 2 and Paperthick, Platen and Roller all 1.
void CustomFilePage::SetNewSettingValues(CustomFileEntry& entry) {
    entry = CustomFileEntry{};
    entry.Mode = 2;
    entry.Paperthick = 1;
    entry.Platen = 1;
    entry.Roller = 1;
}

// Used when a setting is chosen: the defaults of a new setting except Platen 3, with InkMode kept.
// InkMode is moved out first because the reset would clear it.
void CustomFilePage::ResetForSelection(CustomFileEntry& entry) {
    std::string inkMode = std::move(entry.InkMode);
    SetNewSettingValues(entry);
    entry.Platen = 3;
    entry.InkMode = std::move(inkMode);
}

CustomFilePage::CustomFilePage(PageContext& context, const PageInfo& info)
    : PaperSettingPage(context, info, kLayout) {
    // Defaults are set here so entry_ is complete before OnInit runs.
    SetNewSettingValues(entry_);
}

CustomFilePage::~CustomFilePage() = default;

std::span<const PageControl> CustomFilePage::Controls() const { return kControls; }

bool CustomFilePage::OnInit() {
    PaperSettingPage::OnInit();
    // Without an adjust tab the quality steps are skipped. Otherwise the quality list gets all
    // four modes, each item's data being its mode number and its text kTextFirstQuality + mode - 1
    // (mode 3 gives 50162). The sample buttons stay disabled until a usable media is selected.
    if (Dialog* adjust = AdjustTab()) {
        for (int mode = 1; mode <= 4; ++mode)
            adjust->AddItem(IDC_CUSTOM_FILE_QUALITY_LIST, context_.catalog.GetText(kTextFirstQuality + mode - 1), mode);
        adjust->Select(IDC_CUSTOM_FILE_QUALITY_LIST, 0);
        for (int id : {IDC_CUSTOM_FILE_QUALITY_DETAIL, IDC_CUSTOM_FILE_DENSITY_DETAIL, IDC_CUSTOM_FILE_FEED_DETAIL})
            adjust->EnableControl(id, false);
    }
    // names_ wraps the name list so its items can be marked and drawn. It lives from here until
    // OnDestroy.
    names_.emplace(GetDialog(), IDC_CUSTOM_FILE_NAME_LIST);
    SetNewSettingValues(entry_);
    // At first the list holds only the new-setting item, with data 0.
    GetDialog().AddItem(IDC_CUSTOM_FILE_NAME_LIST, context_.catalog.GetText(kTextNewSetting), 0);
    GetDialog().Select(IDC_CUSTOM_FILE_NAME_LIST, 0);
    ThicknessRule();
    UpdateDetailEnabling();
    return true;
}

void CustomFilePage::OnDestroy() {
    // The name-list wrapper is dropped before the base class tears the dialog down.
    names_.reset();
    PaperSettingPage::OnDestroy();
}

int CustomFilePage::OnActivate() {
    Platform& platform = context_.platform;
    // A wait cursor and a progress window cover the renewal of the media list.
    const WaitCursor busy(platform.desktop);
    ProgressDialog wait(context_);
    wait.Start(context_.catalog.GetText(kTextWait), kWaitLimitMs, false, 0);
    wait.Pump();
    // Only when the media list is renewed is the media taken again and the roller default set:
    // roller 3 for quality class 1, otherwise roller 1. The roller value is also the item index
    // selected in the handling list.
    if (RenewMediaList(wait)) {
        SelectMedia();
        DriverContext driver(context_.driverSettings, context_.printer);
        entry_.Roller = driver.GetQualityClass() == 1 ? 3 : 1;
        if (Dialog* handling = HandlingTab()) handling->Select(IDC_CUSTOM_FILE_ROLLER_LIST, entry_.Roller);
    }
    wait.Finish();
    if (context_.IsReview()) {
        Review({{kTextUnreadable, MessageIcon::Warning}, {kTextNotCustomFile, MessageIcon::Warning}});
        Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo);
        Review({{kTextNotSaved, MessageIcon::Warning},
                {kTextNoPictureChosen, MessageIcon::Warning},
                {kTextPictureNotFound, MessageIcon::Warning},
                {kTextPictureUnreadable, MessageIcon::Warning},
                {kTextPictureWrongSize, MessageIcon::Warning},
                {kTextSampleFailed, MessageIcon::Warning},
                {kTextPatternPrinted, MessageIcon::Information}});
    }
    return 1;
}

bool CustomFilePage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_CUSTOM_FILE_BROWSE: OpenFile(); return true;
        case IDC_CUSTOM_FILE_NAME_LIST:
            // names_ sees each name-list notice first; one it consumes goes no further, and a
            // selection change loads the chosen setting.
            if (names_ && names_->OnNotify(code)) return true;
            if (code == kComboSelectionChange) SelectName();
            return true;
        case IDC_CUSTOM_FILE_PLATEN_LIST:
            // The platen gap is stored as the item index plus 1, so no selection (-1) stores 0.
            if (code == kComboSelectionChange) entry_.Platen = GetDialog().Selection(IDC_CUSTOM_FILE_PLATEN_LIST) + 1;
            return true;
        case IDC_CUSTOM_FILE_MEDIA_DETAIL:
            // Each sample dialog gets entry_, so it samples with the values being edited.
            if (code == kButtonClicked) OpenSampleDialog<MediaTypeSampleDialog>(context_, Window(), entry_);
            return true;
        case IDC_CUSTOM_FILE_SAVE: Save(); return true;
        default: return PaperSettingPage::OnCommand(id, code);
    }
}

bool CustomFilePage::OnTabCommand(int id, int code) {
    Dialog* adjust = AdjustTab();
    switch (id) {
        case IDC_CUSTOM_FILE_QUALITY_LIST:
            if (adjust && code == kComboSelectionChange) {
                const int item = adjust->Selection(id);
                // The item data, not the index, is the mode, because FillQualityList leaves out
                // modes the media lacks: with modes 1, 3 and 4 offered, item 1 is mode 3.
                if (item >= 0) entry_.Mode = adjust->ItemData(id, item);
            }
            return true;
        case IDC_CUSTOM_FILE_QUALITY_DETAIL:
            if (code == kButtonClicked) OpenSampleDialog<PrintQualitySampleDialog>(context_, Window(), entry_);
            return true;
        case IDC_CUSTOM_FILE_DENSITY_DETAIL:
            if (code == kButtonClicked) OpenSampleDialog<ColourDensitySampleDialog>(context_, Window(), entry_);
            return true;
        case IDC_CUSTOM_FILE_FEED_DETAIL:
            if (code == kButtonClicked) OpenSampleDialog<PaperFeedSampleDialog>(context_, Window(), entry_);
            return true;
        default: return PaperSettingPage::OnTabCommand(id, code);
    }
}

// Copies a changed control value into entry_. The level slider is stored negated (position 2
// becomes Paperdraw -2), and SelectName negates it again to show it.
void CustomFilePage::StoreValue(int control, int value) {
    switch (control) {
        case IDC_CUSTOM_FILE_DENSITY_VALUE: entry_.Density = value; break;
        case IDC_CUSTOM_FILE_FEED_VALUE: entry_.Forward = value; break;
        case IDC_CUSTOM_FILE_DRYING_VALUE: entry_.Drytime = value; break;
        case IDC_CUSTOM_FILE_CUT_LIST: entry_.PaperCut = value; break;
        case IDC_CUSTOM_FILE_ROLLER_LIST: entry_.Roller = value; break;
        case IDC_CUSTOM_FILE_LEVEL_SLIDER: entry_.Paperdraw = -value; break;
        default: break;
    }
}

// Takes the selected media's key; with no item selected, the key already in entry_ stays. A key of
// 0 takes no thickness from the media.
void CustomFilePage::SelectMedia() {
    const DimmedItemComboBox* media = MediaList();
    if (!media) return;
    const int item = GetDialog().Selection(IDC_CUSTOM_FILE_MEDIA_LIST);
    if (item >= 0) entry_.mediaKey = media->ValueOf(item);
    const int key = entry_.mediaKey;
    if (key != 0) TakeMediaThickness(key);
    // The mode stays as it is until the operator chooses one.
    FillQualityList(key, 2);
    UpdateDetailEnabling();
}

// Refills the quality list with the modes that have an Mw value for the media; MwOf returning -1
// leaves a mode out. If wantedMode is not offered, wanted stays 0 and the first item is selected.
// The list is left as it was when there is no adjust tab or no media table.
void CustomFilePage::FillQualityList(int mediaKey, int wantedMode) {
    Dialog* adjust = AdjustTab();
    if (!adjust || !context_.media) return;
    adjust->ResetItems(IDC_CUSTOM_FILE_QUALITY_LIST);
    int wanted = 0;
    for (int mode = 1; mode <= 4; ++mode) {
        if (context_.media->MwOf(mediaKey, mode) == -1) continue;
        const int item =
            adjust->AddItem(IDC_CUSTOM_FILE_QUALITY_LIST, context_.catalog.GetText(kTextFirstQuality + mode - 1), mode);
        if (mode == wantedMode) wanted = item;
    }
    adjust->Select(IDC_CUSTOM_FILE_QUALITY_LIST, wanted);
}

// Enables the three sample buttons on the adjust tab only while the selected media is usable; the
// media detail button on the page is not touched here.
void CustomFilePage::UpdateDetailEnabling() {
    const bool usable = SelectedMediaUsable();
    if (Dialog* adjust = AdjustTab())
        for (int id : {IDC_CUSTOM_FILE_QUALITY_DETAIL, IDC_CUSTOM_FILE_FEED_DETAIL, IDC_CUSTOM_FILE_DENSITY_DETAIL})
            adjust->EnableControl(id, usable);
}

// ApplyThickness is given settingLoad_ and the current gap index. With no result the entry stays
// as it is; otherwise the thickness is stored and the gap is read back from the platen list,
// because that list's selection may have changed.
void CustomFilePage::ThicknessRule() {
    const std::optional<int> thickness = ApplyThickness(settingLoad_, entry_.Platen - 1);
    if (!thickness) return;
    entry_.Paperthick = *thickness;
    if (const int gap = GetDialog().Selection(IDC_CUSTOM_FILE_PLATEN_LIST); gap >= 0) entry_.Platen = gap + 1;
}

void CustomFilePage::OpenFile() {
    Platform& platform = context_.platform;
    std::string path;
    // Cancelling the chooser changes nothing.
    if (!platform.desktop.FileChoice().ChooseFileToOpen(Window(), CustomFileRequest(platform.registry), path)) return;
    CustomFile file(platform.files, context_.printer.driver);
    // A file that does not open as a custom file leaves the shown file name and currentFile_ as
    // they were.
    if (file.Open(path) != 0) {
        Message(kTextNotCustomFile, MessageIcon::Warning);
        return;
    }
    GetDialog().SetText(IDC_CUSTOM_FILE_FILE_NAME, FileNameOf(path));
    currentFile_ = path;
    bool countRead = false;
    // The wait cursor covers only the listing, so it is gone before any message appears.
    const bool listed = [&] {
        const WaitCursor busy(platform.desktop);
        return FillNameList(file, countRead);
    }();
    // The new-setting item is selected whenever the count was read, even when the names then
    // failed to read.
    if (countRead) GetDialog().Select(IDC_CUSTOM_FILE_NAME_LIST, 0);
    if (!listed) Message(kTextUnreadable, MessageIcon::Warning);
}

// Rebuilds the name list with item 0 as the new setting and resets loadedName_ to 0. It returns
// false when the count (-1) or the names cannot be read; a count of 0 returns true with only item
// 0. Each name's item data is its 1-based entry number in the file.
bool CustomFilePage::FillNameList(CustomFile& file, bool& countRead) {
    GetDialog().ResetItems(IDC_CUSTOM_FILE_NAME_LIST);
    GetDialog().AddItem(IDC_CUSTOM_FILE_NAME_LIST, context_.catalog.GetText(kTextNewSetting), 0);
    loadedName_ = 0;
    const int count = file.MediaCount();
    countRead = count != -1;
    if (count == -1) return false;
    if (count <= 0) return true;
    DriverContext driver(context_.driverSettings, context_.printer);
    // The driver's ink mode is read once and compared with every entry's ink mode.
    const std::string inkMode = driver.GetInkModeCode();
    std::vector<std::string> names;
    if (file.ReadNames(names, count) != 0) return false;
    for (int i = 1; i <= count; ++i) {
        const int item = GetDialog().AddItem(IDC_CUSTOM_FILE_NAME_LIST, names[static_cast<std::size_t>(i - 1)], i);
        CustomFileEntry scratch;
        // A setting is usable only if its entry reads, the media table knows its ID and SID, and
        // its ink mode matches the driver's; any other setting is marked.
        const bool usable = file.ReadEntry(i, scratch) == 0 && context_.media &&
                            context_.media->KeyOfIdSid(scratch.ID, scratch.SID) != 0 && scratch.InkMode == inkMode;
        if (item >= 0 && !usable) names_->SetItemMark(item, kItemMark);
    }
    return true;
}

void CustomFilePage::SelectName() {
    const int item = GetDialog().Selection(IDC_CUSTOM_FILE_NAME_LIST);
    if (item < 0) return;
    // A grey setting reached with the keyboard is not taken: the one shown stays.
    if (names_->IsItemMarked(item)) {
        GetDialog().Select(IDC_CUSTOM_FILE_NAME_LIST, loadedName_);
        return;
    }
    // The new-setting item resets entry_ (keeping its ink mode), selects the first media and takes
    // that media's values.
    if (item == 0) {
        ResetForSelection(entry_);
        GetDialog().Select(IDC_CUSTOM_FILE_MEDIA_LIST, 0);
        SelectMedia();
    } else {
        // Read into a copy: a setting that cannot be read (the file changed since it was
        // listed) leaves the one shown, on screen and in the entry that is saved.
        CustomFileEntry read = entry_;
        ResetForSelection(read);
        CustomFile file(context_.platform.files, context_.printer.driver);
        // The file is opened again from currentFile_, and the list position is used as the entry
        // number, which matches the item data FillNameList gave it.
        if (file.Open(currentFile_) != 0 || file.MediaCount() == -1 || file.ReadEntry(item, read) != 0) {
            GetDialog().Select(IDC_CUSTOM_FILE_NAME_LIST, loadedName_);
            Message(kTextUnreadable, MessageIcon::Warning);
            return;
        }
        entry_ = read;
        // The media key comes from the entry's ID and SID, or is 0 with no media table.
        entry_.mediaKey = context_.media ? context_.media->KeyOfIdSid(entry_.ID, entry_.SID) : 0;
    }
    // Remembered so a later marked or unreadable choice can select this item again.
    loadedName_ = item;
    const DimmedItemComboBox* media = MediaList();
    // Selects the media item whose value equals the entry's key; with no match the media selection
    // stays as it was.
    for (int i = 0; media && i < GetDialog().ItemCount(IDC_CUSTOM_FILE_MEDIA_LIST); ++i) {
        if (media->ValueOf(i) == entry_.mediaKey) {
            GetDialog().Select(IDC_CUSTOM_FILE_MEDIA_LIST, i);
            break;
        }
    }
    UpdateDetailEnabling();
    // settingLoad_ is set only while the thickness from the file goes through ThicknessRule, so
    // ApplyThickness can tell it apart from a value typed in.
    settingLoad_ = true;
    SetTextQuietly(GetDialog(), IDC_CUSTOM_FILE_THICKNESS, std::to_string(entry_.Paperthick));
    ThicknessRule();
    settingLoad_ = false;
    // A gap outside the list stays as the file holds it, shown as no item.
    if (kPlatenGapRange.Holds(entry_.Platen)) {
        // The gap is read back after selecting, in case the list did not take the index.
        GetDialog().Select(IDC_CUSTOM_FILE_PLATEN_LIST, entry_.Platen - 1);
        if (const int gap = GetDialog().Selection(IDC_CUSTOM_FILE_PLATEN_LIST); gap >= 0) entry_.Platen = gap + 1;
    }
    if (Dialog* adjust = AdjustTab()) {
        // The quality list is refilled for the entry's media, wanting the entry's mode; if that
        // mode is not offered, the mode of the item selected instead replaces it.
        FillQualityList(entry_.mediaKey, entry_.Mode);
        if (const int quality = adjust->Selection(IDC_CUSTOM_FILE_QUALITY_LIST); quality >= 0)
            entry_.Mode = adjust->ItemData(IDC_CUSTOM_FILE_QUALITY_LIST, quality);
    }
    const std::pair<int, int> values[] = {
        {IDC_CUSTOM_FILE_DENSITY_VALUE, entry_.Density}, {IDC_CUSTOM_FILE_FEED_VALUE, entry_.Forward},
        {IDC_CUSTOM_FILE_DRYING_VALUE, entry_.Drytime},  {IDC_CUSTOM_FILE_CUT_LIST, entry_.PaperCut},
        {IDC_CUSTOM_FILE_ROLLER_LIST, entry_.Roller},    {IDC_CUSTOM_FILE_LEVEL_SLIDER, -entry_.Paperdraw},
    };
    // Each value is pushed into its slider, edit or list.
    for (const auto& [control, value] : values) ShowValue(control, value);
}

// Media-derived fields come from the media table for the entry's key and mode; with no media table
// they keep their current values.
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
        // The ink mode saved is always the current driver's, whatever the file held.
        entry_.InkMode = driver.GetInkModeCode();
    }
    SaveCustomFileDialog save(context_, currentFile_, entry_);
    // Nothing changes unless the save dialog ends with OK.
    if (context_.platform.desktop.RunModal(save, Window()) != kIdOk) return;
    // When the same file was saved to, its names are listed again so the new or overwritten name
    // shows; if it cannot be reopened or listed, the page returns and the loaded setting stays.
    if (save.Path() == currentFile_) {
        CustomFile file(context_.platform.files, context_.printer.driver);
        if (file.Open(currentFile_) != 0) return;
        bool countRead = false;
        if (!FillNameList(file, countRead)) return;
    }
    // Another file: the page starts a new setting; the list stays that of the file
    // opened before.
    GetDialog().Select(IDC_CUSTOM_FILE_NAME_LIST, 0);
    // Selecting item 0 and loading it starts a new setting after every completed save.
    SelectName();
}

int CustomFilePage::OnMeasureItem(int id) {
    // Only the two owner-drawn lists get an item height.
    return id == IDC_CUSTOM_FILE_NAME_LIST || id == IDC_CUSTOM_FILE_MEDIA_LIST ? kListItemHeight : 0;
}

void CustomFilePage::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    PaperSettingPage::OnDrawItem(id, item, canvas);
    // The base class draws first; the wrapper then draws the name-list items, marks included.
    if (id == IDC_CUSTOM_FILE_NAME_LIST && names_) names_->Draw(item, canvas);
}

// ---- save dialog

int SaveCustomFileDialog::TemplateId() const { return IDD_SAVE_CUSTOM_FILE; }

int SaveCustomFileDialog::CaptionText() const { return 50600; }

std::span<const PageControl> SaveCustomFileDialog::Controls() const {
    static constexpr PageControl kControls[] = {{IDC_SAVE_CUSTOM_FILE_FILE_LABEL, {}, kTextSaveFileLabel}, {IDC_SAVE_CUSTOM_FILE_BROWSE, {}, kTextSaveBrowse},
                                                {IDC_SAVE_CUSTOM_FILE_NAME_LABEL, {}, kTextSaveNameLabel}, {kIdOk, {}, kTextSaveOk},
                                                {kIdCancel, {}, kTextSaveCancel}};
    return kControls;
}

bool SaveCustomFileDialog::OnInit() {
    if (!ModalDialog::OnInit()) return false;
    Dialog& dialog = GetDialog();
    // The name edit is limited to the bytes a stored name can hold.
    dialog.LimitText(IDC_SAVE_CUSTOM_FILE_NAME, static_cast<int>(CustomFile::kNameBytes));
    dialog.SetText(IDC_SAVE_CUSTOM_FILE_FILE_NAME, FileNameOf(path_));
    dialog.SetText(IDC_SAVE_CUSTOM_FILE_NAME, entry_.name);
    // Sets whether OK starts enabled.
    NameRule();
    return true;
}

bool SaveCustomFileDialog::OnCommand(int id, int code) {
    switch (id) {
        case IDC_SAVE_CUSTOM_FILE_NAME:
            if (code == kEditChange) NameRule();
            return true;
        case IDC_SAVE_CUSTOM_FILE_BROWSE: Browse(); return true;
        case kIdOk: Save(); return true;
        default: return ModalDialog::OnCommand(id, code);
    }
}

void SaveCustomFileDialog::NameRule() {
    // OK is enabled only with a chosen path and a name whose stored form is not empty.
    GetDialog().EnableControl(kIdOk, !path_.empty() && !CustomFile::StoredName(GetDialog().GetText(IDC_SAVE_CUSTOM_FILE_NAME)).empty());
}

void SaveCustomFileDialog::Browse() {
    Platform& platform = context_.platform;
    std::string chosen;
    if (!platform.desktop.FileChoice().ChooseFileToSave(Window(), CustomFileRequest(platform.registry), chosen)) return;
    CustomFile file(platform.files, context_.printer.driver);
    // A new path is accepted; an existing file that does not open as a custom file is refused and
    // the earlier path is kept.
    if (platform.files.Exists(chosen) && file.Open(chosen) != 0) {
        Message(kTextNotCustomFile, MessageIcon::Warning);
        return;
    }
    GetDialog().SetText(IDC_SAVE_CUSTOM_FILE_FILE_NAME, FileNameOf(chosen));
    path_ = chosen;
    NameRule();
}

void SaveCustomFileDialog::Save() {
    // Blanks at either end of the name do not reach the file (the private-profile writing
    // drops them), so they take no part in the comparison either.
    const std::string name = CustomFile::StoredName(GetDialog().GetText(IDC_SAVE_CUSTOM_FILE_NAME));
    // Returns without a message when either is missing, because OK is normally disabled then.
    if (path_.empty() || name.empty()) return;
    entry_.name = name;
    Platform& platform = context_.platform;
    const std::string& driverName = context_.printer.driver;
    // target is the 0-based slot written: 0 for a new file, the count to append, or the index of a
    // same-named setting. With stored names "A", "B", "C", saving "B" gives target 1 (entry 2)
    // after a Yes, and saving "D" gives target 3 (entry 4).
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
        // A negative count other than -1 is taken as an empty file.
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
                // Any answer but Yes writes nothing and leaves the dialog open.
                if (Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo) != kAnswerYes) return;
                target = static_cast<int>(same - names.begin());
            }
        }
    }
    // The entry number given to WriteEntry is 1-based.
    if (CustomFile::WriteEntry(platform.files, platform.clock, path_, driverName, target + 1, entry_) != 0) {
        Message(kTextNotSaved, MessageIcon::Warning);
        return;
    }
    // The folder is kept for the next file chooser before the dialog closes with OK.
    WriteSavePath(platform.registry, FolderOf(path_));
    GetDialog().End(kIdOk);
}

}  // namespace trelwick
