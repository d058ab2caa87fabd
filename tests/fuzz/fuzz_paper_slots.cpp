// What the printer answers about its custom-paper slots: the names reply (34-byte records
// for up to three slots) and one slot's settings reply (a 98-byte record), hexadecimal
// after their prefix, as they arrive in the reply buffer.
//
// Whatever the reply: a decoder that refuses changes no entry; one that accepts stores
// what the bytes can hold (a flag byte as read, names of at most 30 bytes of whole
// characters, each setting within what its bytes can give), and a setting the pages can
// send back, once sent, decodes to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "base/MultiByte.h"
#include "paper/CustomPaperSet.h"

namespace {

using namespace trelwick;

constexpr std::size_t kReplyRoom = 512;  // as the exchanges give it

bool Same(const CustomPaperEntry& a, const CustomPaperEntry& b) {
    return a.name == b.name && a.mediaKey == b.mediaKey && a.mediaCode == b.mediaCode && a.auxMode == b.auxMode &&
           a.paperFeed == b.paperFeed && a.dryingTime == b.dryingTime && a.thickness == b.thickness &&
           a.paperDraw == b.paperDraw && a.paperCut == b.paperCut && a.platenGap == b.platenGap && a.roller == b.roller &&
           a.registered == b.registered;
}

std::string WithoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// At most 30 bytes, no zero byte, and no double-byte character cut at its end.
bool ShowableName(const std::string& name) {
    return name.size() <= kSlotNameBytes && name.find('\0') == std::string::npos && CutName(name, kSlotNameBytes) == name;
}

// The last character of a name of whole characters is a blank.
bool EndsInBlank(const std::string& name) {
    std::size_t last = std::string::npos;
    for (std::size_t at = 0; at < name.size(); at += IsLeadByte(static_cast<unsigned char>(name[at])) ? 2 : 1) last = at;
    return last != std::string::npos && last == name.size() - 1 && name[last] == ' ';
}

CustomPaperEntry Before() {
    CustomPaperEntry entry;
    entry.name = "before";
    entry.mediaKey = 77;
    entry.registered = 5;
    entry.thickness = 99;
    return entry;
}

void CheckNames(std::string_view data, int count, int first) {
    std::array<CustomPaperEntry, kCustomSlotCount> entries;
    entries.fill(Before());
    const bool ok = DecodeNameRecords(data, count, entries, first);
    for (int slot = 0; slot < kCustomSlotCount; ++slot) {
        const CustomPaperEntry& entry = entries[static_cast<std::size_t>(slot)];
        const bool decoded = ok && slot >= first && slot < first + count;
        if (!decoded) {
            if (!Same(entry, Before())) std::abort();
            continue;
        }
        if (entry.registered < 0 || entry.registered > 255) std::abort();
        if (!ShowableName(entry.name) || EndsInBlank(entry.name)) std::abort();
    }
    if (ok && (count < 1 || count > 3 || first < 0 || first + count > kCustomSlotCount)) std::abort();
}

void CheckSettings(std::string_view data) {
    CustomPaperEntry entry = Before();
    if (!DecodeSettingsRecord(data, entry)) {
        if (!Same(entry, Before())) std::abort();
        return;
    }
    // One byte each, the feed less 101, the drying time's 16 bits in tenths of a second; a
    // level with no place in the list leaves the one before (0).
    if (entry.platenGap < 0 || entry.platenGap > 255 || entry.paperFeed < -101 || entry.paperFeed > 154 ||
        entry.roller < 0 || entry.roller > 255 || entry.thickness < 0 || entry.thickness > 255 || entry.dryingTime < 0 ||
        entry.dryingTime > 655 || entry.paperDraw < -4 || entry.paperDraw > 0 || entry.paperCut < 0 ||
        entry.paperCut > 3 || entry.auxMode < 0 || entry.auxMode > 2 || entry.mediaCode < 0 || entry.mediaCode > 255)
        std::abort();
    if (!ShowableName(entry.name) || entry.mediaKey != 77 || entry.registered != 5) std::abort();
    if (!IsSendable(entry)) return;
    // Registered again, the record the printer would answer with decodes the same.
    const auto command = BuildRegistrationCommand(0, entry.name, entry);
    std::string hex;
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 9; i < command.size(); ++i) {
        hex.push_back(kDigits[command[i] >> 4]);
        hex.push_back(kDigits[command[i] & 15]);
    }
    CustomPaperEntry again = Before();
    if (!DecodeSettingsRecord(hex, again)) std::abort();
    again.name = WithoutTrailingBlanks(again.name);
    entry.name = WithoutTrailingBlanks(entry.name);
    if (!Same(again, entry)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int count = in.ConsumeIntegralInRange(0, 4);
    const int first = in.ConsumeIntegralInRange(-1, kCustomSlotCount);
    const bool settings = in.ConsumeBool();
    const std::string bytes = in.ConsumeRemainingBytesAsString();
    // The reply buffer: zero-filled, the answer at its start (cut to its room).
    unsigned char reply[kReplyRoom] = {};
    std::memcpy(reply, bytes.data(), std::min(bytes.size(), kReplyRoom));
    fuzz::InBothCodePages([&] {
        std::string_view text;
        const std::string_view prefix = settings ? "EX:0000001B" : "EX:0000001D";
        if (!ReplyData(reply, sizeof reply, prefix, text)) {
            if (!text.empty()) std::abort();
            return;
        }
        const auto* start = reinterpret_cast<const char*>(reply);
        if (text.data() < start || text.data() + text.size() > start + sizeof reply) std::abort();
        if (text.find(';') != std::string_view::npos || text.find('\0') != std::string_view::npos) std::abort();
        if (settings) CheckSettings(text);
        else CheckNames(text, count, first);
    });
    return 0;
}
