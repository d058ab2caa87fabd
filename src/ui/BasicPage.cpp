#include "ui/BasicPage.h"

namespace trelwick {

// The registration and custom file pages keep Tab inside the page.
bool BasicPage::HasPageKeys() const { return PageIndex() != 3 && PageIndex() != 5; }

}  // namespace trelwick
