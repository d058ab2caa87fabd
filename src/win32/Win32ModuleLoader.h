// Loading libraries on the real API.
#pragma once

#include <windows.h>

#include "platform/ModuleLoader.h"

namespace trelwick::win32 {

class Win32ModuleLoader final : public ModuleLoader {
public:
    Handle Load(const std::string& path) override;
    void* Resolve(Handle module, const char* name) override;
    void Free(Handle module) override;
    std::vector<ModuleFile> Find(const std::string& path) override;
    // The system error code of the most recent Load, or zero when that Load succeeded.
    std::uint32_t LastLoadError() override { return lastLoadError_; }

private:
    std::uint32_t lastLoadError_ = 0;
};

}  // namespace trelwick::win32
