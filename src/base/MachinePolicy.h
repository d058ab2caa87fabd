// Settings an administrator gives the whole computer, for every account that runs the
// programs (a scheduled task under a service account as well as the operator): string
// values under HKEY_LOCAL_MACHINE "Software\Policies\ZELKA\Trelwick 2", which only
// administrators may change. A per-user value, where there is one, comes first.
#pragma once

#include <string>

#include "platform/Registry.h"

namespace trelwick {

inline constexpr const char* kPolicyKey = "Software\\Policies\\ZELKA\\Trelwick 2";
// The folder of the program log and the maintenance history, for every account.
inline constexpr const char* kPolicyDataFolder = "DataFolder";
// The SNMP community of the network channel, for accounts that set none of their own.
inline constexpr const char* kPolicyCommunity = "Community";

// The value, or empty when the key or the value is missing (nothing is created).
std::string ReadPolicyString(Registry& registry, const std::string& name);

}  // namespace trelwick
