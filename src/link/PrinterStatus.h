// The printer's binary status block: a 16-bit little-endian length L, then L bytes of
// records (type, data length n, n data bytes). Every query uses the first record of
// its type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trelwick {

// One ink as the status block reports it: its entry index, colour code and level (percent).
struct InkLevel {
    int index = 0;
    int colour = 0;
    int level = 0;
    friend bool operator==(const InkLevel&, const InkLevel&) = default;
};

// A head cleaning needs every ink at this level or above, and at least this much free
// capacity in the maintenance tank (percent); below either it is refused. The status
// page marks its bars at the same levels.
inline constexpr int kCleaningMinimumInkLevel = 26;
inline constexpr int kCleaningMinimumTankSpace = 13;

// The printer's colour codes: 1 K, 2 C, 3 M, 4 LC, 5 LM, 6 Y, 7 LK, 8 LLK. nullptr for
// any other code.
const char* InkColourName(int colour);
// The code of a name InkColourName gives; -1 for any other name.
int InkColourCode(const std::string& name);

class PrinterStatus {
public:
    // Parses a block that starts with its length word; `available` is what was really
    // received. A length word larger than that is cut to the bytes received. Returns
    // false (and keeps no block) for a length of 0 or fewer than 2 bytes.
    bool Parse(const unsigned char* bytes, std::size_t available);
    void Clear() { block_.clear(); }
    bool HasBlock() const { return !block_.empty(); }
    const std::vector<unsigned char>& Block() const { return block_; }

    bool IsReady() const;
    bool IsError() const;
    // An ink entry below kCleaningMinimumInkLevel (record 15).
    bool HasLowLevelEntry() const;
    // The tank's free capacity below kCleaningMinimumTankSpace (record 13).
    bool IsType13Low() const;
    int ColumnCount() const;
    // The state byte (record 1): 4 ready, 0 error, others busy; -1 without one.
    int State() const;
    // The ink entries of record 15 that the block holds in full (entries of at least
    // three bytes: index, colour code, level).
    std::vector<InkLevel> InkLevels() const;
    // Free capacity of the maintenance tank in percent (record 13); -1 without one.
    int MaintenanceLevel() const;

private:
    struct Record {
        std::size_t offset = 0;  // of the type byte within the block
        std::size_t length = 0;  // data bytes
    };
    bool FindRecord(unsigned char type, Record& record) const;
    // Byte at an offset from a record's type byte, or -1 beyond the block.
    int ByteAt(const Record& record, std::size_t offset) const;

    std::vector<unsigned char> block_;  // the length word and the records
};

}  // namespace trelwick
