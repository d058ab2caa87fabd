#include "custompaper/RegistrationPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Report.h"
#include "base/MultiByte.h"
#include "base/TextCatalog.h"
#include "custompaper/MediaTypeSampleDialog.h"
#include "custompaper/PaperFeedSampleDialog.h"
#include "custompaper/SlotNamesWait.h"
#include "driver/DriverContext.h"
#include "link/CommandChannel.h"
#include "paper/MediaTable.h"
#include "resources/DestinationDialogIds.h"
#include "resources/RegistrationPageIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

constexpr TabSequence kTabSequence{IDC_REG_PLATEN_LIST, IDC_REG_THICKNESS_PATTERN, IDC_REG_TABS, IDC_REG_SAVE};

constexpr PageControl kControls[] = {
    {IDC_REG_NAME_LABEL, {20, 15, 190, 35}, 30002},
    {IDC_REG_SLOT_LIST, {195, 12, 495, 232}, -1},
    {IDC_REG_FRAME_TOP, {20, 46, 580, 48}, -1},
    {IDC_REG_FRAME_BOTTOM, {20, 348, 580, 350}, -1},
    {IDC_REG_FRAME_LEFT, {20, 46, 22, 350}, -1},
    {IDC_REG_FRAME_RIGHT, {578, 46, 580, 350}, -1},
    {IDC_REG_MEDIA_LABEL, {36, 61, 196, 81}, 30003},
    {IDC_REG_MEDIA_LIST, {200, 58, 440, 258}, -1},
    {IDC_REG_MEDIA_DETAIL, {450, 57, 564, 81}, 30101},
    {IDC_REG_THICKNESS_LABEL, {36, 93, 196, 113}, 30004},
    {IDC_REG_THICKNESS, {200, 90, 250, 112}, -1},
    {IDC_REG_THICKNESS_UNIT, {256, 93, 370, 113}, 30005},
    {IDC_REG_THICKNESS_PATTERN, {380, 89, 564, 113}, 30102},
    {IDC_REG_PLATEN_LABEL, {36, 125, 196, 145}, 30006},
    {IDC_REG_PLATEN_LIST, {200, 122, 440, 252}, -1},
    {IDC_REG_TABS, {36, 156, 564, 340}, -1},
    {IDC_REG_SAVE, {475, 360, 588, 382}, 30104},
    HelpButton(kPageHeight, 30100),
};

// The tab pages' area inside the tab control, below its tabs.
constexpr Rect kTabArea = {40, 182, 560, 336};

constexpr PageControl kFeedControls[] = {
    {IDC_FEED_LABEL, {10, 6, 330, 24}, 30009},
    {IDC_FEED_SLIDER, {10, 26, 330, 52}, -1},
    {IDC_FEED_VALUE, {340, 28, 400, 50}, -1},
    {IDC_FEED_DETAIL, {410, 27, 510, 51}, 30103},
    {IDC_FEED_LOW, {12, 54, 62, 70}, 30010},
    {IDC_FEED_HIGH, {278, 54, 328, 70}, 30011},
    {IDC_FEED_UNIT, {340, 54, 500, 70}, 30012},
    {IDC_DRYING_LABEL, {10, 78, 330, 96}, 30013},
    {IDC_DRYING_SLIDER, {10, 98, 330, 124}, -1},
    {IDC_DRYING_VALUE, {340, 100, 400, 122}, -1},
    {IDC_DRYING_LOW, {12, 126, 62, 142}, 30014},
    {IDC_DRYING_HIGH, {278, 126, 328, 142}, 30015},
    {IDC_DRYING_UNIT, {340, 126, 500, 142}, 30016},
};

constexpr PageControl kHandlingControls[] = {
    {IDC_CUT_LABEL, {10, 9, 160, 29}, 30017},
    {IDC_CUT_LIST, {165, 6, 400, 150}, -1},
    {IDC_ROLLER_LABEL, {10, 39, 160, 59}, 30018},
    {IDC_ROLLER_LIST, {165, 36, 400, 180}, -1},
    {IDC_LEVEL_LABEL, {10, 72, 160, 92}, 30019},
    {IDC_LEVEL_SLIDER, {165, 68, 405, 94}, -1},
    {IDC_LEVEL_0, {147, 96, 207, 112}, 30020},
    {IDC_LEVEL_1, {217, 96, 247, 112}, 30021},
    {IDC_LEVEL_2, {272, 96, 302, 112}, 30022},
    {IDC_LEVEL_3, {327, 96, 357, 112}, 30023},
    {IDC_LEVEL_4, {371, 96, 401, 112}, 30024},
    {IDC_AUX_LABEL, {10, 123, 160, 143}, 30025},
    {IDC_AUX_LIST, {165, 120, 400, 220}, -1},
};

constexpr int kTextWait = 30000;
constexpr int kTextTabFeed = 30007;
constexpr int kTextTabHandling = 30008;
constexpr int kTextNoMedia = 30900;
constexpr int kTextUnreadable = 30901;
constexpr int kTextOverwrite = 30902;
constexpr int kTextRegistered = 30903;
constexpr int kTextNotRegistered = 30904;
constexpr int kTextPatternPrinted = 30905;
constexpr int kTextUnknownMedia = 30120;


}  // namespace

bool RegistrationPage::firstPlatenDefault_ = true;

// ---- the page

RegistrationPage::RegistrationPage(PageContext& context, const PageInfo& info)
    : FunctionPage(context, info),
      feedTab_(*this, IDD_PAPER_FEED_TAB, kFeedControls),
      handlingTab_(*this, IDD_PAPER_HANDLING_TAB, kHandlingControls) {}

RegistrationPage::~RegistrationPage() = default;

std::span<const PageControl> RegistrationPage::Controls() const { return kControls; }

void RegistrationPage::OnPageInit() {
    media_.emplace(*dialog_, IDC_REG_MEDIA_LIST);
    const TextCatalog& catalog = context_.catalog;
    dialog_->AddItem(IDC_REG_TABS, catalog.GetText(kTextTabFeed), 0);
    dialog_->AddItem(IDC_REG_TABS, catalog.GetText(kTextTabHandling), 1);
    dialog_->Select(IDC_REG_TABS, 0);
    Desktop& desktop = context_.platform.desktop;
    for (PaperTab* tab : {&feedTab_, &handlingTab_}) {
        desktop.CreateModeless(*tab, dialog_->Window());
        if (Dialog* page = tab->GetDialog()) page->PlaceOver(kTabArea, IDC_REG_TABS);
    }
    ShowTab();
    UpdateButtons();  // nothing to act on before a slot shows
}

void RegistrationPage::OnTabInit(int templateId, Dialog& dialog, std::span<const PageControl> controls) {
    ApplyControls(dialog, context_.catalog, controls);
    const TextCatalog& catalog = context_.catalog;
    if (templateId == IDD_PAPER_FEED_TAB) {
        dialog.SetSliderRange(IDC_FEED_SLIDER, -70, 70);
        dialog.SetSliderRange(IDC_DRYING_SLIDER, 0, 50);
        dialog.SetSliderPosition(IDC_FEED_SLIDER, 0);
        dialog.SetSliderPosition(IDC_DRYING_SLIDER, 0);
        updating_ = true;
        dialog.SetText(IDC_FEED_VALUE, "0");
        dialog.SetText(IDC_DRYING_VALUE, "0");
        updating_ = false;
        return;
    }
    const std::pair<int, std::vector<int>> lists[] = {{IDC_CUT_LIST, {30140, 30143, 30141, 30142}},
                                                      {IDC_ROLLER_LIST, {30150, 30151, 30152, 30153}},
                                                      {IDC_AUX_LIST, {30160, 30161, 30162}}};
    for (const auto& [id, texts] : lists) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            dialog.AddItem(id, catalog.GetText(texts[i]), static_cast<std::int32_t>(i));
        dialog.Select(id, 0);
    }
    dialog.SetSliderRange(IDC_LEVEL_SLIDER, 0, 4);
}

void RegistrationPage::ShowTab() {
    const int tab = dialog_->Selection(IDC_REG_TABS);
    if (Dialog* feed = FeedTab()) feed->Show(false);
    if (Dialog* handling = HandlingTab()) handling->Show(false);
    Dialog* shown = tab == 1 ? HandlingTab() : FeedTab();
    if (shown) shown->Show(true);
}

void RegistrationPage::OnDestroying() {
    Desktop& desktop = context_.platform.desktop;
    for (PaperTab* tab : {&feedTab_, &handlingTab_})
        if (Dialog* page = tab->GetDialog()) desktop.DestroyWindow(page->Window());
}

void RegistrationPage::OnDestroy() {
    media_.reset();
    FunctionPage::OnDestroy();
}

int RegistrationPage::OnActivate() {
    SlotNamesWait wait(context_, kTextWait);
    const std::string& printer = context_.printer.printer;
    bool rebuilt = false;
    if (printer != lastPrinter_) {
        lastPrinter_ = printer;
        class2_ = FillMediaList(context_, *media_, wait.Progress());
        dialog_->Select(IDC_REG_MEDIA_LIST, 0);
        rebuilt = true;
    } else {
        RefreshMarks();
    }
    if (!wait.ReadNames()) {
        Message(kTextUnreadable, MessageIcon::Warning);
        return 0;
    }
    FillSlotList();
    dialog_->Select(IDC_REG_SLOT_LIST, Papers().currentSlot);
    SelectSlot();
    if (!Papers().IsRegistered(Papers().currentSlot) && entry_) {
        if (rebuilt) {
            SelectMedia();
            ThicknessRule();
        }
        DriverContext driver(context_.driverSettings, context_.printer);
        entry_->roller = driver.GetQualityClass() == 1 ? 3 : 1;
        if (Dialog* handling = HandlingTab()) handling->Select(IDC_ROLLER_LIST, entry_->roller);
    }
    wait.Finish();
    if (context_.IsReview()) {
        Message(kTextUnreadable, MessageIcon::Warning);
        Message(kTextNoMedia, MessageIcon::Warning);
        Message(kTextOverwrite, MessageIcon::Warning, MessageButtons::YesNo);
        Review({{kTextRegistered, MessageIcon::Information},
                {kTextNotRegistered, MessageIcon::Warning},
                {50950, MessageIcon::Warning},
                {50951, MessageIcon::Warning},
                {50952, MessageIcon::Warning},
                {50953, MessageIcon::Warning},
                {50954, MessageIcon::Warning},
                {kTextPatternPrinted, MessageIcon::Information}});
    }
    return 1;
}

void RegistrationPage::FillSlotList() {
    dialog_->ResetItems(IDC_REG_SLOT_LIST);
    const auto names = Papers().DisplayNames(context_.catalog);
    for (int slot = 0; slot < kCustomSlotCount; ++slot) {
        char text[128];
        std::snprintf(text, sizeof text, "#%d %s", slot + 1,
                      TrimTrailingBlanks(names[static_cast<std::size_t>(slot)]).c_str());
        dialog_->AddItem(IDC_REG_SLOT_LIST, text, slot);
    }
}

bool RegistrationPage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_REG_SLOT_LIST:
            if (code == kComboSelectionChange) SelectSlot();
            return true;
        case IDC_REG_MEDIA_LIST:
            if (media_ && media_->OnNotify(code)) return true;
            if (code == kComboSelectionChange) SelectMedia();
            return true;
        case IDC_REG_THICKNESS:
            if (code == kEditChange && !updating_) ThicknessRule();
            return true;
        case IDC_REG_PLATEN_LIST:
            if (code == kComboSelectionChange && entry_)
                entry_->platenGap = dialog_->Selection(IDC_REG_PLATEN_LIST) + 1;
            return true;
        case IDC_REG_TABS:
            if (code == kTabSelectionChange) ShowTab();
            return true;
        case IDC_REG_THICKNESS_PATTERN: ThicknessPattern(); return true;
        case IDC_REG_SAVE: Save(); return true;
        case IDC_REG_MEDIA_DETAIL:
            if (code == kButtonClicked && entry_)
                OpenSampleDialog<MediaTypeSampleDialog>(context_, dialog_->Window(), *entry_);
            return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

bool RegistrationPage::OnKeyDown(int key, bool shift) {
    if (key == kKeyTab && dialog_ && RoutePageTab(*dialog_, dialog_->Selection(IDC_REG_TABS) == 1 ? HandlingTab() : FeedTab(), kTabSequence, shift)) return true;
    return FunctionPage::OnKeyDown(key, shift);
}

bool RegistrationPage::OnTabPageKey(Dialog& tab, int key, bool shift) {
    return key == kKeyTab && dialog_ && RouteTabPageTab(*dialog_, tab, kTabSequence, shift);
}

bool RegistrationPage::OnTabCommand(int id, int code) {
    Dialog* feed = FeedTab();
    Dialog* handling = HandlingTab();
    switch (id) {
        case IDC_FEED_DETAIL:
            if (code == kButtonClicked) PaperFeedDetail();
            return true;
        case IDC_FEED_SLIDER:
        case IDC_DRYING_SLIDER: {
            if (!feed || (code != kSliderMoved && code != kSliderReleased)) return false;
            const int edit = id == IDC_FEED_SLIDER ? IDC_FEED_VALUE : IDC_DRYING_VALUE;
            updating_ = true;
            feed->SetText(edit, std::to_string(feed->SliderPosition(id)));
            updating_ = false;
            TabValue(edit);
            return true;
        }
        case IDC_FEED_VALUE:
        case IDC_DRYING_VALUE:
            if (!feed) return false;
            if (code == kEditChange && !updating_) TabValue(id);
            if (code == kEditKillFocus && feed->GetText(id).empty()) {
                updating_ = true;
                feed->SetText(id, "0");
                updating_ = false;
                TabValue(id);
            }
            return true;
        case IDC_CUT_LIST:
        case IDC_ROLLER_LIST:
        case IDC_AUX_LIST: {
            if (!handling || code != kComboSelectionChange || !entry_) return true;
            const int index = handling->Selection(id);
            if (index < 0) return true;
            (id == IDC_CUT_LIST ? entry_->paperCut : id == IDC_ROLLER_LIST ? entry_->roller : entry_->auxMode) = index;
            return true;
        }
        case IDC_LEVEL_SLIDER:
            // Every end of a move stores the level, by mouse or by key: a level on screen
            // that the setting does not hold would be registered wrong.
            if (handling && code == kSliderReleased && entry_) entry_->paperDraw = -handling->SliderPosition(id);
            return true;
        default: return false;
    }
}

void RegistrationPage::TabValue(int edit) {
    Dialog* feed = FeedTab();
    if (!feed) return;
    const bool isFeed = edit == IDC_FEED_VALUE;
    const std::optional<int> value = ApplySliderValue(*feed, edit, isFeed ? IDC_FEED_SLIDER : IDC_DRYING_SLIDER,
                                                      isFeed ? -70 : 0, isFeed ? 70 : 50, updating_);
    if (value && entry_) (isFeed ? entry_->paperFeed : entry_->dryingTime) = *value;
}

int RegistrationPage::SelectedMediaKey() const {
    const int item = dialog_->Selection(IDC_REG_MEDIA_LIST);
    return item >= 0 && media_ ? media_->ValueOf(item) : 0;
}

void RegistrationPage::RemoveUnknownMediaItem() {
    for (int i = 0; i < dialog_->ItemCount(IDC_REG_MEDIA_LIST); ++i) {
        if (media_->ValueOf(i) == 0) {
            dialog_->DeleteItem(IDC_REG_MEDIA_LIST, i);
            return;
        }
    }
}

void RegistrationPage::SelectSlot() {
    const MediaTable& table = *context_.media;
    const CustomPaperEntry previous = Papers().Entry(-1);
    const int slot = dialog_->Selection(IDC_REG_SLOT_LIST);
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
            dialog_->Select(IDC_REG_SLOT_LIST, shownSlot_);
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
        for (int i = 0; i < dialog_->ItemCount(IDC_REG_MEDIA_LIST) && found < 0; ++i)
            if (media_->ValueOf(i) == entry_->mediaKey) found = i;
        if (found < 0) found = dialog_->AddItem(IDC_REG_MEDIA_LIST, context_.catalog.GetText(kTextUnknownMedia), 0);
        dialog_->Select(IDC_REG_MEDIA_LIST, found);
        slotLoad_ = true;
        updating_ = true;
        dialog_->SetText(IDC_REG_THICKNESS, std::to_string(entry_->thickness));
        updating_ = false;
        ThicknessRule();
        slotLoad_ = false;
        if (entry_->platenGap > 0) {
            dialog_->Select(IDC_REG_PLATEN_LIST, entry_->platenGap - 1);
            entry_->platenGap = dialog_->Selection(IDC_REG_PLATEN_LIST) + 1;
        }
        FillTabs();
    } else {
        if (dialog_->Selection(IDC_REG_MEDIA_LIST) < 0) dialog_->Select(IDC_REG_MEDIA_LIST, 0);
        entry_->auxMode = previous.auxMode;
        entry_->paperFeed = previous.paperFeed;
        entry_->dryingTime = previous.dryingTime;
        entry_->thickness = previous.thickness;
        entry_->paperDraw = previous.paperDraw;
        entry_->paperCut = previous.paperCut;
        entry_->platenGap = previous.platenGap;
        entry_->roller = previous.roller;
        ReadControls(*entry_);
    }
    UpdateButtons();
}

void RegistrationPage::UpdateButtons() {
    dialog_->EnableControl(IDC_REG_SAVE, entry_ != nullptr);
    dialog_->EnableControl(IDC_REG_MEDIA_DETAIL, entry_ != nullptr);
    if (Dialog* feed = FeedTab())
        feed->EnableControl(IDC_FEED_DETAIL, entry_ && media_ && context_.media &&
                                                 IsUsableMediaItem(context_, *media_,
                                                                   dialog_->Selection(IDC_REG_MEDIA_LIST), class2_));
}

void RegistrationPage::PaperFeedDetail() {
    if (!entry_) return;
    // Only a media type the driver can print makes a sample: none chosen, the stand-in
    // for a media type the table lacks, or one the quality mode rules out, is refused.
    if (!media_ || !context_.media ||
        !IsUsableMediaItem(context_, *media_, dialog_->Selection(IDC_REG_MEDIA_LIST), class2_)) {
        Message(kTextNoMedia, MessageIcon::Warning);
        return;
    }
    OpenSampleDialog<PaperFeedSampleDialog>(context_, dialog_->Window(), *entry_);
}

void RegistrationPage::FillTabs() {
    Dialog* feed = FeedTab();
    Dialog* handling = HandlingTab();
    if (feed) {
        updating_ = true;
        feed->SetText(IDC_FEED_VALUE, std::to_string(entry_->paperFeed));
        feed->SetText(IDC_DRYING_VALUE, std::to_string(entry_->dryingTime));
        updating_ = false;
        TabValue(IDC_FEED_VALUE);
        TabValue(IDC_DRYING_VALUE);
    }
    if (handling) {
        handling->Select(IDC_CUT_LIST, std::max(0, entry_->paperCut));
        handling->Select(IDC_ROLLER_LIST, std::max(0, entry_->roller));
        handling->Select(IDC_AUX_LIST, std::max(0, entry_->auxMode));
        handling->SetSliderPosition(IDC_LEVEL_SLIDER, -entry_->paperDraw);
        ReadHandlingTab(*entry_);
    }
}

void RegistrationPage::ReadHandlingTab(CustomPaperEntry& entry) {
    Dialog* handling = HandlingTab();
    if (!handling) return;
    if (const int cut = handling->Selection(IDC_CUT_LIST); cut >= 0) entry.paperCut = cut;
    if (const int roller = handling->Selection(IDC_ROLLER_LIST); roller >= 0) entry.roller = roller;
    if (const int aux = handling->Selection(IDC_AUX_LIST); aux >= 0) entry.auxMode = aux;
    entry.paperDraw = -handling->SliderPosition(IDC_LEVEL_SLIDER);
}

void RegistrationPage::ReadControls(CustomPaperEntry& entry) {
    const int key = SelectedMediaKey();
    entry.mediaKey = key;
    entry.mediaCode = context_.media->MediaCodeOf(key, -1);
    // An empty thickness keeps the last one: 0 would be registered, and no reply holding
    // it is read back as a setting.
    if (const std::string thickness = dialog_->GetText(IDC_REG_THICKNESS); !thickness.empty())
        entry.thickness = std::atoi(thickness.c_str());
    if (const int gap = dialog_->Selection(IDC_REG_PLATEN_LIST); gap >= 0) entry.platenGap = gap + 1;
    if (Dialog* feed = FeedTab()) {
        entry.dryingTime = std::atoi(feed->GetText(IDC_DRYING_VALUE).c_str());
        entry.paperFeed = std::atoi(feed->GetText(IDC_FEED_VALUE).c_str());
    }
    ReadHandlingTab(entry);
}

void RegistrationPage::SelectMedia() {
    const int item = dialog_->Selection(IDC_REG_MEDIA_LIST);
    if (item < 0 || !entry_) {
        UpdateButtons();
        return;
    }
    const int key = media_->ValueOf(item);
    entry_->mediaKey = key;
    entry_->mediaCode = context_.media->MediaCodeOf(key, -1);
    if (key != 0) {
        RemoveUnknownMediaItem();
        DriverContext driver(context_.driverSettings, context_.printer);
        driver.SetMedia(key, 2);
        if (const int thickness = driver.DefaultThickness(*context_.media); thickness != -1) {
            updating_ = true;
            dialog_->SetText(IDC_REG_THICKNESS, std::to_string(thickness));
            updating_ = false;
            ThicknessRule();
        }
    }
    UpdateButtons();
}

void RegistrationPage::ThicknessRule() {
    const std::optional<int> thickness =
        ApplyThicknessRule(*dialog_, context_.catalog, {IDC_REG_THICKNESS, IDC_REG_PLATEN_LIST, 30131},
                           firstPlatenDefault_, slotLoad_, entry_ ? entry_->platenGap - 1 : 0, updating_);
    if (thickness && entry_) {
        entry_->thickness = *thickness;
        entry_->platenGap = dialog_->Selection(IDC_REG_PLATEN_LIST) + 1;
    }
}

void RegistrationPage::RefreshMarks() {
    if (!media_ || !context_.media) return;
    class2_ = RefreshMediaMarks(context_, *media_);
    UpdateButtons();
}

void RegistrationPage::ThicknessPattern() {
    Platform& platform = context_.platform;
    const std::string& printer = context_.printer.printer;
    {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        if (!PrinterReady(channel)) return;
    }
    const int spooled = [&] {
        const WaitCursor busy(platform.desktop);
        return SpoolThicknessPattern(platform, printer);
    }();
    if (spooled == 0) Message(kTextPatternPrinted, MessageIcon::Information);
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
        dialog_->Select(IDC_REG_SLOT_LIST, Papers().currentSlot);
    }
}

int RegistrationPage::OnMeasureItem(int id) { return id == IDC_REG_MEDIA_LIST ? DimmedItemComboBox::kItemHeight : 0; }

void RegistrationPage::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    if (id == IDC_REG_MEDIA_LIST && media_) media_->Draw(item, canvas);
}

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
