// The firmware file (.UPG) as the firmware update page reads it, the comparison of two
// version texts, and the stream that carries a file to the printer. Pure functions: the
// file system is reached through Files only.
//
// The file: a 32-byte header, then L data bytes; numbers little-endian.
//   offset 8: L, which must equal the file size minus 32
//   offset 12: the sum of the L data bytes as unsigned bytes, in 32 bits that wrap
//   offset 16: six characters of version text: "I" or "i", a digit, then any four
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace trelwick {

class Files;

inline constexpr std::size_t kFirmwareHeaderSize = 32;
inline constexpr std::size_t kFirmwareVersionSize = 6;
// The length field has 32 bits, so no firmware file reaches 4 GiB; a file that large is
// refused from its size, before anything is allocated or read.
inline constexpr std::uint64_t kFirmwareFileLimit = 0x100000000ull;

// Results of CheckFirmwareFile.
inline constexpr int kFirmwareFileOk = 0;
inline constexpr int kFirmwareNoMemory = -1;
inline constexpr int kFirmwareDamaged = -2;     // too short or too large, unreadable, length or checksum wrong
inline constexpr int kFirmwareBadVersion = -3;  // the version text does not start with I and a digit

struct FirmwareCheck {
    int result = kFirmwareDamaged;
    std::string version;  // the six characters at offset 16 when the result is 0
};

// The file is read (opened for reading alone) in pieces of at most this size.
inline constexpr std::size_t kFirmwareReadPiece = 1u << 20;

// Reads the whole file and checks its length field, checksum and version text, in that
// order.
FirmwareCheck CheckFirmwareFile(Files& files, const std::string& path);
// The same checks on a file already read whole into memory (size bytes).
FirmwareCheck CheckFirmwareBytes(const unsigned char* bytes, std::size_t size);

// The checksum of the data: the bytes' sum in 32 bits that wrap.
std::uint32_t FirmwareByteSum(const unsigned char* bytes, std::size_t count);

// The number a version text compares by: its 5th, 6th, 3rd and 4th characters read as
// hexadecimal, as the C library's strtol with base 16 reads them (it stops at the first
// character that is not a hexadecimal digit; none gives 0). A character the text lacks
// ends the key.
long FirmwareVersionKey(const std::string& version);

// Verdict texts; kNoVerdict when either version is unknown.
inline constexpr int kNoVerdict = -1;
inline constexpr int kVerdictFileNewer = 70006;
inline constexpr int kVerdictInstalledNewer = 70007;
inline constexpr int kVerdictSameVersion = 70008;

struct FirmwareVerdict {
    int text = kNoVerdict;
    bool updateAllowed = false;
};

// Installed against file: an older file may not be sent; a newer or the same one may.
FirmwareVerdict CompareFirmwareVersions(const std::string& installed, const std::string& file);

// What precedes a firmware file in its stream: 16384 filler bytes of 11 hexadecimal, then
// the 10-byte download header. A printer whose installed version is exactly "I00000"
// (the boot loader alone) takes the header at once, without the filler.
inline constexpr std::size_t kFirmwareFillerSize = 16384;
inline constexpr unsigned char kFirmwareFiller = 0x11;
inline constexpr const char* kBootLoaderVersion = "I00000";
std::size_t FirmwareStreamPrefixSize(const std::string& installedVersion);
// Writes that prefix into buffer (room for FirmwareStreamPrefixSize bytes); the count.
std::size_t WriteFirmwareStreamPrefix(const std::string& installedVersion, unsigned char* buffer, std::size_t room);

// The version text of a reply to "VI" (parameters 01 00): the reply up to its first ";"
// (or its first zero byte), everything after "VI:00"; empty without "VI:00".
std::string ParseFirmwareVersionReply(const unsigned char* reply, std::size_t count);

}  // namespace trelwick
