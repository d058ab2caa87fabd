// A drop-down list whose items can be marked unavailable: bit 31 of an item's data is
// the mark, the low 31 bits stay the owner's value. Marked items are drawn grey and a
// selection that ends on one goes back to the item chosen before.
#pragma once

#include <cstdint>

#include "platform/Dialog.h"

namespace trelwick {

inline constexpr std::uint32_t kItemMark = 0x80000000u;

class DimmedItemComboBox {
public:
    static constexpr int kItemHeight = 13;
    static constexpr Color kMarkedText = Rgb(178, 178, 178);

    DimmedItemComboBox(Dialog& dialog, int id) : dialog_(dialog), id_(id) {}

    int Id() const { return id_; }
    Dialog& GetDialog() const { return dialog_; }
    // mark is 0 or kItemMark; the owner's value in the low 31 bits stays as it is.
    void SetItemMark(int index, std::uint32_t mark);
    // Index -1 (no item) answers the control's error value, which counts as marked.
    bool IsItemMarked(int index) const;
    // The owner's value of an item, without the mark.
    std::int32_t ValueOf(int index) const;

    // The notifications the control handles itself; false for any other.
    bool OnNotify(int code);
    void Draw(const DrawItem& item, Canvas& canvas) const;

private:
    Dialog& dialog_;
    int id_;
    int previous_ = 0;  // the selection before the list dropped down
};

// The edit control of an alignment grid cell: a whole number from 1 to 9.
class AlignmentValueEdit {
public:
    // Takes the control's text as the last valid value.
    AlignmentValueEdit(Dialog& dialog, int id);

    int Id() const { return id_; }
    int LastValid() const { return lastValid_; }
    // Text changed: normalise it to 1..9 (empty allowed) and keep a valid value.
    void OnChange();
    // Focus left an empty cell: the last valid value comes back.
    void OnKillFocus();

private:
    Dialog& dialog_;
    int id_;
    int lastValid_;
};

}  // namespace trelwick
