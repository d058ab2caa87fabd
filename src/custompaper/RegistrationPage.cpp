/*
 * Edits the printer's custom paper slots: a slot list, media type, thickness and platen gap
 * controls, and two tab pages (feed and drying values; cut, roller, auxiliary and level settings).
 * Choosing a registered slot reads its details from the printer and shows them; choosing an empty
 * slot carries over the earlier entry's settings and then takes what the controls show. Every edit
 * goes into entry_, which points at the shown slot's entry in Papers() and is null until a slot is
 * shown, so each handler checks it first. Save opens DestinationDialog, which waits for the
 * printer, asks before overwriting a slot and registers the entry under a name. The page then
 * reads that slot's name back from the printer.
 */
#include "custompaper/RegistrationPage.h"

#include <cstdio>
#include <cstdlib>

#include "base/Report.h"
#include "base/MultiByte.h"
#include "base/TextCatalog.h"
#include "custompaper/MediaTypeSampleDialog.h"
#include "custompaper/PaperFeedSampleDialog.h"
#include "custompaper/SlotNamesWait.h"
#include "driver/DriverContext.h"
#include "link/CommandChannel.h"
#include "paper/MediaTable.h"
#include "sample/SampleDialog.h"
#include "resources/DestinationDialogIds.h"
#include "resources/RegistrationPageIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// The texts of the controls.
constexpr int kTextNameLabel = 30002;
constexpr int kTextMediaLabel = 30003;
constexpr int kTextMediaDetail = 30101;
constexpr int kTextThicknessLabel = 30004;
constexpr int kTextThicknessUnit = 30005;
constexpr int kTextThicknessPattern = 30102;
constexpr int kTextPlatenLabel = 30006;
constexpr int kTextSave = 30104;
constexpr int kTextFeedLabel = 30009;
constexpr int kTextFeedDetail = 30103;
constexpr int kTextFeedLow = 30010;
constexpr int kTextFeedHigh = 30011;
constexpr int kTextFeedUnit = 30012;
constexpr int kTextDryingLabel = 30013;
constexpr int kTextDryingLow = 30014;
constexpr int kTextDryingHigh = 30015;
constexpr int kTextDryingUnit = 30016;
constexpr int kTextCutLabel = 30017;
constexpr int kTextRollerLabel = 30018;
constexpr int kTextLevelLabel = 30019;
constexpr int kTextLevel0 = 30020;
constexpr int kTextLevel1 = 30021;
constexpr int kTextLevel2 = 30022;
constexpr int kTextLevel3 = 30023;
constexpr int kTextLevel4 = 30024;
constexpr int kTextAuxLabel = 30025;
constexpr int kTextDestinationSlotLabel = 30601;
constexpr int kTextDestinationNameLabel = 30602;
constexpr int kTextDestinationOk = 30650;
constexpr int kTextDestinationCancel = 30651;
constexpr int kTextHelp = 30100;
constexpr int kTextFeedTab = 30007;
constexpr int kTextHandlingTab = 30008;

constexpr PageControl kControls[] = {
    {IDC_REGISTRATION_NAME_LABEL, {20, 15, 190, 35}, kTextNameLabel},
    {IDC_REGISTRATION_SLOT_LIST, {195, 12, 495, 232}, kNoText},
    {IDC_REGISTRATION_FRAME_TOP, {20, 46, 580, 48}, kNoText},
    {IDC_REGISTRATION_FRAME_BOTTOM, {20, 348, 580, 350}, kNoText},
    {IDC_REGISTRATION_FRAME_LEFT, {20, 46, 22, 350}, kNoText},
    {IDC_REGISTRATION_FRAME_RIGHT, {578, 46, 580, 350}, kNoText},
    {IDC_REGISTRATION_MEDIA_LABEL, {36, 61, 196, 81}, kTextMediaLabel},
    {IDC_REGISTRATION_MEDIA_LIST, {200, 58, 440, 258}, kNoText},
    {IDC_REGISTRATION_MEDIA_DETAIL, {450, 57, 564, 81}, kTextMediaDetail},
    {IDC_REGISTRATION_THICKNESS_LABEL, {36, 93, 196, 113}, kTextThicknessLabel},
    {IDC_REGISTRATION_THICKNESS, {200, 90, 250, 112}, kNoText},
    {IDC_REGISTRATION_THICKNESS_UNIT, {256, 93, 370, 113}, kTextThicknessUnit},
    {IDC_REGISTRATION_THICKNESS_PATTERN, {380, 89, 564, 113}, kTextThicknessPattern},
    {IDC_REGISTRATION_PLATEN_LABEL, {36, 125, 196, 145}, kTextPlatenLabel},
    {IDC_REGISTRATION_PLATEN_LIST, {200, 122, 440, 252}, kNoText},
    {IDC_REGISTRATION_TABS, {36, 156, 564, 340}, kNoText},
    {IDC_REGISTRATION_SAVE, {475, 360, 588, 382}, kTextSave},
    HelpButton(kPageHeight, kTextHelp),
};

constexpr PageControl kFeedControls[] = {
    {IDC_REGISTRATION_FEED_LABEL, {10, 6, 330, 24}, kTextFeedLabel},
    {IDC_REGISTRATION_FEED_SLIDER, {10, 26, 330, 52}, kNoText},
    {IDC_REGISTRATION_FEED_VALUE, {340, 28, 400, 50}, kNoText},
    {IDC_REGISTRATION_FEED_DETAIL, {410, 27, 510, 51}, kTextFeedDetail},
    {IDC_REGISTRATION_FEED_LOW, {12, 54, 62, 70}, kTextFeedLow},
    {IDC_REGISTRATION_FEED_HIGH, {278, 54, 328, 70}, kTextFeedHigh},
    {IDC_REGISTRATION_FEED_UNIT, {340, 54, 500, 70}, kTextFeedUnit},
    {IDC_REGISTRATION_DRYING_LABEL, {10, 78, 330, 96}, kTextDryingLabel},
    {IDC_REGISTRATION_DRYING_SLIDER, {10, 98, 330, 124}, kNoText},
    {IDC_REGISTRATION_DRYING_VALUE, {340, 100, 400, 122}, kNoText},
    {IDC_REGISTRATION_DRYING_LOW, {12, 126, 62, 142}, kTextDryingLow},
    {IDC_REGISTRATION_DRYING_HIGH, {278, 126, 328, 142}, kTextDryingHigh},
    {IDC_REGISTRATION_DRYING_UNIT, {340, 126, 500, 142}, kTextDryingUnit},
};

constexpr PageControl kHandlingControls[] = {
    {IDC_REGISTRATION_CUT_LABEL, {10, 9, 160, 29}, kTextCutLabel},
    {IDC_REGISTRATION_CUT_LIST, {165, 6, 400, 150}, kNoText},
    {IDC_REGISTRATION_ROLLER_LABEL, {10, 39, 160, 59}, kTextRollerLabel},
    {IDC_REGISTRATION_ROLLER_LIST, {165, 36, 400, 180}, kNoText},
    {IDC_REGISTRATION_LEVEL_LABEL, {10, 72, 160, 92}, kTextLevelLabel},
    {IDC_REGISTRATION_LEVEL_SLIDER, {165, 68, 405, 94}, kNoText},
    {IDC_REGISTRATION_LEVEL_0, {147, 96, 207, 112}, kTextLevel0},
    {IDC_REGISTRATION_LEVEL_1, {217, 96, 247, 112}, kTextLevel1},
    {IDC_REGISTRATION_LEVEL_2, {272, 96, 302, 112}, kTextLevel2},
    {IDC_REGISTRATION_LEVEL_3, {327, 96, 357, 112}, kTextLevel3},
    {IDC_REGISTRATION_LEVEL_4, {371, 96, 401, 112}, kTextLevel4},
    {IDC_REGISTRATION_AUX_LABEL, {10, 123, 160, 143}, kTextAuxLabel},
    {IDC_REGISTRATION_AUX_LIST, {165, 120, 400, 220}, kNoText},
};

// Each slider is paired with its edit and the range both may take; StoreValue receives the edit's
// id, never the slider's.
constexpr SliderValue kValues[] = {
    {IDC_REGISTRATION_FEED_SLIDER, IDC_REGISTRATION_FEED_VALUE, kPaperFeedRange},
    {IDC_REGISTRATION_DRYING_SLIDER, IDC_REGISTRATION_DRYING_VALUE, kDryingTimeRange},
};

// Item data is the item's position in its array, so the cut list's second item has data 1 and
// shows text 30143.
constexpr int kCutTexts[] = {30140, 30143, 30141, 30142};
constexpr int kRollerTexts[] = {30150, 30151, 30152, 30153};
constexpr int kAuxTexts[] = {30160, 30161, 30162};
constexpr HandlingList kHandlingLists[] = {
    {IDC_REGISTRATION_CUT_LIST, kCutTexts}, {IDC_REGISTRATION_ROLLER_LIST, kRollerTexts}, {IDC_REGISTRATION_AUX_LIST, kAuxTexts}};

constexpr int kTextWait = 30000;
constexpr int kTextNoMedia = 30900;
constexpr int kTextUnreadable = 30901;
constexpr int kTextOverwrite = 30902;
constexpr int kTextRegistered = 30903;
constexpr int kTextNotRegistered = 30904;
constexpr int kTextPatternPrinted = 30905;
constexpr int kTextUnknownMedia = 30120;

// A platen gap g is item g - 1 of the platen list, so gaps 1 to 4 map to items 0 to 3 everywhere
// on this page.
constexpr int kGapTexts[] = {30131, 30132, 30133, 30134};

constexpr PaperSettingLayout kLayout = {
    .sequence = {.before = IDC_REGISTRATION_PLATEN_LIST, .beforeWhenDisabled = IDC_REGISTRATION_THICKNESS_PATTERN, .tabs = IDC_REGISTRATION_TABS, .after = IDC_REGISTRATION_SAVE},
    .tabArea = {40, 182, 560, 336},
    .valuesTab = {.templateId = IDD_REGISTRATION_FEED_TAB, .nameText = kTextFeedTab, .controls = kFeedControls},
    .handlingTab = {.templateId = IDD_REGISTRATION_HANDLING_TAB, .nameText = kTextHandlingTab, .controls = kHandlingControls},
    .values = kValues,
    .handlingLists = kHandlingLists,
    .levelSlider = IDC_REGISTRATION_LEVEL_SLIDER,
    .paper = {.ids = {IDC_REGISTRATION_MEDIA_LIST, IDC_REGISTRATION_THICKNESS, IDC_REGISTRATION_PLATEN_LIST}, .gapTexts = kGapTexts},
    .thicknessPattern = IDC_REGISTRATION_THICKNESS_PATTERN,
    .patternPrintedText = kTextPatternPrinted,
};

}  // namespace

// ---- the page

RegistrationPage::RegistrationPage(PageContext& context, const PageInfo& info)
    : PaperSettingPage(context, info, kLayout) {}

RegistrationPage::~RegistrationPage() = default;

std::span<const PageControl> RegistrationPage::Controls() const { return kControls; }

bool RegistrationPage::OnInit() {
    // The base must run first: it creates the feed tab, and UpdateButtons sets the state of that
    // tab's Detail button.
    PaperSettingPage::OnInit();
    UpdateButtons();  // nothing to act on before a slot shows
    return true;
}

int RegistrationPage::OnActivate() {
    // The media list and the slot names are read under one wait display. When the names cannot be
    // read, the page warns and returns 0, and the slot list stays as it was.
    SlotNamesWait wait(context_, kTextWait);
    const bool rebuilt = RenewMediaList(wait.Progress());
    if (!wait.ReadNames()) {
        Message(kTextUnreadable, MessageIcon::Warning);
        return 0;
    }
    FillSlotList();
    GetDialog().Select(IDC_REGISTRATION_SLOT_LIST, Papers().currentSlot);
    // SelectSlot may read the current slot's details from the printer, and it sets entry_ before
    // the default roller below is chosen.
    SelectSlot();
    // For an empty current slot: if the media list was just rebuilt, its choice is applied again,
    // so the entry takes that media and its thickness. The roller default then follows the
    // driver's quality class: 3 for class 1, otherwise 1.
    if (!Papers().IsRegistered(Papers().currentSlot) && entry_) {
        if (rebuilt) {
            SelectMedia();
            ThicknessRule();
        }
        DriverContext driver(context_.driverSettings, context_.printer);
        entry_->roller = driver.GetQualityClass() == 1 ? 3 : 1;
        // The roller value is selected as an index, because item i of a handling list holds value
        // i.
        if (Dialog* handling = HandlingTab()) handling->Select(IDC_REGISTRATION_ROLLER_LIST, entry_->roller);
    }
    wait.Finish();
    if (context_.IsReview()) {
        Message(kTextUnreadable, MessageIcon::Warning);
        Message(kTextNoMedia, MessageIcon::Warning);
        Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo);
        Review({{kTextRegistered, MessageIcon::Information},
                {kTextNotRegistered, MessageIcon::Warning},
                {kTextNoPictureChosen, MessageIcon::Warning},
                {kTextPictureNotFound, MessageIcon::Warning},
                {kTextPictureUnreadable, MessageIcon::Warning},
                {kTextPictureWrongSize, MessageIcon::Warning},
                {kTextSampleFailed, MessageIcon::Warning},
                {kTextPatternPrinted, MessageIcon::Information}});
    }
    return 1;
}

// Items read "#n name" with n counted from one and the zero-based slot as item data, so slot 0
// named "Matte  " shows "#1 Matte". names must hold at least kCustomSlotCount entries, and
// snprintf cuts off any text past 128 bytes.
void RegistrationPage::FillSlotList() {
    GetDialog().ResetItems(IDC_REGISTRATION_SLOT_LIST);
    const auto names = Papers().DisplayNames(context_.catalog);
    for (int slot = 0; slot < kCustomSlotCount; ++slot) {
        char text[128];
        std::snprintf(text, sizeof text, "#%d %s", slot + 1,
                      TrimTrailingBlanks(names[static_cast<std::size_t>(slot)]).c_str());
        GetDialog().AddItem(IDC_REGISTRATION_SLOT_LIST, text, slot);
    }
}

bool RegistrationPage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_REGISTRATION_SLOT_LIST:
            if (code == kComboSelectionChange) SelectSlot();
            return true;
        case IDC_REGISTRATION_PLATEN_LIST:
            // Platen item i is stored as gap i + 1. While no slot is shown the choice is not
            // stored.
            if (code == kComboSelectionChange && entry_)
                entry_->platenGap = GetDialog().Selection(IDC_REGISTRATION_PLATEN_LIST) + 1;
            return true;
        case IDC_REGISTRATION_SAVE: Save(); return true;
        case IDC_REGISTRATION_MEDIA_DETAIL:
            if (code == kButtonClicked && entry_)
                OpenSampleDialog<MediaTypeSampleDialog>(context_, Window(), *entry_);
            return true;
        default: return PaperSettingPage::OnCommand(id, code);
    }
}

bool RegistrationPage::OnTabCommand(int id, int code) {
    // The feed tab's Detail button belongs to this page alone; every other tab command goes to the
    // base's rules for the value edits and lists.
    if (id != IDC_REGISTRATION_FEED_DETAIL) return PaperSettingPage::OnTabCommand(id, code);
    if (code == kButtonClicked) PaperFeedDetail();
    return true;
}

// Values arrive already passed through the base's rules. The level slider's position is paperDraw
// negated, so position 2 stores paperDraw -2. While no slot is shown nothing is stored.
void RegistrationPage::StoreValue(int control, int value) {
    if (!entry_) return;
    switch (control) {
        case IDC_REGISTRATION_FEED_VALUE: entry_->paperFeed = value; break;
        case IDC_REGISTRATION_DRYING_VALUE: entry_->dryingTime = value; break;
        case IDC_REGISTRATION_CUT_LIST: entry_->paperCut = value; break;
        case IDC_REGISTRATION_ROLLER_LIST: entry_->roller = value; break;
        case IDC_REGISTRATION_AUX_LIST: entry_->auxMode = value; break;
        case IDC_REGISTRATION_LEVEL_SLIDER: entry_->paperDraw = -value; break;
        default: break;
    }
}

// Deletes the first media item whose data is 0 (the item SelectSlot adds for a media code the
// table lacks) and stops there.
void RegistrationPage::RemoveUnknownMediaItem() {
    const DimmedItemComboBox* media = MediaList();
    for (int i = 0; media && i < GetDialog().ItemCount(IDC_REGISTRATION_MEDIA_LIST); ++i) {
        if (media->ValueOf(i) == 0) {
            GetDialog().DeleteItem(IDC_REGISTRATION_MEDIA_LIST, i);
            return;
        }
    }
}

void RegistrationPage::SelectSlot() {
    const MediaTable& table = *context_.media;
    // previous is copied before the new slot is read, because an empty slot takes over its
    // settings below.
    const CustomPaperEntry previous = Papers().Entry(-1);
    const int slot = GetDialog().Selection(IDC_REGISTRATION_SLOT_LIST);
    // An out-of-range selection, e.g. -1 when nothing is chosen, leaves the page unchanged.
    if (slot < 0 || slot >= kCustomSlotCount) return;
    const int before = Papers().currentSlot;
    const bool registered = Papers().IsRegistered(slot) != 0;
    if (registered) {
        // A registered slot's details are read from the printer under a wait cursor. The channel
        // lives only for this read.
        const std::int32_t read = [&] {
            const WaitCursor busy(context_.platform.desktop);
            CommandChannel channel(context_.Link());
            return Papers().ReadSlotDetails(channel, context_.printer.printer, slot);
        }();
        if (read < 0) {
            // The screen still shows the slot shown before: it stays the chosen one, so that
            // Save, the Detail buttons and the destination dialog act on what is shown.
            Papers().currentSlot = shownSlot_ >= 0 ? shownSlot_ : before;
            GetDialog().Select(IDC_REGISTRATION_SLOT_LIST, shownSlot_);
            UpdateButtons();
            Message(kTextUnreadable, MessageIcon::Warning);
            return;
        }
    }
    // From here on the new slot is shown. mediaKey is worked out again from the stored media code,
    // so that it matches the current media table.
    Papers().currentSlot = slot;
    shownSlot_ = slot;
    entry_ = &Papers().Entry(slot);
    entry_->mediaKey = table.KeyOfMediaCode(entry_->mediaCode);
    // Any item added for an unknown media type while the earlier slot was shown is removed before
    // the new slot's media type is looked up.
    RemoveUnknownMediaItem();
    if (registered) {
        int found = -1;
        const DimmedItemComboBox* media = MediaList();
        for (int i = 0; media && i < GetDialog().ItemCount(IDC_REGISTRATION_MEDIA_LIST) && found < 0; ++i)
            if (media->ValueOf(i) == entry_->mediaKey) found = i;
        // A media key missing from the list gets an item with data 0 and the unknown-media text,
        // so the list still shows a choice.
        if (found < 0) found = GetDialog().AddItem(IDC_REGISTRATION_MEDIA_LIST, context_.catalog.GetText(kTextUnknownMedia), 0);
        GetDialog().Select(IDC_REGISTRATION_MEDIA_LIST, found);
        // slotLoad_ makes ThicknessRule pass loading = true while the printer's thickness is
        // applied. It is cleared straight afterwards, so later edits by the operator take the
        // normal path.
        slotLoad_ = true;
        SetTextQuietly(GetDialog(), IDC_REGISTRATION_THICKNESS, std::to_string(entry_->thickness));
        ThicknessRule();
        slotLoad_ = false;
        // A gap outside the list stays as the printer holds it, shown as no item.
        if (kPlatenGapRange.Holds(entry_->platenGap)) {
            GetDialog().Select(IDC_REGISTRATION_PLATEN_LIST, entry_->platenGap - 1);
            // Reading the selection back keeps platenGap equal to what the list shows, e.g. gap 3
            // selects item 2 and stores 3 again.
            entry_->platenGap = GetDialog().Selection(IDC_REGISTRATION_PLATEN_LIST) + 1;
        }
        FillTabs();
    } else {
        // Empty slot: the media list keeps its choice, or takes item 0 when nothing is chosen. The
        // entry inherits the previous eight settings, and ReadControls then overwrites them with
        // whatever the controls hold.
        if (GetDialog().Selection(IDC_REGISTRATION_MEDIA_LIST) < 0) GetDialog().Select(IDC_REGISTRATION_MEDIA_LIST, 0);
        entry_->auxMode = previous.auxMode;
        entry_->paperFeed = previous.paperFeed;
        entry_->dryingTime = previous.dryingTime;
        entry_->thickness = previous.thickness;
        entry_->paperDraw = previous.paperDraw;
        entry_->paperCut = previous.paperCut;
        entry_->platenGap = previous.platenGap;
        entry_->roller = previous.roller;
        ReadControls();
    }
    UpdateButtons();
}

void RegistrationPage::UpdateButtons() {
    // Save and the media Detail button need only a shown slot. The feed Detail button also needs a
    // usable media type, and it is skipped while the feed tab does not exist.
    GetDialog().EnableControl(IDC_REGISTRATION_SAVE, entry_ != nullptr);
    GetDialog().EnableControl(IDC_REGISTRATION_MEDIA_DETAIL, entry_ != nullptr);
    if (Dialog* feed = FeedTab()) feed->EnableControl(IDC_REGISTRATION_FEED_DETAIL, entry_ && SelectedMediaUsable());
}

void RegistrationPage::PaperFeedDetail() {
    if (!entry_) return;
    // No media type chosen, or the stand-in for one the table lacks: no sample to print.
    if (SelectedMediaKey() == 0) {
        Message(kTextNoMedia, MessageIcon::Warning);
        return;
    }
    // The dialog works on the entry as it stands, including edits that are not yet registered.
    OpenSampleDialog<PaperFeedSampleDialog>(context_, Window(), *entry_);
}

void RegistrationPage::FillTabs() {
    // The level slider gets -paperDraw, the reverse of StoreValue's mapping, so paperDraw -3 shows
    // position 3. ShowValue then stores what each control holds, so out-of-range values come back
    // normalised.
    const std::pair<int, int> values[] = {
        {IDC_REGISTRATION_FEED_VALUE, entry_->paperFeed}, {IDC_REGISTRATION_DRYING_VALUE, entry_->dryingTime},
        {IDC_REGISTRATION_CUT_LIST, entry_->paperCut},    {IDC_REGISTRATION_ROLLER_LIST, entry_->roller},
        {IDC_REGISTRATION_AUX_LIST, entry_->auxMode},     {IDC_REGISTRATION_LEVEL_SLIDER, -entry_->paperDraw},
    };
    for (const auto& [control, value] : values) ShowValue(control, value);
}

void RegistrationPage::ReadControls() {
    // entry_ is dereferenced without a check, so this may run only after SelectSlot has set it.
    CustomPaperEntry& entry = *entry_;
    const int key = SelectedMediaKey();
    entry.mediaKey = key;
    entry.mediaCode = context_.media->MediaCodeOf(key, -1);
    // atoi gives 0 for any text that does not start with a number.
    entry.thickness = std::atoi(GetDialog().GetText(IDC_REGISTRATION_THICKNESS).c_str());  // 0 when empty
    // With no platen item chosen, the inherited gap is kept.
    if (const int gap = GetDialog().Selection(IDC_REGISTRATION_PLATEN_LIST); gap >= 0) entry.platenGap = gap + 1;
    // The tab values are read only while the feed tab exists; otherwise the inherited values stay.
    if (Dialog* feed = FeedTab()) {
        entry.dryingTime = std::atoi(feed->GetText(IDC_REGISTRATION_DRYING_VALUE).c_str());
        entry.paperFeed = std::atoi(feed->GetText(IDC_REGISTRATION_FEED_VALUE).c_str());
    }
    ReadHandlingTab();
}

void RegistrationPage::SelectMedia() {
    const int item = GetDialog().Selection(IDC_REGISTRATION_MEDIA_LIST);
    if (item < 0 || !entry_) {
        UpdateButtons();
        return;
    }
    // Key 0 (no real media type) is stored as is and leaves the thickness alone. A real key
    // removes any unknown-media item and loads that media type's thickness through the thickness
    // rule.
    const int key = MediaList()->ValueOf(item);
    entry_->mediaKey = key;
    entry_->mediaCode = context_.media->MediaCodeOf(key, -1);
    if (key != 0) {
        RemoveUnknownMediaItem();
        TakeMediaThickness(key);
    }
    UpdateButtons();
}

void RegistrationPage::ThicknessRule() {
    // The wanted platen position is the entry's gap minus one, so gap 2 asks for item 1; with no
    // entry it is 0. A thickness is stored only when the edit is not empty, and the gap then
    // follows whichever platen item the rule left chosen.
    const std::optional<int> thickness = ApplyThickness(slotLoad_, entry_ ? entry_->platenGap - 1 : 0);
    if (thickness && entry_) {
        entry_->thickness = *thickness;
        if (const int gap = GetDialog().Selection(IDC_REGISTRATION_PLATEN_LIST); gap >= 0) entry_->platenGap = gap + 1;
    }
}

void RegistrationPage::Save() {
    if (!entry_) return;
    DestinationDialog destination(context_, *entry_);
    // Registration itself happens inside the dialog. Any result other than OK leaves the page as
    // it is.
    if (context_.platform.desktop.RunModal(destination, Window()) != kIdOk) return;
    const std::int32_t read = [&] {
        const WaitCursor busy(context_.platform.desktop);
        CommandChannel channel(context_.Link());
        return Papers().ReadSlotName(channel, context_.printer.printer, destination.ChosenSlot());
    }();
    // Only a positive read of the chosen slot's name refills the slot list. The current slot is
    // then selected again, because the refill cleared the list.
    if (read > 0) {
        FillSlotList();
        GetDialog().Select(IDC_REGISTRATION_SLOT_LIST, Papers().currentSlot);
    }
}

// Only the media list gets a custom item height; 0 is returned for every other id.
int RegistrationPage::OnMeasureItem(int id) { return id == IDC_REGISTRATION_MEDIA_LIST ? DimmedItemComboBox::kItemHeight : 0; }

// ---- destination dialog

int DestinationDialog::TemplateId() const { return IDD_DESTINATION; }
int DestinationDialog::CaptionText() const { return 30600; }

std::span<const PageControl> DestinationDialog::Controls() const {
    static constexpr PageControl kControls[] = {
        {IDC_DESTINATION_SLOT_LABEL, {}, kTextDestinationSlotLabel}, {IDC_DESTINATION_NAME_LABEL, {}, kTextDestinationNameLabel}, {kIdOk, {}, kTextDestinationOk}, {kIdCancel, {}, kTextDestinationCancel}};
    return kControls;
}

bool DestinationDialog::OnInit() {
    if (!ModalDialog::OnInit()) return false;
    Dialog& dialog = GetDialog();
    // Slot items read "#1" to "#n" and carry the zero-based slot as data, so Selection returns a
    // slot index directly.
    for (int slot = 1; slot <= kCustomSlotCount; ++slot) {
        char text[16];
        std::snprintf(text, sizeof text, "#%d", slot);
        dialog.AddItem(IDC_DESTINATION_SLOT, text, slot - 1);
    }
    dialog.Select(IDC_DESTINATION_SLOT, context_.papers->currentSlot);
    // The name edit is capped at kSlotNameBytes. SlotRule then puts in a registered slot's name
    // and sets the state of OK.
    dialog.LimitText(IDC_DESTINATION_NAME, static_cast<int>(kSlotNameBytes));
    SlotRule();
    return true;
}

bool DestinationDialog::OnCommand(int id, int code) {
    switch (id) {
        case IDC_DESTINATION_SLOT:
            if (code == kComboSelectionChange) SlotRule();
            return true;
        case IDC_DESTINATION_NAME:
            if (code == kEditChange) NameRule();
            return true;
        case kIdOk: Register(); return true;
        default: return ModalDialog::OnCommand(id, code);
    }
}

void DestinationDialog::SlotRule() {
    const int slot = GetDialog().Selection(IDC_DESTINATION_SLOT);
    // Choosing a registered slot replaces the typed name with its stored name, trailing blanks
    // trimmed. Choosing an empty slot keeps whatever was typed.
    if (slot >= 0 && context_.papers->IsRegistered(slot))
        GetDialog().SetText(IDC_DESTINATION_NAME, TrimTrailingBlanks(context_.papers->DisplayName(slot, context_.catalog)));
    NameRule();
}

void DestinationDialog::NameRule() {
    // OK needs a name with something other than blanks; "   " trims to empty and disables it.
    GetDialog().EnableControl(kIdOk, !TrimTrailingBlanks(GetDialog().GetText(IDC_DESTINATION_NAME)).empty());
}

void DestinationDialog::Register() {
    // The order is: readiness, then slot, then the overwrite question, then Register. Every early
    // return leaves the dialog open.
    const std::string& printer = context_.printer.printer;
    if (!context_.IsReview()) {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        // A busy or silent printer gets nothing: a half-taken registration is worse than none.
        if (channel.WaitReady(printer, true, Window()) != Readiness::Ready) {
            Message(kTextPrinterNotReady, MessageIcon::Warning);
            return;
        }
    }
    const int slot = GetDialog().Selection(IDC_DESTINATION_SLOT);
    if (slot < 0) return;
    // chosenSlot_ is set before the overwrite question. Save reads it only after the dialog ends
    // with OK.
    chosenSlot_ = slot;
    CustomPaperSet& papers = *context_.papers;
    if (papers.IsRegistered(slot) &&
        Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo) != kAnswerYes)
        return;
    // A nonzero result from Register is a failure: a warning, and the dialog stays open for
    // another try.
    if (papers.Register(context_.platform, printer, slot, GetDialog().GetText(IDC_DESTINATION_NAME), entry_) != 0) {
        Message(kTextNotRegistered, MessageIcon::Warning);
        return;
    }
    Message(kTextRegistered, MessageIcon::Information);
    GetDialog().End(kIdOk);
}

}  // namespace trelwick
