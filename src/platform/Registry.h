// What the core takes from the registry. Results are the system's error codes.
#pragma once

#include <cstdint>
#include <string>

namespace trelwick {

using RegKey = std::uintptr_t;

inline constexpr RegKey kRegCurrentUser = 1;
inline constexpr RegKey kRegLocalMachine = 2;

inline constexpr long kRegSuccess = 0;
inline constexpr long kRegNotFound = 2;
inline constexpr long kRegAccessDenied = 5;
inline constexpr long kRegMoreData = 234;
inline constexpr long kRegNoMoreItems = 259;

enum class RegAccess { Read, All, EnumerateSubkeys };

class Registry {
public:
    virtual ~Registry() = default;
    virtual long Open(RegKey parent, const std::string& path, RegAccess access, RegKey& key) = 0;
    // Opens the key, creating it (non-volatile) when missing.
    virtual long Create(RegKey parent, const std::string& path, RegAccess access, RegKey& key) = 0;
    // Reads the value whatever its type into buffer; size holds the room and returns the bytes.
    virtual long Query(RegKey key, const std::string& name, void* buffer, std::uint32_t& size) = 0;
    // Stores text as a string value including its terminating zero.
    virtual long SetString(RegKey key, const std::string& name, const std::string& text) = 0;
    virtual long SetNumber(RegKey key, const std::string& name, std::uint32_t value) = 0;
    virtual long EnumSubkey(RegKey key, std::uint32_t index, std::string& name) = 0;
    virtual void Close(RegKey key) = 0;
};

}  // namespace trelwick
