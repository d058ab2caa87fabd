/*
 * A dialog page that lists the standard setting followed by kCustomSlotCount custom-paper slots in
 * an owner-drawn list. OnActivate reads the slot names and selects the printer's current slot.
 * SelectSlot reads the chosen slot's details, shows them in eight value fields, and keeps
 * papers.currentSlot and shownItem_ in step with what is on screen. Call waits for the printer to
 * be ready and asks the user before sending either the standard setting or currentSlot. Edit opens
 * the registration page.
 */
#include "custompaper/CallPage.h"

#include <algorithm>
#include <cstdio>

#include "base/TextCatalog.h"
#include "custompaper/SlotNamesWait.h"
#include "link/CommandChannel.h"
#include "paper/CustomPaperSet.h"
#include "resources/CallPageIds.h"
#include "ui/ProgressDialog.h"

namespace trelwick {

namespace {

// Rows start at 108 and are 30 apart, each 20 high. Row 2 runs from 168 to 188.
constexpr int kValueLeft = 250, kValueRight = 570;
constexpr int kRowTop = 108, kRowStep = 30, kRowHeight = 20;

// Label, Colon and Value share the same row geometry, so the three controls of a row line up.
constexpr Rect Label(int row) { return {40, kRowTop + row * kRowStep, 228, kRowTop + row * kRowStep + kRowHeight}; }
constexpr Rect Colon(int row) { return {232, kRowTop + row * kRowStep, 242, kRowTop + row * kRowStep + kRowHeight}; }
constexpr Rect Value(int row) {
    return {kValueLeft, kRowTop + row * kRowStep, kValueRight, kRowTop + row * kRowStep + kRowHeight};
}

// The texts of the controls.
constexpr int kTextSlotGroup = 40002;
constexpr int kTextButton = 40101;
constexpr int kTextEdit = 40102;
constexpr int kTextHelp = 40100;

constexpr PageControl kControls[] = {
    {IDC_CALL_SLOT_GROUP, {20, 12, 580, 346}, kTextSlotGroup},
    {IDC_CALL_SLOT_LIST, {40, 40, 400, 240}, kNoText},
    {IDC_CALL_THICKNESS_LABEL, Label(0), 40003},
    {IDC_CALL_PLATEN_LABEL, Label(1), 40004},
    {IDC_CALL_LEVEL_LABEL, Label(2), 40005},
    {IDC_CALL_ROLLER_LABEL, Label(3), 40006},
    {IDC_CALL_FEED_LABEL, Label(4), 40007},
    {IDC_CALL_DRYING_LABEL, Label(5), 40008},
    {IDC_CALL_CUT_LABEL, Label(6), 40009},
    {IDC_CALL_AUX_LABEL, Label(7), 40010},
    {IDC_CALL_COLON1, Colon(0), -1},
    {IDC_CALL_COLON2, Colon(1), -1},
    {IDC_CALL_COLON3, Colon(2), -1},
    {IDC_CALL_COLON4, Colon(3), -1},
    {IDC_CALL_COLON5, Colon(4), -1},
    {IDC_CALL_COLON6, Colon(5), -1},
    {IDC_CALL_COLON7, Colon(6), -1},
    {IDC_CALL_COLON8, Colon(7), -1},
    {IDC_CALL_THICKNESS, Value(0), -1},
    {IDC_CALL_PLATEN, Value(1), -1},
    {IDC_CALL_LEVEL, Value(2), -1},
    {IDC_CALL_ROLLER, Value(3), -1},
    {IDC_CALL_FEED, Value(4), -1},
    {IDC_CALL_DRYING, Value(5), -1},
    {IDC_CALL_CUT, Value(6), -1},
    {IDC_CALL_AUX, Value(7), -1},
    {IDC_CALL_BUTTON, {356, 360, 469, 382}, kTextButton},
    {IDC_CALL_EDIT, {475, 360, 588, 382}, kTextEdit},
    HelpButton(kPageHeight, kTextHelp),
};

// The order matches the Value rows 0 to 7, and ClearValues walks the same list.
constexpr int kValueFields[] = {IDC_CALL_THICKNESS, IDC_CALL_PLATEN, IDC_CALL_LEVEL, IDC_CALL_ROLLER,
                                IDC_CALL_FEED,      IDC_CALL_DRYING, IDC_CALL_CUT,   IDC_CALL_AUX};

constexpr int kTextWait = 40000;
constexpr int kTextStandardSetting = 40111;
constexpr int kTextUnreadable = 40900;
constexpr int kTextAskCall = 40901;
constexpr int kTextSlotCalled = 40902;
constexpr int kTextStandardCalled = 40903;
constexpr int kTextCallFailed = 40904;

}  // namespace

std::span<const PageControl> CallPage::Controls() const { return kControls; }

// Adds kCustomSlotCount + 1 items: item 0 is the standard setting and item n is slot n - 1.
bool CallPage::OnInit() {
    FunctionPage::OnInit();
    // Owner-drawn without strings: every item draws its text when it is drawn.
    for (int item = 0; item <= kCustomSlotCount; ++item) GetDialog().AddItem(IDC_CALL_SLOT_LIST, "", item);
    GetDialog().Select(IDC_CALL_SLOT_LIST, 0);
    SelectSlot();
    return true;
}

int CallPage::OnActivate() {
    SlotNamesWait wait(context_, kTextWait);
    // When the names cannot be read, the page warns, returns 0, and leaves the list as it was.
    if (!wait.ReadNames()) {
        Message(kTextUnreadable, MessageIcon::Warning);
        return 0;
    }
    // Item numbers are slot numbers plus one, so slot 3 selects item 4.
    GetDialog().Select(IDC_CALL_SLOT_LIST, context_.papers->currentSlot + 1);
    SelectSlot();
    wait.Finish();
    if (context_.IsReview()) {
        Message(kTextUnreadable, MessageIcon::Warning);
        Message(kTextAskCall, MessageIcon::Information, MessageButtons::YesNo);
        Review({{kTextStandardCalled, MessageIcon::Information},
                {kTextSlotCalled, MessageIcon::Information},
                {kTextCallFailed, MessageIcon::Warning}});
    }
    return 1;
}

bool CallPage::OnCommand(int id, int code) {
    switch (id) {
        case IDC_CALL_SLOT_LIST:
            if (code == kComboSelectionChange) SelectSlot();
            return true;
        case IDC_CALL_BUTTON: Call(); return true;
        case IDC_CALL_EDIT: navigator_.ShowPage(PageId::Registration); return true;
        default: return FunctionPage::OnCommand(id, code);
    }
}

void CallPage::SelectSlot() {
    // Selection may be negative when nothing is chosen; the item <= 0 branch handles that case.
    const int item = GetDialog().Selection(IDC_CALL_SLOT_LIST);
    CustomPaperSet& papers = *context_.papers;
    const int slot = item - 1;
    // Only items above 0 are asked about registration, since item 0 is the standard setting.
    const bool registered = item > 0 && papers.IsRegistered(slot) != 0;
    if (registered) {
        // The wait cursor and channel live only inside the lambda, so the cursor is back before
        // any warning appears.
        const std::int32_t read = [&] {
            const WaitCursor busy(context_.platform.desktop);
            CommandChannel channel(context_.Link());
            return papers.ReadSlotDetails(channel, context_.printer.printer, slot);
        }();
        if (read < 0) {
            // The values on screen are still those of the item shown before: it stays the
            // chosen one, and the one Call calls.
            GetDialog().Select(IDC_CALL_SLOT_LIST, shownItem_);
            // Keeps currentSlot on the slot still shown, because Call sends currentSlot. When the
            // shown item is the standard setting, currentSlot is left unchanged.
            if (shownItem_ > 0) papers.currentSlot = shownItem_ - 1;
            if (!context_.IsReview()) Message(kTextUnreadable, MessageIcon::Warning);
            return;
        }
    }
    // shownItem_ changes only once the read has succeeded or no read was needed. A negative
    // selection is stored as 0.
    shownItem_ = std::max(0, item);
    // For the standard setting, or no selection, Edit is disabled, Call stays enabled and the
    // fields are blank.
    if (item <= 0) {
        GetDialog().EnableControl(IDC_CALL_EDIT, false);
        GetDialog().EnableControl(IDC_CALL_BUTTON, true);
        ClearValues();
        return;
    }
    GetDialog().EnableControl(IDC_CALL_EDIT, true);
    papers.currentSlot = slot;
    // Call is enabled only for a registered slot, while Edit is enabled for any slot.
    GetDialog().EnableControl(IDC_CALL_BUTTON, registered);
    if (registered)
        ShowValues();
    else
        ClearValues();
}

void CallPage::ClearValues() {
    for (const int field : kValueFields) GetDialog().SetText(field, "");
}

void CallPage::ShowValues() {
    const TextCatalog& catalog = context_.catalog;
    const CustomPaperEntry& entry = context_.papers->Entry(-1);
    const auto number = [&](int value, int unitText) {
        char text[128];
        std::snprintf(text, sizeof text, "%d %s", value, catalog.GetText(unitText).c_str());
        return std::string(text);
    };
    // A value outside its list shows nothing rather than a guess.
    const auto choice = [&](int index, std::initializer_list<int> texts) {
        // The index is checked against the list's length before the text is looked up.
        if (index < 0 || index >= static_cast<int>(texts.size())) return std::string();
        return catalog.GetText(texts.begin()[index]);
    };
    GetDialog().SetText(IDC_CALL_THICKNESS, number(entry.thickness, 40011));
    // platenGap counts from 1, so a gap of 1 shows the first text and a gap of 5 shows nothing.
    GetDialog().SetText(IDC_CALL_PLATEN, choice(entry.platenGap - 1, {40121, 40122, 40123, 40124}));
    // paperDraw is negated, so -2 picks the third text and any positive value shows nothing.
    GetDialog().SetText(IDC_CALL_LEVEL, choice(-entry.paperDraw, {40130, 40131, 40132, 40133, 40134}));
    GetDialog().SetText(IDC_CALL_ROLLER, choice(entry.roller, {40140, 40141, 40142, 40143}));
    GetDialog().SetText(IDC_CALL_FEED, number(entry.paperFeed, 40012));
    GetDialog().SetText(IDC_CALL_DRYING, number(entry.dryingTime, 40013));
    GetDialog().SetText(IDC_CALL_CUT, choice(entry.paperCut, {40150, 40153, 40151, 40152}));
    GetDialog().SetText(IDC_CALL_AUX, choice(entry.auxMode, {40160, 40161, 40162, 40163, 40164}));
}

void CallPage::Call() {
    const std::string& printer = context_.printer.printer;
    if (!context_.IsReview()) {
        ProgressDialog wait(context_);
        CommandChannel channel(context_.Link(&wait));
        // The ready wait is skipped in review, so the question below still appears there.
        if (channel.WaitReady(printer, true, 0) != Readiness::Ready) {
            Message(kTextPrinterNotReady, MessageIcon::Warning);
            return;
        }
    }
    if (Message(kTextAskCall, MessageIcon::Information, MessageButtons::YesNo) != kAnswerYes) return;
    const int item = GetDialog().Selection(IDC_CALL_SLOT_LIST);
    // Without a selection nothing is sent, even after the user answered yes.
    if (item < 0) return;
    Platform& platform = context_.platform;
    if (item == 0) {
        // A return of 0 counts as sent.
        const bool sent = CallStandardSetting(platform, printer) == 0;
        Message(sent ? kTextStandardCalled : kTextCallFailed, sent ? MessageIcon::Information : MessageIcon::Warning);
        return;
    }
    // Sends currentSlot, which SelectSlot keeps equal to the slot whose values are shown.
    const bool sent = context_.papers->CallSlot(platform, printer, context_.papers->currentSlot) == 0;
    Message(sent ? kTextSlotCalled : kTextCallFailed, sent ? MessageIcon::Information : MessageIcon::Warning);
}

// Only the slot list's items get a height; 0 is returned for any other control.
int CallPage::OnMeasureItem(int id) { return id == IDC_CALL_SLOT_LIST ? kItemHeight : 0; }

std::string CallPage::ItemText(int index) const {
    const TextCatalog& catalog = context_.catalog;
    if (index == 0) return catalog.GetText(kTextStandardSetting);
    char text[128];
    // Item n shows "#n" followed by slot n - 1's display name, so item 3 shows "#3" and slot 2's
    // name.
    std::snprintf(text, sizeof text, "#%d %s", index, context_.papers->DisplayName(index - 1, catalog).c_str());
    return text;
}

void CallPage::OnDrawItem(int id, const DrawItem& item, Canvas& canvas) {
    // Other controls and indices outside 0 to kCustomSlotCount, such as -1 for an empty list, draw
    // nothing.
    if (id != IDC_CALL_SLOT_LIST || item.index < 0 || item.index > kCustomSlotCount) return;
    const Color background = canvas.GetSystemColor(item.selected ? SystemColor::Highlight : SystemColor::Window);
    const Color text = canvas.GetSystemColor(item.selected ? SystemColor::HighlightText : SystemColor::WindowText);
    canvas.FillRect(item.rect, background);
    Rect area = item.rect;
    area.left += 2;
    canvas.DrawText(ItemText(item.index), area, item.font, text, TextAlign::Left);
    // The standard setting stands apart from the ten slots in the open list.
    if (item.index == 1 && !item.inEditField) canvas.DrawDottedLine(item.rect.left, item.rect.right, item.rect.top, text);
}

}  // namespace trelwick
