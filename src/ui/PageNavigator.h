// How a page opens another page: the main window implements it.
#pragma once

#include "ui/PageId.h"

namespace trelwick {

class PageNavigator {
public:
    virtual ~PageNavigator() = default;
    // Selects the page (through its selector item when it has one) and shows it.
    virtual void ShowPage(PageId page) = 0;
};

}  // namespace trelwick
