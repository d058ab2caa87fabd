// The main window's ten pages, numbered as the selector's item data and the manual
// topics number them.
#pragma once

namespace trelwick {

enum class PageId {
    Menu = 0,
    AutoAdjust = 1,
    Cleaning = 2,
    PaperRegister = 3,
    PaperCall = 4,
    CustomFile = 5,
    Status = 6,
    Firmware = 7,
    BiAlign = 8,
    UniAlign = 9,
};

inline constexpr int kPageCount = 10;

constexpr int IndexOf(PageId page) { return static_cast<int>(page); }
constexpr bool IsPageIndex(int index) { return index >= 0 && index < kPageCount; }

}  // namespace trelwick
