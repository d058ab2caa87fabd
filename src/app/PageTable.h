// The main window's pages: which dialog, texts and page-setup rule each has, and which
// class runs it, in the order the pages are created.
#pragma once

#include <span>

#include "ui/MainWindow.h"

namespace trelwick {

std::span<const PageEntry> PageTable();

}  // namespace trelwick
