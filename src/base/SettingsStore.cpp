/*
 * Wraps one registry key: the constructor opens or creates it and keeps the handle only on
 * success, and the destructor closes it. Each read or write opens or creates a section subkey
 * below it and closes that subkey again. With no key, reads return their fallback, writes return
 * kRegAccessDenied and enumeration returns kRegNoMoreItems.
 */
#include "base/SettingsStore.h"

#include <cstring>

namespace trelwick {

SettingsStore::SettingsStore(Registry& registry, RegKey root, const std::string& keyPath, bool enumerate)
    : registry_(registry) {
    RegKey key = 0;
    long result;
    if (enumerate) {
        result = registry_.Open(root, keyPath, RegAccess::EnumerateSubkeys, key);
    } else {
        const RegAccess access = root == kRegLocalMachine ? RegAccess::Read : RegAccess::All;
        result = registry_.Create(root, keyPath, access, key);
    }
    if (result == kRegSuccess) key_ = key;
}

SettingsStore::~SettingsStore() {
    if (key_) registry_.Close(key_);
}

bool SettingsStore::ReadRaw(const std::string& section, const std::string& name, void* buffer,
                            std::uint32_t room) {
    if (!key_) return false;
    RegKey sectionKey = 0;
    // Reading creates the section when missing, so a fresh account gets its key.
    if (registry_.Create(key_, section, RegAccess::Read, sectionKey) != kRegSuccess) return false;
    std::uint32_t size = room;
    const long result = registry_.Query(sectionKey, name, buffer, size);
    registry_.Close(sectionKey);
    return result == kRegSuccess;
}

std::string SettingsStore::ReadString(const std::string& section, const std::string& name,
                                      const std::string& fallback) {
    char buffer[kValueRoom + 1] = {};
    // Only kValueRoom bytes are offered, so the extra zeroed byte always ends the string; strnlen
    // also stops at a value that was stored without its terminator.
    if (!ReadRaw(section, name, buffer, kValueRoom)) return fallback;
    return std::string(buffer, strnlen(buffer, kValueRoom));
}

std::uint32_t SettingsStore::ReadNumber(const std::string& section, const std::string& name,
                                        std::uint32_t fallback) {
    std::uint32_t value = 0;
    // Exactly four bytes are offered; a missing value or a failed read gives the fallback.
    if (!ReadRaw(section, name, &value, sizeof value)) return fallback;
    return value;
}

template <typename Store>
long SettingsStore::WriteValue(const std::string& section, Store store) {
    if (!key_) return kRegAccessDenied;
    RegKey sectionKey = 0;
    long result = registry_.Create(key_, section, RegAccess::All, sectionKey);
    // A section that cannot be opened or created returns its failure code without calling store.
    if (result != kRegSuccess) return result;
    result = store(sectionKey);
    registry_.Close(sectionKey);
    return result;
}

long SettingsStore::WriteString(const std::string& section, const std::string& name,
                                const std::string& text) {
    return WriteValue(section, [&](RegKey key) { return registry_.SetString(key, name, text); });
}

long SettingsStore::WriteNumber(const std::string& section, const std::string& name,
                                std::uint32_t number) {
    return WriteValue(section, [&](RegKey key) { return registry_.SetNumber(key, name, number); });
}

long SettingsStore::EnumSubkey(std::uint32_t index, std::string& name) {
    // Reported as the end of the list, so an enumeration loop on an unopened key ends at once.
    if (!key_) return kRegNoMoreItems;
    return registry_.EnumSubkey(key_, index, name);
}

}  // namespace trelwick

namespace trelwick {

std::string ReadSavePath(Registry& registry) {
    // Each temporary store opens the key (creating it under the current user) and closes it within
    // its statement; a missing or empty per-user value falls through to the machine-wide one.
    std::string path = SettingsStore(registry, kRegCurrentUser, kSettingsKey).ReadString(kSettingsSection, "SavePath");
    if (path.empty())
        path = SettingsStore(registry, kRegLocalMachine, kSettingsKey).ReadString(kSettingsSection, "SavePath");
    return path;
}

long WriteSavePath(Registry& registry, const std::string& folder) {
    return SettingsStore(registry, kRegCurrentUser, kSettingsKey).WriteString(kSettingsSection, "SavePath", folder);
}

}  // namespace trelwick
