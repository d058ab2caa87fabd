/*
 * Classifies a file from its executable header and reads its machine type, then uses that to
 * choose the first loadable library among candidate files. ReadImageHeader reads through a
 * callback, so any byte source can be checked; the FILE overload adapts stdio to it. Reasons for
 * each rejected file are joined into one message.
 */
#include "base/ImageHeader.h"

#include <climits>

namespace trelwick {

namespace {

// The four bytes at this offset give where the "PE" signature starts.
constexpr std::uint64_t kHeaderPointerOffset = 0x3C;

std::uint32_t LittleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    // Least significant byte first, e.g. bytes 40 00 00 00 give 0x40.
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

ImageHeader ReadImageHeader(const ReadAt& readAt) {
    unsigned char mz[2] = {};
    // An empty file or one not starting with "MZ" is NotImage.
    if (readAt(0, mz, 2) < 2 || mz[0] != 'M' || mz[1] != 'Z') return {ImageKind::NotImage, 0};
    unsigned char pointer[4] = {};
    if (readAt(kHeaderPointerOffset, pointer, 4) < 4) return {ImageKind::Truncated, 0};
    const std::uint64_t signatureOffset = LittleEndian(pointer, 4);
    unsigned char signature[6] = {};  // "PE\0\0" and the machine type
    const std::size_t got = readAt(signatureOffset, signature, sizeof signature);
    static constexpr unsigned char kSignature[4] = {'P', 'E', 0, 0};
    // Only bytes actually read are compared, so a file cut inside a matching signature is
    // Truncated, while any mismatching byte makes it NotImage even when short.
    for (std::size_t i = 0; i < 4 && i < got; ++i)
        if (signature[i] != kSignature[i]) return {ImageKind::NotImage, 0};
    if (got < sizeof signature) return {ImageKind::Truncated, 0};
    return {ImageKind::Image, static_cast<std::uint16_t>(LittleEndian(signature + 4, 2))};
}

ImageHeader ReadImageHeader(std::FILE* file) {
    if (!file) return {ImageKind::Unreadable, 0};
    return ReadImageHeader([file](std::uint64_t offset, unsigned char* out, std::size_t count) -> std::size_t {
        // Offsets beyond what fseek takes read as nothing, giving Truncated.
        if (offset > static_cast<std::uint64_t>(LONG_MAX)) return 0;
        if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
        return std::fread(out, 1, count, file);
    });
}

std::string MachineName(std::uint16_t machine) {
    switch (machine) {
        case kMachineI386: return "x86 (32-bit)";
        case kMachineAmd64: return "x64 (64-bit)";
        case kMachineArm64: return "ARM64 (64-bit)";
        case kMachineArmNt: return "ARM (32-bit)";
        case kMachineIa64: return "Itanium (64-bit)";
        default: break;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "machine type 0x";
    // Always four hex digits, e.g. 0x01C4 gives "machine type 0x01C4".
    for (int shift = 12; shift >= 0; shift -= 4) name += kHex[(machine >> shift) & 0xF];
    return name;
}

std::string WhyNotLoadable(const ModuleFile& file) {
    switch (file.kind) {
        case ImageKind::Unreadable: return {};
        case ImageKind::NotImage: return file.path + " is not a Windows library";
        case ImageKind::Truncated: return file.path + " is cut short: its header is incomplete";
        case ImageKind::Image: break;
    }
    // An image for this program's machine has no reason against it, which ChooseLibraryFile reads
    // as loadable.
    if (file.machine == kProgramMachine) return {};
    return file.path + " is built for " + MachineName(file.machine) + "; this program is " +
           MachineName(kProgramMachine) + " and cannot load it";
}

// The first candidate with no reason wins; the reasons for candidates before it are kept in
// passedOver.
LibraryFileChoice ChooseLibraryFile(const std::string& name, const std::vector<ModuleFile>& found) {
    LibraryFileChoice choice;
    for (const ModuleFile& file : found) {
        const std::string why = WhyNotLoadable(file);
        if (why.empty()) {
            choice.path = file.path;
            return choice;
        }
        choice.passedOver = JoinReasons(choice.passedOver, why);
    }
    if (found.empty()) {
        // A bare name was looked for in both folders, so the message names them; a name with a
        // path just says not found.
        const bool bare = name.find_first_of("\\/") == std::string::npos;
        choice.passedOver = bare ? name + " not found in the program's folder or the system folder" : name + " not found";
    }
    return choice;
}

std::string JoinReasons(const std::string& first, const std::string& second) {
    // Empty sides are dropped, e.g. "a" and "" give "a", and "a" and "b" give "a; b".
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + "; " + second;
}

}  // namespace trelwick
