/*
 * Reads and writes the firmware file. FirmwareReader takes the 32-byte header, then sums the data
 * pieces as they arrive. Finish grades what came in a fixed order: truncated first, then checksum,
 * then version. ReadFirmwareImage runs the same reader over one buffer and ignores bytes past the
 * stated data length. MakeFirmwareFile writes a header and checksum that this reader accepts.
 */
#include "FirmwareImage.h"

#include <algorithm>
#include <cctype>

namespace lx9 {

namespace {
constexpr std::size_t kHeaderSize = FirmwareReader::kHeaderSize;
}

FirmwareReader::FirmwareReader(ByteView header) {
    // Length and checksum are little-endian at offsets 8 and 12. The version is the six raw bytes
    // at offset 16, kept as they are, zero bytes included.
    image_.dataLength = ReadLe32(header, 8);
    image_.checksum = ReadLe32(header, 12);
    image_.version.assign(reinterpret_cast<const char*>(header.data() + 16), 6);
    left_ = image_.dataLength;
}

void FirmwareReader::Data(ByteView piece) {
    // The sum wraps modulo 2^32, the same as in MakeFirmwareFile.
    for (std::uint8_t b : piece) sum_ += b;
    left_ -= static_cast<std::uint32_t>(piece.size());
}

FirmwareImage FirmwareReader::Finish() const {
    FirmwareImage image = image_;
    // Only data actually received counts: dataLength 100 with 40 left gives 32 + 60 = 92.
    image.fileSize = kHeaderSize + (image.dataLength - left_);
    if (left_ > 0) {
        image.verdict = FirmwareImage::Verdict::Truncated;
        return image;
    }
    image.computedSum = sum_;
    if (sum_ != image.checksum) {
        image.verdict = FirmwareImage::Verdict::BadChecksum;
        return image;
    }
    const char first = image.version[0];
    if ((first != 'I' && first != 'i') || !std::isdigit(static_cast<unsigned char>(image.version[1]))) {
        image.verdict = FirmwareImage::Verdict::BadVersion;
        return image;
    }
    image.verdict = FirmwareImage::Verdict::Ok;
    return image;
}

FirmwareImage ReadFirmwareImage(ByteView bytes) {
    // A header that is not complete leaves the verdict at its default TooShort, with fileSize set
    // to the bytes present.
    if (bytes.size() < kHeaderSize) {
        FirmwareImage image;
        image.fileSize = bytes.size();
        return image;
    }
    FirmwareReader reader(bytes.first(kHeaderSize));
    const ByteView data = bytes.subspan(kHeaderSize);
    // Capped at DataLeft, so bytes after the stated data are not summed and left_ cannot go below
    // zero.
    reader.Data(data.first(std::min<std::size_t>(data.size(), reader.DataLeft())));
    return reader.Finish();
}

const char* VerdictName(FirmwareImage::Verdict verdict) {
    switch (verdict) {
        case FirmwareImage::Verdict::Ok: return "ok";
        case FirmwareImage::Verdict::TooShort: return "too-short";
        case FirmwareImage::Verdict::Truncated: return "truncated";
        case FirmwareImage::Verdict::BadChecksum: return "bad-checksum";
        case FirmwareImage::Verdict::BadVersion: return "bad-version";
    }
    return "?";
}

Bytes MakeFirmwareFile(const std::string& version, ByteView data) {
    Bytes file(kHeaderSize, 0);
    // Bytes 5 to 7, and those after the version up to byte 31, stay zero.
    file[0] = 'L'; file[1] = 'X'; file[2] = '9'; file[3] = 'F'; file[4] = 'W';
    std::uint32_t sum = 0;
    for (std::uint8_t b : data) sum += b;
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
        file[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(length >> (8 * i));
        file[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
    // The version is cut to six characters; a shorter one leaves zero bytes after it.
    for (std::size_t i = 0; i < 6 && i < version.size(); ++i) file[16 + i] = static_cast<std::uint8_t>(version[i]);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

}  // namespace lx9
