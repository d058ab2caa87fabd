#include "win32/Win32NamedLocks.h"

#include <sddl.h>

#include <string>

namespace trelwick::win32 {

namespace {

bool ValidName(const std::string& name) {
    return !name.empty() && name.size() <= NamedLocks::kMaxNameLength &&
           name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-_") ==
               std::string::npos;
}

// Full control for the system and administrators; wait and release for every signed-in
// account: a lock made by a service account's task must be usable by the operator's window.
constexpr const char* kLockAccess = "D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;AU)";

}  // namespace

Handle Win32NamedLocks::Acquire(const std::string& name, std::uint32_t waitMs) {
    if (!ValidName(name)) return 0;
    const std::string full = "Global\\" + name;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorA(kLockAccess, SDDL_REVISION_1, &descriptor, nullptr))
        attributes.lpSecurityDescriptor = descriptor;
    // Only the rights to wait and to release: the lock may have been made by another account.
    HANDLE mutex = CreateMutexExA(&attributes, full.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
    if (descriptor) LocalFree(descriptor);
    // A lock this account may not use is one that others hold.
    if (!mutex) return 0;
    const DWORD waited = WaitForSingleObject(mutex, waitMs);
    // WAIT_ABANDONED: its holder ended without giving it back; it is ours now.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return reinterpret_cast<Handle>(mutex);
    CloseHandle(mutex);
    return 0;
}

void Win32NamedLocks::Release(Handle lock) {
    HANDLE mutex = reinterpret_cast<HANDLE>(lock);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

NamedLocks& ProgramLocks() {
    static Win32NamedLocks locks;
    return locks;
}

}  // namespace trelwick::win32
