// The checks a printer passes before the program works with it, as the menu page makes
// them when a function is opened and the console program makes them for each printer:
// its driver is in the registry's driver list, and its own device ID names that driver.
#pragma once

#include <string>

namespace trelwick {

class CommandChannel;
class Registry;

inline constexpr const char* kDriverListKey = "Software\\ZELKA\\HLX3\\Driver";

// Whether the driver-list key of the registry has a subkey of exactly that name.
bool IsDriverInstalled(Registry& registry, const std::string& driver);

enum class ModelCheck { Passed, DriverNotInstalled, WrongModel };

// The driver check, then the device-ID check (the second only when the first passed).
ModelCheck CheckModel(Registry& registry, CommandChannel& channel, const std::string& printer,
                      const std::string& driver);
// The message a failed check shows (905, 906); 0 for Passed.
int ModelCheckText(ModelCheck check);

}  // namespace trelwick
