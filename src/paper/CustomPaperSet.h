// The program's copy of the printer's ten custom-paper slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace trelwick {

class CommandChannel;
class TextCatalog;
struct Platform;

inline constexpr int kCustomSlotCount = 10;
inline constexpr int kUnregisteredSlotText = 30110;

struct CustomPaperEntry {
    std::string name;
    std::int32_t mediaKey = 0;
    std::int32_t mediaCode = 0;
    std::int32_t auxMode = 0;
    std::int32_t paperFeed = 0;
    std::int32_t dryingTime = 0;
    std::int32_t thickness = 1;
    std::int32_t paperDraw = 0;
    std::int32_t paperCut = 0;
    std::int32_t platenGap = 2;
    std::int32_t roller = 0;
    std::int32_t registered = 0;
};

class CustomPaperSet {
public:
    std::int32_t currentSlot = 0;

    // Slots are 0-based; a negative slot, or one of 10 or more, means currentSlot.
    CustomPaperEntry& Entry(int slot);
    int IsRegistered(int slot) const;
    // The slot's name when it is registered, else the catalog's text for an empty slot.
    std::string DisplayName(int slot, const TextCatalog& catalog) const;
    // The ten display names, with one catalog lookup for all the empty slots.
    std::array<std::string, kCustomSlotCount> DisplayNames(const TextCatalog& catalog) const;

    // The printer exchanges. A reply that cannot be decoded whole (short, without its
    // prefix, a value out of range) is kUnreadableReply and changes no entry.
    std::int32_t ReadAllNames(CommandChannel& channel, const std::string& printer);
    std::int32_t ReadSlotName(CommandChannel& channel, const std::string& printer, int slot);
    std::int32_t ReadSlotDetails(CommandChannel& channel, const std::string& printer, int slot);
    // Spool one raw document; 0 when spooled, -1 otherwise (also for an entry whose values
    // the settings reply would not be read back with). The set is not changed.
    int Register(Platform& platform, const std::string& printer, int slot, const std::string& name,
                 const CustomPaperEntry& entry);
    int CallSlot(Platform& platform, const std::string& printer, int slot);

private:
    std::array<CustomPaperEntry, kCustomSlotCount> entries_{};
};

inline constexpr std::int32_t kUnreadableReply = -20;
inline constexpr std::size_t kSlotNameBytes = 30;
inline constexpr std::size_t kRegistrationCommandSize = 107;

int CallStandardSetting(Platform& platform, const std::string& printer);

// The record codecs, apart for the tests.
std::array<unsigned char, kRegistrationCommandSize> BuildRegistrationCommand(int slot, const std::string& name,
                                                                             const CustomPaperEntry& entry);
// The name cut to at most `bytes` bytes, never inside a double-byte character.
std::string CutName(std::string_view name, std::size_t bytes);
// The reply text as it arrived (a zero-filled buffer): cut at ";", the data after the
// prefix; empty view and false when the prefix is missing.
bool ReplyData(const unsigned char* reply, std::size_t size, std::string_view prefix, std::string_view& data);
// Decodes `count` 34-byte name records; false (nothing stored) when any is short or
// out of range.
bool DecodeNameRecords(std::string_view data, int count, std::array<CustomPaperEntry, kCustomSlotCount>& entries,
                       int firstSlot);
// Decodes one settings record into the entry (all but mediaKey and registered); false
// and the entry unchanged when the record is short or holds a value out of range.
bool DecodeSettingsRecord(std::string_view data, CustomPaperEntry& entry);

}  // namespace trelwick
