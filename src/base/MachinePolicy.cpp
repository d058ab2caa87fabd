/*
 * Opens the machine policy key for reading, queries one value into a zeroed 261-byte buffer whose
 * last byte always stays zero, and closes the key before returning.
 */
#include "base/MachinePolicy.h"

#include <cstring>

namespace trelwick {

std::string ReadPolicyString(Registry& registry, const std::string& name) {
    RegKey key = 0;
    if (registry.Open(kRegLocalMachine, kPolicyKey, RegAccess::Read, key) != kRegSuccess) return {};
    char buffer[261] = {};
    std::uint32_t size = 260;
    const long result = registry.Query(key, name, buffer, size);
    registry.Close(key);
    return result == kRegSuccess ? std::string(buffer, strnlen(buffer, 260)) : std::string();
}

}  // namespace trelwick
