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

constexpr PageControl kControls[] = {
    {IDC_REGISTRATION_NAME_LABEL, {20, 15, 190, 35}, 30002},
    {IDC_REGISTRATION_SLOT_LIST, {195, 12, 495, 232}, -1},
    {IDC_REGISTRATION_FRAME_TOP, {20, 46, 580, 48}, -1},
    {IDC_REGISTRATION_FRAME_BOTTOM, {20, 348, 580, 350}, -1},
    {IDC_REGISTRATION_FRAME_LEFT, {20, 46, 22, 350}, -1},
    {IDC_REGISTRATION_FRAME_RIGHT, {578, 46, 580, 350}, -1},
    {IDC_REGISTRATION_MEDIA_LABEL, {36, 61, 196, 81}, 30003},
    {IDC_REGISTRATION_MEDIA_LIST, {200, 58, 440, 258}, -1},
    {IDC_REGISTRATION_MEDIA_DETAIL, {450, 57, 564, 81}, 30101},
    {IDC_REGISTRATION_THICKNESS_LABEL, {36, 93, 196, 113}, 30004},
    {IDC_REGISTRATION_THICKNESS, {200, 90, 250, 112}, -1},
    {IDC_REGISTRATION_THICKNESS_UNIT, {256, 93, 370, 113}, 30005},
    {IDC_REGISTRATION_THICKNESS_PATTERN, {380, 89, 564, 113}, 30102},
    {IDC_REGISTRATION_PLATEN_LABEL, {36, 125, 196, 145}, 30006},
    {IDC_REGISTRATION_PLATEN_LIST, {200, 122, 440, 252}, -1},
    {IDC_REGISTRATION_TABS, {36, 156, 564, 340}, -1},
    {IDC_REGISTRATION_SAVE, {475, 360, 588, 382}, 30104},
    HelpButton(kPageHeight, 30100),
};

constexpr PageControl kFeedControls[] = {
    {IDC_REGISTRATION_FEED_LABEL, {10, 6, 330, 24}, 30009},
    {IDC_REGISTRATION_FEED_SLIDER, {10, 26, 330, 52}, -1},
    {IDC_REGISTRATION_FEED_VALUE, {340, 28, 400, 50}, -1},
    {IDC_REGISTRATION_FEED_DETAIL, {410, 27, 510, 51}, 30103},
    {IDC_REGISTRATION_FEED_LOW, {12, 54, 62, 70}, 30010},
    {IDC_REGISTRATION_FEED_HIGH, {278, 54, 328, 70}, 30011},
    {IDC_REGISTRATION_FEED_UNIT, {340, 54, 500, 70}, 30012},
    {IDC_REGISTRATION_DRYING_LABEL, {10, 78, 330, 96}, 30013},
    {IDC_REGISTRATION_DRYING_SLIDER, {10, 98, 330, 124}, -1},
    {IDC_REGISTRATION_DRYING_VALUE, {340, 100, 400, 122}, -1},
    {IDC_REGISTRATION_DRYING_LOW, {12, 126, 62, 142}, 30014},
    {IDC_REGISTRATION_DRYING_HIGH, {278, 126, 328, 142}, 30015},
    {IDC_REGISTRATION_DRYING_UNIT, {340, 126, 500, 142}, 30016},
};

constexpr PageControl kHandlingControls[] = {
    {IDC_REGISTRATION_CUT_LABEL, {10, 9, 160, 29}, 30017},
    {IDC_REGISTRATION_CUT_LIST, {165, 6, 400, 150}, -1},
    {IDC_REGISTRATION_ROLLER_LABEL, {10, 39, 160, 59}, 30018},
    {IDC_REGISTRATION_ROLLER_LIST, {165, 36, 400, 180}, -1},
    {IDC_REGISTRATION_LEVEL_LABEL, {10, 72, 160, 92}, 30019},
    {IDC_REGISTRATION_LEVEL_SLIDER, {165, 68, 405, 94}, -1},
    {IDC_REGISTRATION_LEVEL_0, {147, 96, 207, 112}, 30020},
    {IDC_REGISTRATION_LEVEL_1, {217, 96, 247, 112}, 30021},
    {IDC_REGISTRATION_LEVEL_2, {272, 96, 302, 112}, 30022},
    {IDC_REGISTRATION_LEVEL_3, {327, 96, 357, 112}, 30023},
    {IDC_REGISTRATION_LEVEL_4, {371, 96, 401, 112}, 30024},
    {IDC_REGISTRATION_AUX_LABEL, {10, 123, 160, 143}, 30025},
    {IDC_REGISTRATION_AUX_LIST, {165, 120, 400, 220}, -1},
};

constexpr SliderValue kValues[] = {
    {IDC_REGISTRATION_FEED_SLIDER, IDC_REGISTRATION_FEED_VALUE, kPaperFeedRange},
    {IDC_REGISTRATION_DRYING_SLIDER, IDC_REGISTRATION_DRYING_VALUE, kDryingTimeRange},
};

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

constexpr PaperSettingLayout kLayout = {
    {IDC_REGISTRATION_PLATEN_LIST, IDC_REGISTRATION_THICKNESS_PATTERN, IDC_REGISTRATION_TABS, IDC_REGISTRATION_SAVE},
    {40, 182, 560, 336},
    {IDD_REGISTRATION_FEED_TAB, 30007, kFeedControls},
    {IDD_REGISTRATION_HANDLING_TAB, 30008, kHandlingControls},
    kValues,
    kHandlingLists,
    IDC_REGISTRATION_LEVEL_SLIDER,
    IDC_REGISTRATION_MEDIA_LIST,
    {IDC_REGISTRATION_THICKNESS, IDC_REGISTRATION_PLATEN_LIST, 30131},
    IDC_REGISTRATION_THICKNESS_PATTERN,
    kTextPatternPrinted,
};

}  // namespace

bool RegistrationPage::firstPlatenDefault_ = true;

// ---- the page

RegistrationPage::RegistrationPage(PageContext& context, const PageInfo& info)
    : PaperSettingPage(context, info, kLayout, firstPlatenDefault_) {}

RegistrationPage::~RegistrationPage() = default;

std::span<const PageControl> RegistrationPage::Controls() const { return kControls; }

void RegistrationPage::OnSettingPageInit() {
    UpdateButtons();  // nothing to act on before a slot shows
}

int RegistrationPage::OnActivate() {
    SlotNamesWait wait(context_, kTextWait);
    const bool rebuilt = RenewMediaList(wait.Progress());
    if (!wait.ReadNames()) {
        Message(kTextUnreadable, MessageIcon::Warning);
        return 0;
    }
    FillSlotList();
    dialog_->Select(IDC_REGISTRATION_SLOT_LIST, Papers().currentSlot);
    SelectSlot();
    if (!Papers().IsRegistered(Papers().currentSlot) && entry_) {
        if (rebuilt) {
            SelectMedia();
            ThicknessRule();
        }
        DriverContext driver(context_.driverSettings, context_.printer);
        entry_->roller = driver.GetQualityClass() == 1 ? 3 : 1;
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

void RegistrationPage::FillSlotList() {
    dialog_->ResetItems(IDC_REGISTRATION_SLOT_LIST);
    const auto names = Papers().DisplayNames(context_.catalog);
    for (int slot = 0; slot < kCustomSlotCount; ++slot) {
        char text[128];
        std::snprintf(text, sizeof text, "#%d %s", slot + 1,
                      TrimTrailingBlanks(names[static_cast<std::size_t>(slot)]).c_str());
        dialog_->AddItem(IDC_REGISTRATION_SLOT_LIST, text, slot);
    }
}

bool RegistrationPage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_REGISTRATION_SLOT_LIST:
            if (code == kComboSelectionChange) SelectSlot();
            return true;
        case IDC_REGISTRATION_PLATEN_LIST:
            if (code == kComboSelectionChange && entry_)
                entry_->platenGap = dialog_->Selection(IDC_REGISTRATION_PLATEN_LIST) + 1;
            return true;
        case IDC_REGISTRATION_SAVE: Save(); return true;
        case IDC_REGISTRATION_MEDIA_DETAIL:
            if (code == kButtonClicked && entry_)
                OpenSampleDialog<MediaTypeSampleDialog>(context_, dialog_->Window(), *entry_);
            return true;
        default: return PaperSettingPage::OnCommand(id, code);
    }
}

bool RegistrationPage::OnOwnTabCommand(int id, int code) {
    if (id != IDC_REGISTRATION_FEED_DETAIL) return false;
    if (code == kButtonClicked) PaperFeedDetail();
    return true;
}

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

void RegistrationPage::RemoveUnknownMediaItem() {
    const DimmedItemComboBox* media = MediaList();
    for (int i = 0; media && i < dialog_->ItemCount(IDC_REGISTRATION_MEDIA_LIST); ++i) {
        if (media->ValueOf(i) == 0) {
            dialog_->DeleteItem(IDC_REGISTRATION_MEDIA_LIST, i);
            return;
        }
    }
}

void RegistrationPage::SelectSlot() {
    const MediaTable& table = *context_.media;
    const CustomPaperEntry previous = Papers().Entry(-1);
    const int slot = dialog_->Selection(IDC_REGISTRATION_SLOT_LIST);
    if (slot < 0 || slot >= kCustomSlotCount) return;
    const int before = Papers().currentSlot;
    const bool registered = Papers().IsRegistered(slot) != 0;
    if (registered) {
        const std::int32_t read = [&] {
            const WaitCursor busy(context_.platform.desktop);
            CommandChannel channel(context_.Link());
            return Papers().ReadSlotDetails(channel, context_.printer.printer, slot);
        }();
        if (read < 0) {
            // The screen still shows the slot shown before: it stays the chosen one, so that
            // Save, the Detail buttons and the destination dialog act on what is shown.
            Papers().currentSlot = shownSlot_ >= 0 ? shownSlot_ : before;
            dialog_->Select(IDC_REGISTRATION_SLOT_LIST, shownSlot_);
            UpdateButtons();
            Message(kTextUnreadable, MessageIcon::Warning);
            return;
        }
    }
    Papers().currentSlot = slot;
    shownSlot_ = slot;
    entry_ = &Papers().Entry(slot);
    entry_->mediaKey = table.KeyOfMediaCode(entry_->mediaCode);
    RemoveUnknownMediaItem();
    if (registered) {
        int found = -1;
        const DimmedItemComboBox* media = MediaList();
        for (int i = 0; media && i < dialog_->ItemCount(IDC_REGISTRATION_MEDIA_LIST) && found < 0; ++i)
            if (media->ValueOf(i) == entry_->mediaKey) found = i;
        if (found < 0) found = dialog_->AddItem(IDC_REGISTRATION_MEDIA_LIST, context_.catalog.GetText(kTextUnknownMedia), 0);
        dialog_->Select(IDC_REGISTRATION_MEDIA_LIST, found);
        slotLoad_ = true;
        SetTextQuietly(*dialog_, IDC_REGISTRATION_THICKNESS, std::to_string(entry_->thickness));
        ThicknessRule();
        slotLoad_ = false;
        // A gap outside the list stays as the printer holds it, shown as no item.
        if (kPlatenGapRange.Holds(entry_->platenGap)) {
            dialog_->Select(IDC_REGISTRATION_PLATEN_LIST, entry_->platenGap - 1);
            entry_->platenGap = dialog_->Selection(IDC_REGISTRATION_PLATEN_LIST) + 1;
        }
        FillTabs();
    } else {
        if (dialog_->Selection(IDC_REGISTRATION_MEDIA_LIST) < 0) dialog_->Select(IDC_REGISTRATION_MEDIA_LIST, 0);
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
    dialog_->EnableControl(IDC_REGISTRATION_SAVE, entry_ != nullptr);
    dialog_->EnableControl(IDC_REGISTRATION_MEDIA_DETAIL, entry_ != nullptr);
    if (Dialog* feed = FeedTab()) feed->EnableControl(IDC_REGISTRATION_FEED_DETAIL, entry_ && SelectedMediaUsable());
}

void RegistrationPage::PaperFeedDetail() {
    if (!entry_) return;
    // No media type chosen, or the stand-in for one the table lacks: no sample to print.
    if (SelectedMediaKey() == 0) {
        Message(kTextNoMedia, MessageIcon::Warning);
        return;
    }
    OpenSampleDialog<PaperFeedSampleDialog>(context_, dialog_->Window(), *entry_);
}

void RegistrationPage::FillTabs() {
    const std::pair<int, int> values[] = {
        {IDC_REGISTRATION_FEED_VALUE, entry_->paperFeed}, {IDC_REGISTRATION_DRYING_VALUE, entry_->dryingTime},
        {IDC_REGISTRATION_CUT_LIST, entry_->paperCut},    {IDC_REGISTRATION_ROLLER_LIST, entry_->roller},
        {IDC_REGISTRATION_AUX_LIST, entry_->auxMode},     {IDC_REGISTRATION_LEVEL_SLIDER, -entry_->paperDraw},
    };
    for (const auto& [control, value] : values) ShowValue(control, value);
}

void RegistrationPage::ReadControls() {
    CustomPaperEntry& entry = *entry_;
    const int key = SelectedMediaKey();
    entry.mediaKey = key;
    entry.mediaCode = context_.media->MediaCodeOf(key, -1);
    entry.thickness = std::atoi(dialog_->GetText(IDC_REGISTRATION_THICKNESS).c_str());  // 0 when empty
    if (const int gap = dialog_->Selection(IDC_REGISTRATION_PLATEN_LIST); gap >= 0) entry.platenGap = gap + 1;
    if (Dialog* feed = FeedTab()) {
        entry.dryingTime = std::atoi(feed->GetText(IDC_REGISTRATION_DRYING_VALUE).c_str());
        entry.paperFeed = std::atoi(feed->GetText(IDC_REGISTRATION_FEED_VALUE).c_str());
    }
    ReadHandlingTab();
}

void RegistrationPage::SelectMedia() {
    const int item = dialog_->Selection(IDC_REGISTRATION_MEDIA_LIST);
    if (item < 0 || !entry_) {
        UpdateButtons();
        return;
    }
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
    const std::optional<int> thickness = ApplyThickness(slotLoad_, entry_ ? entry_->platenGap - 1 : 0);
    if (thickness && entry_) {
        entry_->thickness = *thickness;
        if (const int gap = dialog_->Selection(IDC_REGISTRATION_PLATEN_LIST); gap >= 0) entry_->platenGap = gap + 1;
    }
}

void RegistrationPage::Save() {
    if (!entry_) return;
    DestinationDialog destination(context_, *entry_);
    if (context_.platform.desktop.RunModal(destination, dialog_->Window()) != kIdOk) return;
    const std::int32_t read = [&] {
        const WaitCursor busy(context_.platform.desktop);
        CommandChannel channel(context_.Link());
        return Papers().ReadSlotName(channel, context_.printer.printer, destination.ChosenSlot());
    }();
    if (read > 0) {
        FillSlotList();
        dialog_->Select(IDC_REGISTRATION_SLOT_LIST, Papers().currentSlot);
    }
}

int RegistrationPage::OnMeasureItem(int id) { return id == IDC_REGISTRATION_MEDIA_LIST ? DimmedItemComboBox::kItemHeight : 0; }

// ---- destination dialog

int DestinationDialog::TemplateId() const { return IDD_DESTINATION; }
int DestinationDialog::CaptionText() const { return 30600; }

std::span<const PageControl> DestinationDialog::Controls() const {
    static constexpr PageControl kControls[] = {
        {IDC_DEST_SLOT_LABEL, {}, 30601}, {IDC_DEST_NAME_LABEL, {}, 30602}, {kIdOk, {}, 30650}, {kIdCancel, {}, 30651}};
    return kControls;
}

bool DestinationDialog::OnDialogInit() {
    Dialog& dialog = *dialog_;
    for (int slot = 1; slot <= kCustomSlotCount; ++slot) {
        char text[16];
        std::snprintf(text, sizeof text, "#%d", slot);
        dialog.AddItem(IDC_DEST_SLOT, text, slot - 1);
    }
    dialog.Select(IDC_DEST_SLOT, context_.papers->currentSlot);
    dialog.LimitText(IDC_DEST_NAME, static_cast<int>(kSlotNameBytes));
    SlotRule();
    return true;
}

bool DestinationDialog::OnCommand(int id, int code) {
    switch (id) {
        case IDC_DEST_SLOT:
            if (code == kComboSelectionChange) SlotRule();
            return true;
        case IDC_DEST_NAME:
            if (code == kEditChange) NameRule();
            return true;
        case kIdOk: Register(); return true;
        default: return ModalDialog::OnCommand(id, code);
    }
}

void DestinationDialog::SlotRule() {
    const int slot = dialog_->Selection(IDC_DEST_SLOT);
    if (slot >= 0 && context_.papers->IsRegistered(slot))
        dialog_->SetText(IDC_DEST_NAME, TrimTrailingBlanks(context_.papers->DisplayName(slot, context_.catalog)));
    NameRule();
}

void DestinationDialog::NameRule() {
    dialog_->EnableControl(kIdOk, !TrimTrailingBlanks(dialog_->GetText(IDC_DEST_NAME)).empty());
}

void DestinationDialog::Register() {
    const std::string& printer = context_.printer.printer;
    if (!context_.IsReview()) {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        // A busy or silent printer gets nothing: a half-taken registration is worse than none.
        if (channel.WaitReady(printer, true, dialog_->Window()) != Readiness::Ready) {
            Message(kTextPrinterNotReady, MessageIcon::Warning);
            return;
        }
    }
    const int slot = dialog_->Selection(IDC_DEST_SLOT);
    if (slot < 0) return;
    chosenSlot_ = slot;
    CustomPaperSet& papers = *context_.papers;
    if (papers.IsRegistered(slot) &&
        Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo) != kAnswerYes)
        return;
    if (papers.Register(context_.platform, printer, slot, dialog_->GetText(IDC_DEST_NAME), entry_) != 0) {
        Message(kTextNotRegistered, MessageIcon::Warning);
        return;
    }
    Message(kTextRegistered, MessageIcon::Information);
    dialog_->End(kIdOk);
}

}  // namespace trelwick
