/*
 * Checks a printer before use. Its driver must appear as a subkey of the driver-list key under
 * local machine settings, and the command channel must find that the printer's device ID matches
 * the driver; ModelCheckText turns a failure into its message text.
 */
#include "link/PrinterChecks.h"

#include "base/AppTexts.h"
#include "base/SettingsStore.h"
#include "link/CommandChannel.h"

namespace trelwick {

bool IsDriverInstalled(Registry& registry, const std::string& driver) {
    // A key that cannot be opened counts as no driver installed.
    SettingsStore store(registry, kRegLocalMachine, kDriverListKey, true);
    if (!store.IsOpen()) return false;
    std::string name;
    // The first index that does not answer success ends the search, so the end of the list and a
    // read error both count as not found. The name comparison is exact and case-sensitive.
    for (std::uint32_t index = 0; store.EnumSubkey(index, name) == kRegSuccess; ++index) {
        if (name == driver) return true;
    }
    return false;
}

ModelCheck CheckModel(Registry& registry, CommandChannel& channel, const std::string& printer,
                      const std::string& driver) {
    // The channel is only consulted once the driver is known to be installed.
    if (!IsDriverInstalled(registry, driver)) return ModelCheck::DriverNotInstalled;
    if (!channel.MatchesModel(printer, driver)) return ModelCheck::WrongModel;
    return ModelCheck::Passed;
}

int ModelCheckText(ModelCheck check) {
    switch (check) {
        case ModelCheck::DriverNotInstalled: return kTextDriverNotInstalled;
        case ModelCheck::WrongModel: return kTextWrongModel;
        case ModelCheck::Passed: break;
    }
    // Passed, and any value outside the enum, gives 0.
    return 0;
}

}  // namespace trelwick
