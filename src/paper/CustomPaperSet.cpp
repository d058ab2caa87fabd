/*
 * Maps slot arguments onto the ten entries, with a negative slot standing for currentSlot, and
 * gives unregistered slots the catalog's empty-slot text.
 */
#include "paper/CustomPaperSet.h"

#include "base/TextCatalog.h"

namespace trelwick {

CustomPaperEntry& CustomPaperSet::Entry(int slot) {
    // An out-of-range slot falls back to currentSlot: slot 12 with currentSlot 3 gives entry 3.
    if (slot < 0 || slot >= kCustomSlotCount) slot = currentSlot;
    // currentSlot is written by pages directly; never index outside the ten slots.
    if (slot < 0 || slot >= kCustomSlotCount) slot = 0;
    return entries_[static_cast<std::size_t>(slot)];
}

int CustomPaperSet::IsRegistered(int slot) const {
    // A slot of 10 or more answers 0 at once; only a negative slot takes currentSlot.
    if (slot >= kCustomSlotCount) return 0;
    if (slot < 0) slot = currentSlot;
    if (slot < 0 || slot >= kCustomSlotCount) return 0;
    return entries_[static_cast<std::size_t>(slot)].registered;
}

std::string CustomPaperSet::DisplayName(int slot, const TextCatalog& catalog) const {
    if (slot < 0) slot = currentSlot;
    // A slot of 10 or more, after resolving, gets the empty-slot text.
    if (slot >= 0 && slot < kCustomSlotCount && entries_[static_cast<std::size_t>(slot)].registered)
        return entries_[static_cast<std::size_t>(slot)].name;
    return catalog.GetText(kUnregisteredSlotText);
}

std::array<std::string, kCustomSlotCount> CustomPaperSet::DisplayNames(const TextCatalog& catalog) const {
    // Looked up once and copied into every unregistered slot.
    const std::string empty = catalog.GetText(kUnregisteredSlotText);
    std::array<std::string, kCustomSlotCount> names;
    for (std::size_t slot = 0; slot < names.size(); ++slot)
        names[slot] = entries_[slot].registered ? entries_[slot].name : empty;
    return names;
}

}  // namespace trelwick
