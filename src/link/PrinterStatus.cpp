/*
 * Holds and queries the printer's binary status block. Parse copies the block, cut to the bytes
 * really received. FindRecord walks the records from offset 2 to the first one of a given type,
 * and ByteAt reads relative to that record's type byte, answering -1 past the end. Because of
 * this, every query falls back to a default on a short block rather than reading out of range. The
 * first data byte sits at ByteAt(record, 2). Colour codes map to short ink names through a table
 * whose slot 0 is empty.
 */
#include "link/PrinterStatus.h"

#include <iterator>

namespace trelwick {

namespace {

// Indexed by colour code; slot 0 is null so code 0 has no name.
constexpr const char* kInkColourNames[] = {nullptr, "K", "C", "M", "LC", "LM", "Y", "LK", "LLK"};

}  // namespace

const char* InkColourName(int colour) {
    // Codes from 1 to 8 name an ink; 0, negatives and 9 or more give nullptr.
    return colour > 0 && colour < static_cast<int>(std::size(kInkColourNames)) ? kInkColourNames[colour] : nullptr;
}

int InkColourCode(const std::string& name) {
    // The search starts at 1 because slot 0 is null and cannot be compared with a std::string.
    for (int code = 1; code < static_cast<int>(std::size(kInkColourNames)); ++code) {
        if (name == kInkColourNames[code]) return code;
    }
    return -1;
}

bool PrinterStatus::Parse(const unsigned char* bytes, std::size_t available) {
    block_.clear();
    if (!bytes || available < 2) return false;
    // The length word is little-endian: bytes 0x10 0x00 give L = 16, a full block of 18 bytes.
    // With only 10 bytes received, 10 are kept.
    const std::size_t length = static_cast<std::size_t>(bytes[0] | (bytes[1] << 8));
    if (length == 0) return false;
    // Never read past what was received; the rest of a too-long block is simply absent.
    const std::size_t kept = length + 2 <= available ? length + 2 : available;
    block_.assign(bytes, bytes + kept);
    return true;
}

bool PrinterStatus::FindRecord(unsigned char type, Record& record) const {
    if (block_.size() < 2) return false;
    const std::size_t length = static_cast<std::size_t>(block_[0] | (block_[1] << 8));
    std::size_t consumed = 0;
    std::size_t at = 2;
    // consumed counts the bytes of L walked so far, and at is the next type byte. The at + 1 test
    // ensures the type and length bytes were both received. For example, with L = 7 holding
    // records (1, 1, x) and (15, 2, a, b), the first is at 2 and the second at 5.
    while (consumed < length && at + 1 < block_.size()) {
        const std::size_t dataLength = block_[at + 1];
        if (block_[at] == type) {
            // A found record's data may run beyond the received bytes; each read goes through
            // ByteAt for that reason.
            record = {at, dataLength};
            return true;
        }
        at += dataLength + 2;
        consumed += dataLength + 2;
    }
    return false;
}

int PrinterStatus::ByteAt(const Record& record, std::size_t offset) const {
    const std::size_t at = record.offset + offset;
    // Returning -1 lets callers tell a missing byte from any real value 0 to 255.
    return at < block_.size() ? block_[at] : -1;
}

bool PrinterStatus::IsReady() const {
    Record record;
    // A state byte outside the received bytes reads as -1, so neither IsReady nor IsError holds.
    return FindRecord(1, record) && record.length >= 1 && ByteAt(record, 2) == 4;
}

bool PrinterStatus::IsError() const {
    Record record;
    return FindRecord(1, record) && record.length >= 1 && ByteAt(record, 2) == 0;
}

bool PrinterStatus::HasLowLevelEntry() const {
    Record record;
    if (!FindRecord(15, record) || record.length < 1) return false;
    // The first data byte is the entry size s, and the entries follow from data byte 1.
    const int entrySize = ByteAt(record, 2);
    if (entrySize <= 0) return false;
    // The size byte is counted in record.length. For example, length 7 with s = 3 gives 2 entries,
    // at data bytes 1 and 4, with levels at ByteAt offsets 5 and 8.
    const std::size_t entries = record.length / static_cast<std::size_t>(entrySize);
    for (std::size_t i = 0; i < entries; ++i) {
        // Data byte 1 + i * s starts the entry; its third byte is two further on.
        const int level = ByteAt(record, 2 + 1 + i * static_cast<std::size_t>(entrySize) + 2);
        // A level beyond the received bytes ends the scan without counting as low.
        if (level < 0) break;
        // The test is strict: a level of 26 is enough, 25 is low.
        if (level < kCleaningMinimumInkLevel) return true;
    }
    return false;
}

bool PrinterStatus::IsType13Low() const {
    Record record;
    if (!FindRecord(13, record) || record.length < 1) return false;
    const int value = ByteAt(record, 2);
    // A value of 13 passes and 12 is low; a byte not received (-1) is not low.
    return value >= 0 && value < kCleaningMinimumTankSpace;
}

int PrinterStatus::ColumnCount() const {
    Record record;
    if (!FindRecord(15, record)) return 4;
    // The test reads data bytes 17, 20 and 23; with three-byte entries these are the colour codes
    // of the sixth to eighth entries. Eight columns need colour codes 4, 5 and 8 there, while
    // anything else, including bytes not received, gives 4.
    return ByteAt(record, 19) == 4 && ByteAt(record, 22) == 5 && ByteAt(record, 25) == 8 ? 8 : 4;
}

int PrinterStatus::State() const {
    Record record;
    if (!FindRecord(1, record) || record.length < 1) return -1;
    return ByteAt(record, 2);
}

std::vector<InkLevel> PrinterStatus::InkLevels() const {
    std::vector<InkLevel> inks;
    Record record;
    if (!FindRecord(15, record) || record.length < 1) return inks;
    const int entrySize = ByteAt(record, 2);
    // Entries shorter than three bytes cannot hold index, colour and level, so none are reported.
    if (entrySize < 3) return inks;
    const std::size_t size = static_cast<std::size_t>(entrySize);
    const std::size_t entries = record.length / size;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t start = 2 + 1 + i * size;
        const int index = ByteAt(record, start), colour = ByteAt(record, start + 1), level = ByteAt(record, start + 2);
        if (index < 0 || colour < 0 || level < 0) break;  // beyond what was received
        inks.push_back({index, colour, level});
    }
    return inks;
}

int PrinterStatus::MaintenanceLevel() const {
    Record record;
    // This uses the same first data byte as State, but of record 13.
    if (!FindRecord(13, record) || record.length < 1) return -1;
    return ByteAt(record, 2);
}

}  // namespace trelwick
