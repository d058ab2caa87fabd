// The one filter of the numeric edit fields.
#pragma once

#include <string>

namespace trelwick {

// Rewrites the text of a numeric edit field: see the .cpp for the rules.
void NormalizeNumberText(std::string& text, int minimum, int maximum, bool allowEmpty);

}  // namespace trelwick
