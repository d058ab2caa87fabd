// The registry on the real API.
#pragma once

#include <windows.h>

#include "platform/Registry.h"

namespace trelwick::win32 {

// Adapter from the Registry interface to the ANSI registry functions. It holds no state, so each
// call goes straight to the system, and keys exist only as the RegKey values the caller keeps and
// later closes.
class Win32Registry final : public Registry {
public:
    long Open(RegKey parent, const std::string& path, RegAccess access, RegKey& key) override;
    long Create(RegKey parent, const std::string& path, RegAccess access, RegKey& key) override;
    long Query(RegKey key, const std::string& name, void* buffer, std::uint32_t& size) override;
    long SetString(RegKey key, const std::string& name, const std::string& text) override;
    long SetNumber(RegKey key, const std::string& name, std::uint32_t value) override;
    long EnumSubkey(RegKey key, std::uint32_t index, std::string& name) override;
    void Close(RegKey key) override;
};

}  // namespace trelwick::win32
