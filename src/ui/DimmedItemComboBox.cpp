/*
 * Implements the combo box whose items can be marked unavailable, and the 1 to 9 cell editor. The
 * combo keeps its mark in the top bit of each item's data. IsItemMarked reads that bit back for
 * drawing, and a finished selection that lands on a marked item is undone with the index saved at
 * drop-down. The edit normalises each change and remembers the last value from 1 to 9, which comes
 * back when focus leaves an empty cell.
 */
#include "ui/DimmedItemComboBox.h"

#include <cstdlib>
#include <string>

#include "base/NumberText.h"

namespace trelwick {

void DimmedItemComboBox::SetItemMark(int index, std::uint32_t mark) {
    const auto data = static_cast<std::uint32_t>(dialog_.ItemData(id_, index));
    // Only bit 31 changes. For example, data 5 with kItemMark becomes 0x80000005, which is stored
    // as a negative int32.
    dialog_.SetItemData(id_, index, static_cast<std::int32_t>((data & ~kItemMark) | (mark & kItemMark)));
}

// A negative signed value means that bit 31 is set.
bool DimmedItemComboBox::IsItemMarked(int index) const { return dialog_.ItemData(id_, index) < 0; }

std::int32_t DimmedItemComboBox::ValueOf(int index) const {
    // Strips the mark, so 0x80000005 reads back as 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(dialog_.ItemData(id_, index)) & ~kItemMark);
}

bool DimmedItemComboBox::OnNotify(int code) {
    switch (code) {
        case kComboDropDown:
            // Saved here because the selection has already moved when the selection-end notice
            // comes.
            previous_ = dialog_.Selection(id_);
            return true;
        case kComboSelectionEndOk:
            // previous_ stays 0 when no drop-down preceded the selection end.
            if (IsItemMarked(dialog_.Selection(id_))) dialog_.Select(id_, previous_);
            return true;
        case kComboCloseUp:
            return true;
        default:
            return false;
    }
}

void DimmedItemComboBox::Draw(const DrawItem& item, Canvas& canvas) const {
    // The edit field of the box comes with index -1, gets empty text, and takes the grey branch
    // below.
    const std::string text = item.index >= 0 ? dialog_.ItemText(id_, item.index) : std::string();
    Rect textRect = item.rect;
    textRect.left += 2;
    // The mark is tested before the selection, so a marked item never shows the highlight colours.
    if (IsItemMarked(item.index)) {
        // Grey even while highlighted in the list.
        canvas.FillRect(item.rect, canvas.CurrentBackgroundColor());
        canvas.DrawText(text, textRect, item.font, kMarkedText, TextAlign::Left);
    } else if (item.selected) {
        canvas.FillRect(item.rect, canvas.GetSystemColor(SystemColor::Highlight));
        canvas.DrawText(text, textRect, item.font, canvas.GetSystemColor(SystemColor::HighlightText), TextAlign::Left);
    } else {
        canvas.FillRect(item.rect, canvas.CurrentBackgroundColor());
        canvas.DrawText(text, textRect, item.font, canvas.CurrentTextColor(), TextAlign::Left);
    }
}

AlignmentValueEdit::AlignmentValueEdit(Dialog& dialog, int id)
    : dialog_(dialog), id_(id), lastValid_(std::atoi(dialog.GetText(id).c_str())) {}

void AlignmentValueEdit::OnChange() {
    const std::string text = dialog_.GetText(id_);
    std::string normalized = text;
    NormalizeNumberText(normalized, 1, 9, true);
    // The text is written back only when normalising changed it.
    if (normalized != text) dialog_.SetText(id_, normalized);
    const int value = std::atoi(normalized.c_str());
    // Empty or out-of-range text keeps the previous valid value.
    if (!normalized.empty() && value >= 1 && value <= 9) lastValid_ = value;
}

void AlignmentValueEdit::OnKillFocus() {
    if (dialog_.GetText(id_).empty()) dialog_.SetText(id_, std::to_string(lastValid_));
}

}  // namespace trelwick
