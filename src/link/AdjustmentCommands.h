// The commands the head adjustment pages share: the alignment pattern command, the
// alignment value records, and the two questions put to the printer before an
// alignment (its SN setting, and a media type's own platen gap).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace trelwick {

class CommandChannel;

enum class AlignDirection { Bi, Uni };

// The direction byte of the "DT" and "DA" commands.
constexpr unsigned char DirectionByte(AlignDirection direction) {
    return direction == AlignDirection::Uni ? 0x10 : 0x00;
}

// Plain: the pattern byte is the pattern number (the sensor alignments). Print: it is
// marked with the direction (0x10 added uni-directionally, 0x80 bi-directionally), which
// makes the printer print the pattern instead of reading it.
enum class PatternForm { Plain, Print };

// "DT" 03 00 00 d p: 7 bytes. Pattern 0 stands for all four patterns.
std::size_t BuildPatternCommand(unsigned char* buffer, std::size_t room, AlignDirection direction, int pattern,
                                PatternForm form);

// One "DA" record (8 bytes) per value of one pattern row (row 0 to 3): 8 values
// bi-directionally, 7 uni-directionally. 0 without writing when the count does not fit
// the direction or the room is too small.
std::size_t BuildAlignmentValueCommands(unsigned char* buffer, std::size_t room, AlignDirection direction, int row,
                                        const int* values, int count);

// What ReadSnSetting and QueryMediaPlatenGap make of the printer's reply text (the
// reply buffer and the byte count received). Kept apart from the exchange so that the
// parsing can be checked and fuzzed on its own.
int SnSettingFromReply(const unsigned char* reply, std::size_t count);
int PlatenGapFromReply(const unsigned char* reply, std::size_t count);

// 2 when an alignment may run with the printer's SN setting; 1, 3 or 4 for the other
// settings; -1 when the number after "SN:01" lies outside 0 to 3. A printer that does not
// answer, or whose reply carries no "SN:01" and number, is taken at its standard setting: 2.
int ReadSnSetting(CommandChannel& channel, const std::string& printer);

// The platen gap the printer keeps for a media code, turned through {0, 4, 3, 2, 1};
// -1 when the printer does not answer or its reply cannot be read.
int QueryMediaPlatenGap(CommandChannel& channel, const std::string& printer, int mediaCode);

// The platen gap value sent for an item of the platen gap list (its item data) or for
// the printer's own gap: the table {0, 4, 3, 2, 1}; -1 outside 0 to 4.
int PlatenGapValueOf(int index);

}  // namespace trelwick
