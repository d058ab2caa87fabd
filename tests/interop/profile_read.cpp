// Dumps a private-profile file as Windows itself reads it: every section, every key
// and its value through GetPrivateProfileString, as section/key=value lines.
//
//   profile_read PATH
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The list of names (sections, or the keys of a section) as a double-zero-ended list.
std::vector<std::string> Names(const char* section, const char* path) {
    std::vector<char> buffer(1 << 16);
    const DWORD size = section
                           ? GetPrivateProfileStringA(section, nullptr, "", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), path)
                           : GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), path);
    std::vector<std::string> names;
    for (DWORD at = 0; at < size && buffer[at];) {
        names.emplace_back(&buffer[at]);
        at += static_cast<DWORD>(names.back().size() + 1);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: profile_read PATH\n");
        return 2;
    }
    const char* path = argv[1];
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "profile_read: %s not found\n", path);
        return 1;
    }
    for (const std::string& section : Names(nullptr, path)) {
        for (const std::string& key : Names(section.c_str(), path)) {
            char value[1024] = {};
            GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, path);
            std::printf("%s/%s=%s\n", section.c_str(), key.c_str(), value);
        }
    }
    return 0;
}
