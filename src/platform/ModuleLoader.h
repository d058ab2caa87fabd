// Loading a library at run time and resolving its entry points by name.
#pragma once

#include <string>

#include "platform/Types.h"

namespace trelwick {

class ModuleLoader {
public:
    virtual ~ModuleLoader() = default;
    virtual Handle Load(const std::string& path) = 0;  // 0 on failure
    virtual void* Resolve(Handle module, const char* name) = 0;
    virtual void Free(Handle module) = 0;
};

// Resolves an entry into a typed slot; true when it was found.
template <typename Fn>
bool ResolveInto(ModuleLoader& loader, Handle module, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(loader.Resolve(module, name));
    return slot != nullptr;
}

}  // namespace trelwick
