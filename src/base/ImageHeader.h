// The machine type of a Windows image file (a library or a program), read from its
// headers before anything loads it: a 64-bit program cannot load a 32-bit library, and
// the header says so without trying. The file begins with an "MZ" header whose 32-bit
// field at offset 0x3C gives where the "PE\0\0" signature lies; the file header that
// follows the signature begins with the 16-bit machine type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ModuleLoader.h"

namespace trelwick {

inline constexpr std::uint16_t kMachineI386 = 0x014C;
inline constexpr std::uint16_t kMachineArmNt = 0x01C4;
inline constexpr std::uint16_t kMachineIa64 = 0x0200;
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;
inline constexpr std::uint16_t kMachineArm64 = 0xAA64;

// The machine type of this build of the program: the only one whose libraries it loads.
inline constexpr std::uint16_t kProgramMachine =
#if defined(__x86_64__) || defined(_M_X64)
    kMachineAmd64;
#elif defined(__aarch64__) || defined(_M_ARM64)
    kMachineArm64;
#elif defined(__i386__) || defined(_M_IX86)
    kMachineI386;
#else
    0;
#endif

struct ImageHeader {
    ImageKind kind = ImageKind::NotImage;
    std::uint16_t machine = 0;  // for ImageKind::Image
};

// Copies up to count bytes from the offset into out; returns how many (fewer at the end).
using ReadAt = std::function<std::size_t(std::uint64_t offset, unsigned char* out, std::size_t count)>;

// NotImage: no "MZ" at the start, or no "PE\0\0" where the MZ header points. Truncated:
// the file ends before the machine type. Image: the machine type was read.
ImageHeader ReadImageHeader(const ReadAt& readAt);
// The same from an open file (binary mode); the file position is left anywhere.
ImageHeader ReadImageHeader(std::FILE* file);

// "x86 (32-bit)", "x64 (64-bit)", ... or "machine type 0x1234" for one without a name.
std::string MachineName(std::uint16_t machine);

// Why a file found for a library cannot be loaded by this program, or "" when its header
// allows it (an image for kProgramMachine, or a file that could not be read, which is
// left to the system to judge).
std::string WhyNotLoadable(const ModuleFile& file);

struct LibraryFileChoice {
    std::string path;        // the file to load; empty when none of those found will do
    std::string passedOver;  // why each file before it (or every file, or the lack of any) was not taken
};
// Picks, among the files found for a library (ModuleLoader::Find of name), the first
// that this program can load.
LibraryFileChoice ChooseLibraryFile(const std::string& name, const std::vector<ModuleFile>& found);

// "first; second", leaving out an empty one.
std::string JoinReasons(const std::string& first, const std::string& second);

}  // namespace trelwick
