#include "base/ServedDrivers.h"

#include <cstdlib>

#include "base/TextCatalog.h"

namespace trelwick {

bool IsServedDriver(const TextCatalog& catalog, const std::string& driverName) {
    // The count comes from an editable file; an absurd one must not keep us re-reading it.
    constexpr int kMaxDrivers = 999;
    const int count = std::atoi(catalog.ReadValue("Printer.ini", "PRINTER_NUM").c_str());
    for (int i = 1; i <= count && i <= kMaxDrivers; ++i) {
        if (catalog.ReadValue("Printer.ini", "PRINTER" + std::to_string(i)) == driverName) return true;
    }
    return false;
}

}  // namespace trelwick
