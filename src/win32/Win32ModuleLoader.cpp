#include "win32/Win32ModuleLoader.h"

#include <cstdio>

#include "base/ImageHeader.h"
#include "base/MultiByte.h"

namespace trelwick::win32 {

Handle Win32ModuleLoader::Load(const std::string& path) {
    // A bare name is looked for in the program's folder, then the system folder; a full
    // path is taken as it is, its own dependencies from its folder and the system's.
    // Never the working directory or PATH, where anyone may have put a library.
    const bool bare = path.find_first_of("\\/") == std::string::npos;
    const DWORD where = bare ? LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
                             : LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
    const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, where);
    lastLoadError_ = module ? 0 : GetLastError();
    return reinterpret_cast<Handle>(module);
}

std::vector<ModuleFile> Win32ModuleLoader::Find(const std::string& path) {
    // The places Load looks in, in its order.
    std::vector<std::string> places;
    if (path.find_first_of("\\/") == std::string::npos) {
        char module[MAX_PATH] = {};
        const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
        const std::string program(module, length < MAX_PATH ? length : 0);
        const std::size_t slash = FindLastBackslash(program);
        if (slash != std::string::npos) places.push_back(program.substr(0, slash + 1) + path);
        char system[MAX_PATH] = {};
        const UINT systemLength = GetSystemDirectoryA(system, MAX_PATH);
        if (systemLength > 0 && systemLength < MAX_PATH) places.push_back(std::string(system, systemLength) + "\\" + path);
    } else {
        places.push_back(path);
    }
    std::vector<ModuleFile> found;
    for (const std::string& place : places) {
        const DWORD attributes = GetFileAttributesA(place.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        ModuleFile file{place, ImageKind::Unreadable, 0};
        if (std::FILE* stream = std::fopen(place.c_str(), "rb")) {
            const ImageHeader header = ReadImageHeader(stream);
            std::fclose(stream);
            file.kind = header.kind;
            file.machine = header.machine;
        }
        found.push_back(file);
    }
    return found;
}

void* Win32ModuleLoader::Resolve(Handle module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(module), name));
}

void Win32ModuleLoader::Free(Handle module) { FreeLibrary(reinterpret_cast<HMODULE>(module)); }

}  // namespace trelwick::win32
