// The firmware file (.UPG) as the printer reads it: a 32-byte header (data length at 8,
// byte-sum checksum at 12, six-character version text at 16), then the data.
#pragma once

#include "Bytes.h"

#include <cstddef>
#include <string>

namespace lx9 {

struct FirmwareImage {
    enum class Verdict { Ok, TooShort, Truncated, BadChecksum, BadVersion };
    Verdict verdict = Verdict::TooShort;
    std::size_t fileSize = 0;   // header + data, as far as present
    std::uint32_t dataLength = 0;
    std::uint32_t checksum = 0;
    std::uint32_t computedSum = 0;
    std::string version;        // six characters when the header was complete
};

// Reads the firmware file at the start of bytes; bytes may continue after it.
FirmwareImage ReadFirmwareImage(ByteView bytes);

// The same in pieces: the header, then the data as it comes (summed, not kept).
class FirmwareReader {
public:
    static constexpr std::size_t kHeaderSize = 32;
    // header: the file's first kHeaderSize bytes.
    explicit FirmwareReader(ByteView header);
    std::uint32_t DataLeft() const { return left_; }
    // At most DataLeft() bytes of the data.
    void Data(ByteView piece);
    // The verdict on what came: truncated while data is missing.
    FirmwareImage Finish() const;

private:
    FirmwareImage image_;
    std::uint32_t left_ = 0;
    std::uint32_t sum_ = 0;
};
const char* VerdictName(FirmwareImage::Verdict verdict);

// Builds a valid firmware file (tests and tools use it).
Bytes MakeFirmwareFile(const std::string& version, ByteView data);

}  // namespace lx9
