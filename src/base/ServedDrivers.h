// Which printer drivers the program serves, as "Printer.ini" lists them.
#pragma once

#include <string>

namespace trelwick {

class TextCatalog;

// Whether "Printer.ini" lists the driver among the served ones.
bool IsServedDriver(const TextCatalog& catalog, const std::string& driverName);

}  // namespace trelwick
