// Loading a library at run time and resolving its entry points by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace trelwick {

// What a library file's header says, read before it is loaded.
enum class ImageKind { Unreadable, NotImage, Truncated, Image };

struct ModuleFile {
    std::string path;  // where the file is, in full
    ImageKind kind = ImageKind::Unreadable;
    std::uint16_t machine = 0;  // the image's machine type, for ImageKind::Image
};

class ModuleLoader {
public:
    virtual ~ModuleLoader() = default;
    // A bare name is looked for in the program's folder, then the system folder; a full
    // path is taken as it is. 0 on failure.
    virtual Handle Load(const std::string& path) = 0;
    virtual void* Resolve(Handle module, const char* name) = 0;
    virtual void Free(Handle module) = 0;
    // The files that Load would consider for this path, in its order, each with what its
    // header says; places where no file is are left out.
    virtual std::vector<ModuleFile> Find(const std::string& path) = 0;
    // The system's error number for the last Load that failed.
    virtual std::uint32_t LastLoadError() = 0;
};

// Resolves an entry into a typed slot; true when it was found.
template <typename Fn>
bool ResolveInto(ModuleLoader& loader, Handle module, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(loader.Resolve(module, name));
    return slot != nullptr;
}

}  // namespace trelwick
