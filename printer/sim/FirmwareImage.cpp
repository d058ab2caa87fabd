#include "FirmwareImage.h"

#include <cctype>

namespace lx9 {

namespace {
constexpr std::size_t kHeaderSize = 32;
}

FirmwareImage ReadFirmwareImage(ByteView bytes) {
    FirmwareImage image;
    if (bytes.size() < kHeaderSize) {
        image.fileSize = bytes.size();
        return image;
    }
    image.dataLength = ReadLe32(bytes, 8);
    image.checksum = ReadLe32(bytes, 12);
    image.version.assign(reinterpret_cast<const char*>(bytes.data() + 16), 6);
    if (image.dataLength > bytes.size() - kHeaderSize) {
        image.verdict = FirmwareImage::Verdict::Truncated;
        image.fileSize = bytes.size();
        return image;
    }
    image.fileSize = kHeaderSize + image.dataLength;
    std::uint32_t sum = 0;
    for (std::size_t i = kHeaderSize; i < image.fileSize; ++i) sum += bytes[i];
    image.computedSum = sum;
    if (sum != image.checksum) {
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
    file[0] = 'L'; file[1] = 'X'; file[2] = '9'; file[3] = 'F'; file[4] = 'W';
    std::uint32_t sum = 0;
    for (std::uint8_t b : data) sum += b;
    const auto length = static_cast<std::uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) {
        file[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(length >> (8 * i));
        file[static_cast<std::size_t>(12 + i)] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
    for (std::size_t i = 0; i < 6 && i < version.size(); ++i) file[16 + i] = static_cast<std::uint8_t>(version[i]);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

}  // namespace lx9
