#include "base/SharedLocks.h"

#include <cstdio>

#include "base/MultiByte.h"

namespace trelwick {

namespace {

// 64-bit FNV-1a: the lock name only has to tell names apart, not keep secrets.
std::string Digest(std::string_view text) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(hash));
    return hex;
}

}  // namespace

std::string PrinterLockName(std::string_view printer) { return "Trelwick2.Printer." + Digest(UpcaseName(printer)); }

std::string FileLockName(std::string_view path) { return "Trelwick2.File." + Digest(UpcaseName(path)); }

}  // namespace trelwick
