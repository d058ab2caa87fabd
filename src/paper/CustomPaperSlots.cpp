// The printer side of the custom-paper slots: reading the names and one slot's
// settings over the command channel, and registering or calling a slot as a raw
// document. A record is decoded whole or not at all (a record cut short or holding
// anything but hexadecimal digits is not read), so a slot is never shown with values the
// printer did not send; the values themselves are kept as the printer holds them.
#include <algorithm>
#include <cstring>

#include "base/MultiByte.h"
#include "link/CommandChannel.h"
#include "link/RemoteCommands.h"
#include "paper/CustomPaperSet.h"
#include "paper/ValueRanges.h"

namespace trelwick {

namespace {

constexpr std::uint32_t kReplyWaitMs = 10000;
constexpr std::size_t kReplyRoom = 512;
constexpr std::size_t kSlotCommandSize = 11;
constexpr unsigned char kNamesCommand[kSlotCommandSize] = {0x45, 0x58, 0x07, 0x00, 0x01, 0x00,
                                                           0x00, 0x00, 0x1D, 0x00, 0x00};
constexpr unsigned char kSettingsCommand[kSlotCommandSize] = {0x45, 0x58, 0x07, 0x00, 0x01, 0x00,
                                                              0x00, 0x00, 0x1B, 0x00, 0x00};
constexpr std::size_t kSlotByte = 9;
constexpr std::string_view kNamesPrefix = "EX:0000001D";
constexpr std::string_view kSettingsPrefix = "EX:0000001B";
constexpr int kNameGroups[] = {1, 4, 7, 10};

// Record layout, offsets into the 98-byte record (command byte = offset + 9).
constexpr std::size_t kRecordStart = 9;
constexpr std::size_t kRecordSize = 98;
constexpr std::size_t kPlatenGap = 19;
constexpr std::size_t kFeed1 = 22, kFeed2 = 23;
constexpr std::size_t kLevel = 25;
constexpr std::size_t kCut1 = 27, kCut2 = 28;
constexpr std::size_t kRoller = 30;
constexpr std::size_t kThickness = 31;
constexpr std::size_t kDryingHigh = 36, kDryingLow = 37;
constexpr std::size_t kAuxMode = 41;
constexpr unsigned char kAuxCode1 = 0x20, kAuxCode2 = 0x30;  // the three-way choice's second and third item
constexpr std::size_t kMediaCode = 44;
constexpr std::size_t kEndFlag = 65;
constexpr std::size_t kNameField = 66;  // 32 bytes in a reply: two zero bytes, then the 30 name bytes
constexpr std::size_t kNameFieldBytes = 32;
constexpr std::size_t kSentName = 68;
constexpr int kFeedOffset = 101;

// Names reply: flag, a spare byte, the 32-byte name field.
constexpr std::size_t kNameRecordSize = 34;

constexpr int kLevelCodes[5] = {51, 26, 16, 6, 4};  // (P + 2) / 2 for levels 0 to -4
constexpr int kLevelLimits[5] = {6, 10, 30, 50, 255};
constexpr unsigned char kCutPairs[4][2] = {{0x03, 'e'}, {0x02, 'I'}, {0x01, '~'}, {0x06, 'e'}};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `count` bytes from their hexadecimal digits; false for a short or broken text.
bool HexBytes(std::string_view digits, std::size_t count, unsigned char* bytes) {
    if (digits.size() < count * 2) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexDigit(digits[2 * i]), low = HexDigit(digits[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

// The name field: zero bytes dropped, at most 30 bytes, whole characters only.
std::string FieldName(const unsigned char* field) {
    std::string name;
    for (std::size_t i = 0; i < kNameFieldBytes; ++i)
        if (field[i] != 0) name.push_back(static_cast<char>(field[i]));
    return CutName(name, kSlotNameBytes);
}


int CodeOfLevel(int paperDraw) {
    const int index = paperDraw <= 0 && paperDraw >= -4 ? -paperDraw : 0;
    return kLevelCodes[index];
}

// The level of a code: the first limit not below 2 x code - 2. A code above every
// limit leaves the level as it was.
void TakeLevelOfCode(int code, int& paperDraw) {
    for (int i = 0; i < 5; ++i) {
        if (kLevelLimits[i] >= 2 * code - 2) {
            paperDraw = i - 4;
            return;
        }
    }
}

int CutOfPair(unsigned char first, unsigned char second) {
    if (first == 0x01 && second == '~') return 2;
    if (first == 0x02 && second == 'I') return 1;
    if (first == 0x06 && second == 'e') return 3;
    return 0;
}

int ResolveSlot(const CustomPaperSet& set, int slot) { return slot < 0 ? set.currentSlot : slot; }

template <std::size_t N>
int SpoolFramed(Platform& platform, const std::string& printer, const unsigned char (&command)[N]) {
    CommandStream<256> stream;
    stream.Add(BuildEnterRemote).AddBytes(command, N).Add(BuildSV).Add(BuildExitRemote);
    return SpoolRawJob(platform, printer, stream.Data(), stream.Size());
}

int SpoolCall(Platform& platform, const std::string& printer, int setting) {
    CommandStream<256> stream;
    stream.Add(BuildEnterRemote).Add(BuildEX, setting).Add(BuildSV).Add(BuildExitRemote);
    return SpoolRawJob(platform, printer, stream.Data(), stream.Size());
}

}  // namespace

std::string CutName(std::string_view name, std::size_t bytes) {
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(name[end])) ? 2 : 1;
        // A character that does not fit, or a lead byte whose trail is missing, ends the name.
        if (end + width > bytes || end + width > name.size()) break;
        end += width;
    }
    return std::string(name.substr(0, end));
}

bool ReplyData(const unsigned char* reply, std::size_t size, std::string_view prefix, std::string_view& data) {
    const auto* text = reinterpret_cast<const char*>(reply);
    std::string_view whole(text, strnlen(text, size));
    whole = whole.substr(0, whole.find(';'));
    const std::size_t at = whole.find(prefix);
    if (at == std::string_view::npos) {
        data = {};
        return false;
    }
    data = whole.substr(at + prefix.size());
    return true;
}

bool DecodeNameRecords(std::string_view data, int count, std::array<CustomPaperEntry, kCustomSlotCount>& entries,
                       int firstSlot) {
    struct Decoded {
        std::int32_t registered;
        std::string name;
    };
    Decoded decoded[3];
    if (count < 1 || count > 3 || firstSlot < 0 || firstSlot + count > kCustomSlotCount) return false;
    for (int i = 0; i < count; ++i) {
        unsigned char record[kNameRecordSize];
        if (!HexBytes(data.substr(static_cast<std::size_t>(i) * kNameRecordSize * 2), kNameRecordSize, record))
            return false;
        decoded[i] = {record[0], TrimTrailingBlanks(FieldName(record + 2))};
    }
    for (int i = 0; i < count; ++i) {
        CustomPaperEntry& entry = entries[static_cast<std::size_t>(firstSlot + i)];
        entry.registered = decoded[i].registered;
        entry.name = decoded[i].name;
    }
    return true;
}

bool DecodeSettingsRecord(std::string_view data, CustomPaperEntry& entry) {
    unsigned char record[kRecordSize];
    if (!HexBytes(data, kRecordSize, record)) return false;
    CustomPaperEntry decoded = entry;
    decoded.platenGap = record[kPlatenGap];
    decoded.paperFeed = record[kFeed1] - kFeedOffset;
    TakeLevelOfCode(record[kLevel], decoded.paperDraw);
    decoded.paperCut = CutOfPair(record[kCut1], record[kCut2]);
    decoded.roller = record[kRoller];
    decoded.thickness = record[kThickness];
    decoded.dryingTime = (record[kDryingHigh] * 256 + record[kDryingLow]) / 100;
    decoded.auxMode = record[kAuxMode] == kAuxCode1 ? 1 : record[kAuxMode] == kAuxCode2 ? 2 : 0;
    decoded.name = FieldName(record + kNameField);
    decoded.mediaCode = record[kMediaCode];
    entry = decoded;
    return true;
}

bool IsSendable(const CustomPaperEntry& entry) {
    return kThicknessRange.Holds(entry.thickness) && kPlatenGapRange.Holds(entry.platenGap) &&
           kPaperFeedRange.Holds(entry.paperFeed) && kDryingTimeRange.Holds(entry.dryingTime) &&
           kRollerRange.Holds(entry.roller);
}

std::array<unsigned char, kRegistrationCommandSize> BuildRegistrationCommand(int slot, const std::string& name,
                                                                             const CustomPaperEntry& entry) {
    std::array<unsigned char, kRegistrationCommandSize> command{};
    const unsigned char head[11] = {0x45, 0x58, 0x67, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1B, 0x00, 0x00};
    std::copy(std::begin(head), std::end(head), command.begin());
    std::fill(command.begin() + 11, command.begin() + 75, 0xFF);
    command[75] = command[76] = 0x00;
    std::fill(command.begin() + 77, command.end(), ' ');
    unsigned char* record = command.data() + kRecordStart;
    record[0] = static_cast<unsigned char>(slot + 1);
    record[1] = 0x00;
    record[kPlatenGap] = static_cast<unsigned char>(entry.platenGap & 0xFF);
    record[kFeed1] = record[kFeed2] = static_cast<unsigned char>((entry.paperFeed + kFeedOffset) & 0xFF);
    record[kLevel] = static_cast<unsigned char>(CodeOfLevel(entry.paperDraw));
    if (entry.paperCut >= 0 && entry.paperCut <= 3) {
        record[kCut1] = kCutPairs[entry.paperCut][0];
        record[kCut2] = kCutPairs[entry.paperCut][1];
    }
    record[kRoller] = static_cast<unsigned char>(entry.roller & 0xFF);
    record[kThickness] = static_cast<unsigned char>(entry.thickness & 0xFF);
    const int ms = entry.dryingTime * 100;
    record[kDryingHigh] = static_cast<unsigned char>((ms >> 8) & 0xFF);
    record[kDryingLow] = static_cast<unsigned char>(ms & 0xFF);
    record[kAuxMode] = entry.auxMode == 1 ? kAuxCode1 : entry.auxMode == 2 ? kAuxCode2 : 0;
    record[kMediaCode] = static_cast<unsigned char>(entry.mediaCode & 0xFF);
    record[kEndFlag] = 0x01;
    const std::string sent = CutName(name, kSlotNameBytes);
    std::memcpy(record + kSentName, sent.data(), sent.size());
    return command;
}

std::int32_t CustomPaperSet::ReadAllNames(CommandChannel& channel, const std::string& printer) {
    const std::int32_t handle = channel.Open(printer);
    if (handle <= 0) return -1;
    std::int32_t result = 0;
    for (const int first : kNameGroups) {
        unsigned char command[kSlotCommandSize];
        std::memcpy(command, kNamesCommand, sizeof command);
        command[kSlotByte] = static_cast<unsigned char>(first);
        unsigned char reply[kReplyRoom] = {};
        result = channel.Exchange(handle, command, sizeof command, reply, sizeof reply, kReplyWaitMs);
        if (result < 0) break;
        // A reply without its prefix tells no names: those slots stay as they were.
        std::string_view data;
        if (!ReplyData(reply, sizeof reply, kNamesPrefix, data)) break;
        if (!DecodeNameRecords(data, std::min(3, kCustomSlotCount + 1 - first), entries_, first - 1)) {
            result = kUnreadableReply;
            break;
        }
    }
    channel.Close(handle);
    return result;
}

std::int32_t CustomPaperSet::ReadSlotName(CommandChannel& channel, const std::string& printer, int slot) {
    if (slot < 0 || slot >= kCustomSlotCount) return -1;
    const std::int32_t handle = channel.Open(printer);
    if (handle <= 0) return -1;
    unsigned char command[kSlotCommandSize];
    std::memcpy(command, kNamesCommand, sizeof command);
    command[kSlotByte] = static_cast<unsigned char>(slot + 1);
    unsigned char reply[kReplyRoom] = {};
    std::int32_t result = channel.Exchange(handle, command, sizeof command, reply, sizeof reply, kReplyWaitMs);
    std::string_view data;
    if (result > 0 && ReplyData(reply, sizeof reply, kNamesPrefix, data) && !DecodeNameRecords(data, 1, entries_, slot))
        result = kUnreadableReply;
    channel.Close(handle);
    return result;
}

std::int32_t CustomPaperSet::ReadSlotDetails(CommandChannel& channel, const std::string& printer, int slot) {
    slot = ResolveSlot(*this, slot);
    if (slot < 0 || slot >= kCustomSlotCount) return -1;
    unsigned char command[kSlotCommandSize];
    std::memcpy(command, kSettingsCommand, sizeof command);
    command[kSlotByte] = static_cast<unsigned char>(0x80 + slot);
    unsigned char reply[kReplyRoom] = {};
    const std::int32_t result = channel.Transact(printer, command, sizeof command, reply, sizeof reply, kReplyWaitMs);
    if (result <= 0) return result;
    // A reply without its prefix is not this slot's setting: taken as "no change", it would
    // show the slot shown before under this slot's name.
    std::string_view data;
    if (!ReplyData(reply, sizeof reply, kSettingsPrefix, data) ||
        !DecodeSettingsRecord(data, entries_[static_cast<std::size_t>(slot)]))
        return kUnreadableReply;
    return result;
}

int CustomPaperSet::Register(Platform& platform, const std::string& printer, int slot, const std::string& name,
                             const CustomPaperEntry& entry) {
    slot = ResolveSlot(*this, slot);
    if (slot < 0 || slot >= kCustomSlotCount) return -1;
    // A value no page offers (one the printer held and the page shows as read) is not
    // sent back: the printer would be given a setting the operator could not choose.
    if (!IsSendable(entry)) return -1;
    const auto command = BuildRegistrationCommand(slot, name, entry);
    unsigned char bytes[kRegistrationCommandSize];
    std::copy(command.begin(), command.end(), bytes);
    return SpoolFramed(platform, printer, bytes);
}

int CustomPaperSet::CallSlot(Platform& platform, const std::string& printer, int slot) {
    slot = ResolveSlot(*this, slot);
    if (slot < 0 || slot >= kCustomSlotCount) return -1;
    return SpoolCall(platform, printer, slot + 1);
}

int CallStandardSetting(Platform& platform, const std::string& printer) { return SpoolCall(platform, printer, 0); }

}  // namespace trelwick
