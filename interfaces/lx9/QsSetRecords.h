// Item numbers and record layouts of the driver-settings library QSSET32.DLL, shared by
// the library and by the program. Records are little-endian byte layouts; the two that
// carry a pointer are structs (see below), the others are byte arrays read and written
// through the helpers at the end.
#pragma once

#include <cstdint>

namespace trelwick {

// Item numbers, by what the program uses them for.
inline constexpr std::int32_t kQsItemSampleStart = 20;     // plain value 1
inline constexpr std::int32_t kQsItemPaperSize = 30;       // four 16-bit words
inline constexpr std::int32_t kQsItemQualityMode = 40;     // read: 32-bit word; write: plain value
inline constexpr std::int32_t kQsItemMediaRange = 60;      // QsMediaRangeRecord
inline constexpr std::int32_t kQsItemMedia = 70;           // four 16-bit words, w2 = media id
inline constexpr std::int32_t kQsItemFlags204 = 204;       // 1, 12, flags
inline constexpr std::int32_t kQsItemFlags205 = 205;       // 1, 12, flags
inline constexpr std::int32_t kQsItemMediaName = 213;      // QsMediaNameRecord
inline constexpr std::int32_t kQsItemMediaSelect = 214;    // 1, 20, 2, media id, sub-kind
inline constexpr std::int32_t kQsItemInkMode = 217;        // 1, then 40 bytes the driver fills
inline constexpr std::int32_t kQsItemPaperSettings = 219;  // 1, 20, twelve bytes

// Sizes of the byte-array records.
inline constexpr std::uint32_t kQsPaperSizeRecord = 8;
inline constexpr std::uint32_t kQsPaperSizeRoom = 16;  // the program reads into 16 zeroed bytes
inline constexpr std::uint32_t kQsMediaRecord = 8;
inline constexpr std::uint32_t kQsFlagsRecord = 12;
inline constexpr std::uint32_t kQsMediaSelectRecord = 20;
inline constexpr std::uint32_t kQsInkModeRecord = 44;
inline constexpr std::uint32_t kQsInkModeWordOffset = 24;
inline constexpr std::uint32_t kQsPaperSettingsRecord = 20;

// Paper code of a user-defined size (item 30, w2).
inline constexpr std::int16_t kQsUserPaperCode = 256;

// Item 60. The record was laid out for a 32-bit program: count, element size and a
// 32-bit pointer (8 bytes). The program is 64-bit, so the pointer field is
// pointer-sized here (16 bytes with the padding); count and element size keep their
// place. Both sides include this header, so they always agree.
struct QsMediaRangeRecord {
    std::int16_t count;
    std::int16_t elementSize;
    void* ids;  // null: only count and element size are asked for
};

// Item 213: the display name of one media id. As with item 60, the text pointer was
// 32-bit in the original 24-byte layout; here it is pointer-sized (32 bytes in the
// 64-bit build). The size word still carries the historical value 24, which is what
// the library checks.
inline constexpr std::uint32_t kQsMediaNameRecordSize = 24;
inline constexpr std::uint32_t kQsMediaNameRoom = 260;
inline constexpr std::uint32_t kQsMediaNameKind = 3;

struct QsMediaNameRecord {
    std::uint32_t one;         // 1
    std::uint32_t size;        // kQsMediaNameRecordSize
    std::uint32_t bufferSize;  // kQsMediaNameRoom
    std::uint32_t kind;        // kQsMediaNameKind
    std::uint32_t mediaId;
    char* text;                // kQsMediaNameRoom bytes, filled with a terminated text
};

static_assert(sizeof(void*) == 8 ? sizeof(QsMediaRangeRecord) == 16 : sizeof(QsMediaRangeRecord) == 8);
static_assert(sizeof(void*) == 8 ? sizeof(QsMediaNameRecord) == 32 : sizeof(QsMediaNameRecord) == 24);

// Little-endian fields of the byte-array records.
inline std::uint16_t QsGet16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t QsGet32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void QsPut16(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value & 0xFF);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void QsPut32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}

}  // namespace trelwick
