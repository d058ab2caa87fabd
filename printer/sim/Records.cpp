#include "Records.h"

#include <algorithm>

namespace lx9 {

namespace {
std::uint8_t Clamp8(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

void PutBe16(std::uint8_t* at, int value) {
    const auto v = static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF));
    at[0] = static_cast<std::uint8_t>(v >> 8);
    at[1] = static_cast<std::uint8_t>(v & 0xFF);
}

void PutText(std::uint8_t* at, std::size_t room, const std::string& text, std::uint8_t pad) {
    for (std::size_t i = 0; i < room; ++i) at[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad;
}
}  // namespace

Bytes BuildStatusBlock(const StatusSnapshot& snapshot) {
    Bytes fields;
    auto record = [&fields](std::uint8_t type, const Bytes& data) {
        fields.push_back(type);
        fields.push_back(static_cast<std::uint8_t>(data.size()));
        fields.insert(fields.end(), data.begin(), data.end());
    };
    record(kStatusState, {snapshot.state, 0});
    record(kStatusErrorCode, {static_cast<std::uint8_t>(snapshot.errorCode >> 8),
                              static_cast<std::uint8_t>(snapshot.errorCode & 0xFF)});
    if (!snapshot.noLevels) {
        record(kStatusMaintenance, {Clamp8(snapshot.maintenance)});
        // The ink record stays last: readers look at fixed offsets inside it, and with the
        // four-ink set those offsets must run past the end of the block, not into a neighbour.
        Bytes ink{3};
        for (std::size_t i = 0; i < snapshot.inks.size(); ++i) {
            ink.push_back(static_cast<std::uint8_t>(i));
            ink.push_back(snapshot.inks[i].colourCode);
            ink.push_back(Clamp8(snapshot.inks[i].level));
        }
        record(kStatusInk, ink);
    }
    Bytes block;
    AppendLe16(block, static_cast<std::uint16_t>(fields.size()));
    block.insert(block.end(), fields.begin(), fields.end());
    return block;
}

Bytes BuildStatusReply(const StatusSnapshot& snapshot, StatusForm form) {
    if (form == StatusForm::TextOnly) return ToBytes("@BDC ST2");
    Bytes reply = ToBytes("@BDC ST2\r\n");
    const Bytes block = BuildStatusBlock(snapshot);
    reply.insert(reply.end(), block.begin(), block.end());
    return reply;
}

std::vector<InkEntry> DefaultInks(int inkSet) {
    // Colour codes: 1 K, 2 C, 3 M, 4 LC, 5 LM, 6 Y, 7 LK, 8 LLK. The eight-ink set puts
    // LC, LM and LLK in entries 5 to 7, which is how readers tell the sets apart.
    if (inkSet == 4) return {{"K", 1, 82}, {"C", 2, 67}, {"M", 3, 74}, {"Y", 6, 91}};
    return {{"K", 1, 82}, {"C", 2, 67}, {"M", 3, 74}, {"Y", 6, 91},
            {"LK", 7, 58}, {"LC", 4, 63}, {"LM", 5, 70}, {"LLK", 8, 88}};
}

SlotRecord DefaultSlotRecord(int slot) {
    SlotRecord r{};
    std::fill(r.begin() + 2, r.begin() + 66, std::uint8_t{0xFF});
    r[0] = static_cast<std::uint8_t>(slot + 1);
    r[1] = 0;
    r[19] = 2;                  // platen gap
    r[22] = r[23] = 101;        // paper feed 0
    r[25] = 51;                 // paper draw level 0
    r[27] = 0x03; r[28] = 'e';  // cut choice 0
    r[30] = 0;                  // roller
    r[31] = 1;                  // thickness 0.1 mm
    r[36] = 0; r[37] = 0;       // drying time
    r[41] = 0;                  // auxiliary mode
    r[44] = 0;                  // media code
    r[65] = 1;
    r[66] = r[67] = 0;
    std::fill(r.begin() + 68, r.end(), std::uint8_t{' '});
    return r;
}

SlotRecord MediaQueryRecord(std::uint8_t mediaCode) {
    SlotRecord r = DefaultSlotRecord(0);
    r[0] = 0;
    r[19] = static_cast<std::uint8_t>(mediaCode % 4 + 1);  // the media's own platen gap
    r[31] = static_cast<std::uint8_t>(mediaCode % 6 + 2);  // its usual thickness
    r[44] = mediaCode;
    return r;
}

std::string SlotRecordName(const SlotRecord& record) {
    std::string name(record.begin() + 68, record.end());
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    return name;
}

JobRecord BuildJobRecord(const JobFacts& f) {
    JobRecord r{};
    r[0] = 0x01;
    r[1] = Clamp8(f.number);
    r[3] = Clamp8(f.codeA);
    r[4] = Clamp8(f.codeB);
    PutText(&r[7], 16, f.user, 0);
    PutText(&r[23], 32, f.document, 0);
    PutBe16(&r[55], f.inkMicrolitres);
    PutBe16(&r[57], f.lengthMm);  // U: second number of the pair
    PutBe16(&r[59], f.widthMm);   // V: first number of the pair
    r[61] = Clamp8(f.year % 100);
    r[62] = Clamp8(f.month);
    r[63] = Clamp8(f.day);
    r[64] = Clamp8(f.hour);
    r[65] = Clamp8(f.minute);
    PutBe16(&r[66], f.seconds);
    return r;
}

}  // namespace lx9
