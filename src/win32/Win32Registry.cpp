/*
 * Maps the platform's registry interface onto the ANSI registry calls. RegKey values travel as
 * integers: the two root constants stand for the predefined hives, and any other nonzero value is
 * an HKEY obtained by Open or Create. Every method returns the system's error code unchanged, and
 * keys handed out go back through Close.
 */
#include "win32/Win32Registry.h"

namespace trelwick::win32 {

namespace {

HKEY ToHkey(RegKey key) {
    if (key == kRegCurrentUser) return HKEY_CURRENT_USER;
    if (key == kRegLocalMachine) return HKEY_LOCAL_MACHINE;
    // Any other value is taken to be a handle that Open or Create turned into a RegKey.
    return reinterpret_cast<HKEY>(key);
}

REGSAM ToSam(RegAccess access) {
    switch (access) {
        case RegAccess::Read: return KEY_READ;
        case RegAccess::EnumerateSubkeys: return KEY_ENUMERATE_SUB_KEYS;
        case RegAccess::All: break;
    }
    // RegAccess::All, and any value outside the listed cases, asks for full access.
    return KEY_ALL_ACCESS;
}

}  // namespace

long Win32Registry::Open(RegKey parent, const std::string& path, RegAccess access, RegKey& key) {
    HKEY opened = nullptr;
    const LONG result = RegOpenKeyExA(ToHkey(parent), path.c_str(), 0, ToSam(access), &opened);
    // On failure the out key is set to 0, which Close ignores, so a caller may close it whatever
    // the result.
    key = result == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
    return result;
}

long Win32Registry::Create(RegKey parent, const std::string& path, RegAccess access, RegKey& key) {
    HKEY opened = nullptr;
    const LONG result = RegCreateKeyExA(ToHkey(parent), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        ToSam(access), nullptr, &opened, nullptr);
    key = result == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
    return result;
}

long Win32Registry::Query(RegKey key, const std::string& name, void* buffer, std::uint32_t& size) {
    DWORD type = 0;
    // size carries the buffer's capacity in and the byte count the system reports out, on failure
    // too, so a caller can ask again with the size it got back.
    DWORD bytes = size;
    const LONG result =
        RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &bytes);
    size = bytes;
    return result;
}

long Win32Registry::SetString(RegKey key, const std::string& name, const std::string& text) {
    // The count includes the terminating zero: "abc" is stored as 4 bytes.
    return RegSetValueExA(ToHkey(key), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

long Win32Registry::SetNumber(RegKey key, const std::string& name, std::uint32_t value) {
    const DWORD number = value;
    return RegSetValueExA(ToHkey(key), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof number);
}

long Win32Registry::EnumSubkey(RegKey key, std::uint32_t index, std::string& name) {
    char buffer[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    const LONG result = RegEnumKeyExA(ToHkey(key), index, buffer, &length, nullptr, nullptr, nullptr, nullptr);
    // length comes back without the terminating zero, so the name is copied exactly; names are
    // read into a MAX_PATH-character buffer.
    if (result == ERROR_SUCCESS) name.assign(buffer, length);
    return result;
}

void Win32Registry::Close(RegKey key) {
    // Zero and the two root constants are never closed, since Open or Create did not make them.
    if (key && key != kRegCurrentUser && key != kRegLocalMachine) RegCloseKey(ToHkey(key));
}

}  // namespace trelwick::win32
