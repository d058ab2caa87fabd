// The main window's ten pages, numbered as the selector's item data and the manual
// topics number them.
#pragma once

namespace trelwick {

enum class PageId {
    Menu = 0,
    AutoAdjustment = 1,
    Cleaning = 2,
    Registration = 3,
    Call = 4,
    CustomFile = 5,
    Status = 6,
    FirmwareUpdate = 7,
    BiAlignment = 8,
    UniAlignment = 9,
};

inline constexpr int kPageCount = 10;

constexpr int IndexOf(PageId page) { return static_cast<int>(page); }
constexpr bool IsPageIndex(int index) { return index >= 0 && index < kPageCount; }

}  // namespace trelwick
