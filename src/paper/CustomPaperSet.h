// The program's copy of the printer's ten custom-paper slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace trelwick {

class TextCatalog;

inline constexpr int kCustomSlotCount = 10;
inline constexpr int kUnregisteredSlotText = 30110;

struct CustomPaperEntry {
    std::string name;
    std::int32_t mediaKey = 0;
    std::int32_t mediaCode = 0;
    std::int32_t auxMode = 0;
    std::int32_t paperFeed = 0;
    std::int32_t dryingTime = 0;
    std::int32_t thickness = 1;
    std::int32_t paperDraw = 0;
    std::int32_t paperCut = 0;
    std::int32_t platenGap = 2;
    std::int32_t roller = 0;
    std::int32_t registered = 0;
};

class CustomPaperSet {
public:
    std::int32_t currentSlot = 0;

    // Slots are 0-based; a negative slot, or one of 10 or more, means currentSlot.
    CustomPaperEntry& Entry(int slot);
    int IsRegistered(int slot) const;
    // The slot's name when it is registered, else the catalog's text for an empty slot.
    std::string DisplayName(int slot, const TextCatalog& catalog) const;

private:
    std::array<CustomPaperEntry, kCustomSlotCount> entries_{};
};

}  // namespace trelwick
