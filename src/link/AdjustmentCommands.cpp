#include "link/AdjustmentCommands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "link/CommandChannel.h"

namespace trelwick {

namespace {

constexpr std::size_t kPatternCommandSize = 7;
constexpr std::size_t kValueRecordSize = 8;
constexpr std::size_t kReplyRoom = 512;
constexpr std::uint32_t kReplyWait = 10000;

// "SN", parameter length 2, 01 01: the printer's SN setting.
constexpr unsigned char kSnQuery[6] = {'S', 'N', 0x02, 0x00, 0x01, 0x01};
constexpr std::string_view kSnMarker = "SN:01";
// The settings an alignment may meet, by the number the printer answers.
constexpr int kSnSettings[4] = {2, 1, 3, 4};

constexpr std::string_view kMediaMarker = "EX:0000001B";
// The media's own platen gap: two hex digits this far after the marker's end.
constexpr std::size_t kGapOffset = 38;

// The reply as text: up to its first zero byte and its first ";".
std::string_view ReplyText(const unsigned char* reply, std::size_t count) {
    const auto* text = reinterpret_cast<const char*>(reply);
    std::string_view view(text, strnlen(text, count));
    return view.substr(0, view.find(';'));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int PlatenGapValueOf(int index) {
    constexpr int kGapValues[5] = {0, 4, 3, 2, 1};
    return index >= 0 && index <= 4 ? kGapValues[index] : -1;
}

std::size_t BuildPatternCommand(unsigned char* buffer, std::size_t room, AlignDirection direction, int pattern,
                                PatternForm form) {
    if (room < kPatternCommandSize) return 0;
    int patternByte = pattern;
    if (form == PatternForm::Print) patternByte += direction == AlignDirection::Uni ? 0x10 : 0x80;
    const unsigned char bytes[kPatternCommandSize] = {'D', 'T', 0x03, 0x00, 0x00, DirectionByte(direction),
                                                      static_cast<unsigned char>(patternByte & 0xFF)};
    std::memcpy(buffer, bytes, sizeof bytes);
    return sizeof bytes;
}

std::size_t BuildAlignmentValueCommands(unsigned char* buffer, std::size_t room, AlignDirection direction, int row,
                                        const int* values, int count) {
    const int columns = direction == AlignDirection::Bi ? 8 : 7;
    if (count != columns || !values) return 0;
    const std::size_t total = kValueRecordSize * static_cast<std::size_t>(count);
    if (room < total) return 0;
    // Uni-directionally the columns are numbered from 1: column 0 is the black of the
    // bi-directional grid, which has no uni-directional value.
    const int firstColumn = direction == AlignDirection::Bi ? 0 : 1;
    for (int k = 0; k < count; ++k) {
        unsigned char* record = buffer + kValueRecordSize * static_cast<std::size_t>(k);
        record[0] = 'D';
        record[1] = 'A';
        record[2] = 0x04;
        record[3] = 0x00;
        record[4] = 0x00;
        record[5] = DirectionByte(direction);
        record[6] = static_cast<unsigned char>((row * 16 + k + firstColumn) & 0xFF);
        record[7] = static_cast<unsigned char>(values[k] & 0xFF);
    }
    return total;
}

int SnSettingFromReply(const unsigned char* reply, std::size_t count) {
    const std::string_view text = ReplyText(reply, count);
    const std::size_t at = text.find(kSnMarker);
    // A printer that does not report its setting (no marker, or no number after it) is
    // taken at its standard setting, as one that cannot be asked at all.
    if (at == std::string_view::npos) return kSnSettings[0];
    // The number as a decimal reading takes it: blanks, an optional sign, digits.
    std::string_view number = text.substr(at + kSnMarker.size());
    while (!number.empty() && (number.front() == ' ' || (number.front() >= '\t' && number.front() <= '\r')))
        number.remove_prefix(1);
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    if (number.empty() || number.front() < '0' || number.front() > '9') return kSnSettings[0];
    int value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') break;
        value = std::min(value * 10 + (c - '0'), 100);  // large numbers stay large
    }
    // A number beyond the four settings is one the alignment cannot rely on.
    if (negative && value != 0) return -1;
    return value <= 3 ? kSnSettings[value] : -1;
}

int PlatenGapFromReply(const unsigned char* reply, std::size_t count) {
    const std::string_view text = ReplyText(reply, count);
    const std::size_t at = text.find(kMediaMarker);
    if (at == std::string_view::npos) return -1;
    // The value is read as "%02x" reads it: blanks skipped, then one or two hexadecimal
    // digits. A value that cannot be read (the reply ends before it, or no digit is
    // there) is 0, the media's own gap.
    std::size_t position = at + kMediaMarker.size() + kGapOffset;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) ++position;
    int value = 0;
    for (std::size_t end = position + 2; position < end && position < text.size() && HexDigit(text[position]) >= 0;
         ++position)
        value = value * 16 + HexDigit(text[position]);
    return PlatenGapValueOf(value);
}

int ReadSnSetting(CommandChannel& channel, const std::string& printer) {
    unsigned char reply[kReplyRoom] = {};
    const std::int32_t received = channel.Transact(printer, kSnQuery, sizeof kSnQuery, reply, kReplyRoom, kReplyWait);
    // A printer that cannot be asked (no link library, no answer) is taken at its
    // standard setting, as before the question existed.
    if (received <= 0) return kSnSettings[0];
    return SnSettingFromReply(reply, std::min<std::size_t>(static_cast<std::size_t>(received), kReplyRoom));
}

int QueryMediaPlatenGap(CommandChannel& channel, const std::string& printer, int mediaCode) {
    // "EX", parameter length 7: 01 00 00 00 1B, the media code, 00.
    const unsigned char query[11] = {'E', 'X', 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, 0x1B,
                                     static_cast<unsigned char>(mediaCode & 0xFF), 0x00};
    unsigned char reply[kReplyRoom] = {};
    const std::int32_t received = channel.Transact(printer, query, sizeof query, reply, kReplyRoom, kReplyWait);
    if (received <= 0) return -1;
    return PlatenGapFromReply(reply, std::min<std::size_t>(static_cast<std::size_t>(received), kReplyRoom));
}

}  // namespace trelwick
