#include "maintenance/FirmwareFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "link/RemoteCommands.h"
#include "platform/Files.h"

namespace trelwick {

namespace {

constexpr std::size_t kLengthOffset = 8;
constexpr std::size_t kChecksumOffset = 12;
constexpr std::size_t kVersionOffset = 16;
constexpr std::size_t kDownloadHeaderSize = 10;

std::uint32_t ReadLe32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The checks after the file was read whole: its length field against its size, the
// checksum field against the sum of its data bytes, then the version text.
FirmwareCheck Judge(const unsigned char* header, std::uint64_t size, std::uint32_t sum) {
    FirmwareCheck check;
    if (ReadLe32(header + kLengthOffset) != size - kFirmwareHeaderSize) return check;
    if (sum != ReadLe32(header + kChecksumOffset)) return check;

    const char* version = reinterpret_cast<const char*>(header + kVersionOffset);
    if ((version[0] != 'I' && version[0] != 'i') || !IsDigit(version[1])) {
        check.result = kFirmwareBadVersion;
        return check;
    }
    check.result = kFirmwareFileOk;
    check.version.assign(version, kFirmwareVersionSize);
    return check;
}

}  // namespace

std::uint32_t FirmwareByteSum(const unsigned char* bytes, std::size_t count) {
    // Eight bytes at a time: the even and the odd bytes of a word go into four 16-bit
    // lanes, which take 128 words (at most 510 each) before they are emptied.
    constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    constexpr std::size_t kWordsPerRound = 128;
    std::uint64_t total = 0;
    std::size_t i = 0;
    while (count - i >= 8) {
        std::uint64_t lanes = 0;
        const std::size_t words = std::min<std::size_t>((count - i) / 8, kWordsPerRound);
        for (std::size_t w = 0; w < words; ++w, i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes);
        }
        total += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    }
    for (; i < count; ++i) total += bytes[i];
    return static_cast<std::uint32_t>(total);  // the 32-bit sum wraps
}

FirmwareCheck CheckFirmwareFile(Files& files, const std::string& path) {
    FirmwareCheck check;
    std::uint64_t size = 0;
    // A missing file has no size and so reads as too short.
    if (!files.FileSize(path, size) || size < kFirmwareHeaderSize || size >= kFirmwareFileLimit) return check;

    // The file goes through one piece buffer, summed as it comes: the results are those of
    // holding it whole, with memory that does not grow with the file.
    const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(kFirmwareReadPiece, size - kFirmwareHeaderSize + 1));
    std::unique_ptr<unsigned char[]> piece(new (std::nothrow) unsigned char[room]);
    if (!piece) {
        check.result = kFirmwareNoMemory;
        return check;
    }
    unsigned char header[kFirmwareHeaderSize] = {};
    std::uint64_t read = 0;
    std::uint32_t sum = 0;
    if (std::FILE* file = files.OpenReadExclusive(path)) {
        read = std::fread(header, 1, sizeof header, file);
        bool more = read == sizeof header;
        while (more && read < size) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(room, size - read));
            const std::size_t got = std::fread(piece.get(), 1, want, file);
            sum += FirmwareByteSum(piece.get(), got);  // wraps as the whole sum would
            read += got;
            more = got == want;
        }
        std::fclose(file);
    }
    if (read != size) return check;
    return Judge(header, size, sum);
}

FirmwareCheck CheckFirmwareBytes(const unsigned char* bytes, std::size_t size) {
    if (!bytes || size < kFirmwareHeaderSize || size >= kFirmwareFileLimit) return {};
    return Judge(bytes, size, FirmwareByteSum(bytes + kFirmwareHeaderSize, size - kFirmwareHeaderSize));
}

long FirmwareVersionKey(const std::string& version) {
    std::string key;
    for (std::size_t at : {4u, 5u, 2u, 3u}) {
        if (at >= version.size()) break;
        key.push_back(version[at]);
    }
    return std::strtol(key.c_str(), nullptr, 16);
}

FirmwareVerdict CompareFirmwareVersions(const std::string& installed, const std::string& file) {
    if (installed.empty() || file.empty()) return {kNoVerdict, false};
    const long installedKey = FirmwareVersionKey(installed);
    const long fileKey = FirmwareVersionKey(file);
    if (installedKey > fileKey) return {kVerdictInstalledNewer, false};
    if (installedKey < fileKey) return {kVerdictFileNewer, true};
    return {kVerdictSameVersion, true};
}

std::size_t FirmwareStreamPrefixSize(const std::string& installedVersion) {
    return installedVersion == kBootLoaderVersion ? kDownloadHeaderSize : kFirmwareFillerSize + kDownloadHeaderSize;
}

std::size_t WriteFirmwareStreamPrefix(const std::string& installedVersion, unsigned char* buffer, std::size_t room) {
    const std::size_t size = FirmwareStreamPrefixSize(installedVersion);
    if (!buffer || room < size) return 0;
    const std::size_t filler = size - kDownloadHeaderSize;
    std::memset(buffer, kFirmwareFiller, filler);
    return filler + BuildFirmwareHeader(buffer + filler, room - filler);
}

std::string ParseFirmwareVersionReply(const unsigned char* reply, std::size_t count) {
    if (!reply) return {};
    const char* chars = reinterpret_cast<const char*>(reply);
    std::string text(chars, strnlen(chars, count));
    text = text.substr(0, text.find(';'));
    const std::size_t at = text.find("VI:00");
    return at == std::string::npos ? std::string() : text.substr(at + 5);
}

}  // namespace trelwick
