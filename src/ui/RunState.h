// What lasts for one run of the program and belongs to no window: the application owns
// it and the pages reach it through their context, so that each run (and each test)
// starts from the same state.
#pragma once

#include <array>

#include "ui/PageId.h"

namespace trelwick {

struct RunState {
    RunState() { firstGapDefault.fill(true); }

    // Per page with a paper choice: while set, the page's next thickness chooses the
    // default platen gap instead of keeping the one chosen before. Set at start and
    // whenever the page's thickness is emptied.
    bool& FirstGapDefault(PageId page) { return firstGapDefault[static_cast<std::size_t>(IndexOf(page))]; }

    std::array<bool, kPageCount> firstGapDefault;
};

}  // namespace trelwick
