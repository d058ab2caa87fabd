// Per-user choices kept in the registry under one key of the system, one subkey
// ("section") per printer model. Created on the stack for each read or write.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Registry.h"

namespace trelwick {

inline constexpr const char* kSettingsKey = "SoftWare\\ZELKA Trelwick 2";
inline constexpr const char* kSettingsSection = "Calder LX9";

class SettingsStore {
public:
    static constexpr std::uint32_t kValueRoom = 260;

    // enumerate: open an existing key for subkey enumeration only. Otherwise open it,
    // creating it when missing, with full access (read access under the machine root).
    SettingsStore(Registry& registry, RegKey root, const std::string& keyPath, bool enumerate = false);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool IsOpen() const { return key_ != 0; }

    std::string ReadString(const std::string& section, const std::string& name,
                           const std::string& fallback = {});
    std::uint32_t ReadNumber(const std::string& section, const std::string& name, std::uint32_t fallback);
    long WriteString(const std::string& section, const std::string& name, const std::string& text);
    long WriteNumber(const std::string& section, const std::string& name, std::uint32_t number);
    long EnumSubkey(std::uint32_t index, std::string& name);

private:
    bool ReadRaw(const std::string& section, const std::string& name, void* buffer, std::uint32_t room);
    // Opens or creates the section with full access and stores one value in it.
    template <typename Store>
    long WriteValue(const std::string& section, Store store);

    Registry& registry_;
    RegKey key_ = 0;
};

}  // namespace trelwick

namespace trelwick {

// The folder last used for saving custom files: the per-user value, else the
// machine-wide one, else empty. Writing always stores it per user.
std::string ReadSavePath(Registry& registry);
long WriteSavePath(Registry& registry, const std::string& folder);

}  // namespace trelwick
