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

    // The printer exchanges. A record that cannot be decoded whole (cut short, or not
    // hexadecimal digits) is kUnreadableReply and changes no entry; values are kept as
    // the printer holds them, whatever the pages offer. A names reply without its prefix
    // leaves the names as they were and answers the exchange's result; a settings reply
    // without its prefix is kUnreadableReply.
    std::int32_t ReadAllNames(CommandChannel& channel, const std::string& printer);
    std::int32_t ReadSlotName(CommandChannel& channel, const std::string& printer, int slot);
    std::int32_t ReadSlotDetails(CommandChannel& channel, const std::string& printer, int slot);
    // Spool one raw document; 0 when spooled, -1 otherwise (also for an entry holding a
    // value the pages do not offer, see IsSendable). The set is not changed.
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
// Decodes `count` 34-byte name records, the flag stored as read; false (nothing stored)
// when any is short or not hexadecimal.
bool DecodeNameRecords(std::string_view data, int count, std::array<CustomPaperEntry, kCustomSlotCount>& entries,
                       int firstSlot);
// Decodes one settings record into the entry (all but mediaKey and registered); a level
// code above every limit leaves paperDraw as it was. False and the entry unchanged when
// the record is short or not hexadecimal.
bool DecodeSettingsRecord(std::string_view data, CustomPaperEntry& entry);
// Whether every value of the entry is one the registration page offers (thickness 1-16,
// platen gap 1-4, paper feed -70..70, drying time 0-50, roller 0-3).
bool IsSendable(const CustomPaperEntry& entry);

}  // namespace trelwick
