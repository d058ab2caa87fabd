/*
 * Decodes the printer's job-information records and fetches them. A record is hexadecimal text,
 * and the Hex helpers read byte fields at fixed character offsets. RecordView wraps those helpers
 * so that any field not held in full as hex digits shows as kUnreadableField. FormatJobInfo builds
 * five catalog-labelled lines from the fields. ReadJobRecords asks the printer for each entry over
 * a CommandChannel and keeps the text after "JI:". JobInformationText joins the formatted records,
 * ending each with CR LF.
 */
#include "status/JobInfo.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "base/MultiByte.h"
#include "base/TextCatalog.h"
#include "link/CommandChannel.h"

namespace trelwick {

namespace {

// -1 for any character that is not a hex digit; callers use it both to reject a field and to read
// the digit as 0.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Two digits make one byte; a missing or bad digit counts as 0 in its place, so "4G", or a text
// ending right after "4", gives 0x40.
std::uint8_t ByteAt(std::string_view text, std::size_t position) {
    int value = 0;
    for (std::size_t i = position; i < position + 2; ++i) {
        const int digit = i < text.size() ? DigitValue(text[i]) : -1;
        value = value * 16 + (digit < 0 ? 0 : digit);
    }
    return static_cast<std::uint8_t>(value);
}

// Field positions (characters) and sizes (bytes) of the record.
struct Field {
    // Character offset, two characters per byte: kLongText at 46 with 32 bytes spans characters 46
    // to 109, ending where kValueX starts at 110.
    std::size_t position;
    int bytes;
};
constexpr Field kJobNumber{2, 1};
constexpr Field kCodeA{6, 1};
constexpr Field kCodeB{8, 1};
constexpr Field kShortText{14, 16};
constexpr Field kLongText{46, 32};
constexpr Field kValueX{110, 2};
constexpr Field kValueU{114, 2};
constexpr Field kValueV{118, 2};
constexpr Field kDateTime{122, 5};
// Ends at character 136, which equals kJobRecordLength.
constexpr Field kValueT{132, 2};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures, so it uses a copy because it consumes the va_list; the
    // buffer gets one extra byte for the terminating null, and a size of zero or an error gives an
    // empty string.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

// Every field that the record does not hold readably is shown as kUnreadableField, so a
// short or damaged record still gives five lines and never reads outside the text.
class RecordView {
public:
    explicit RecordView(std::string_view record) : record_(record) {}
    bool Readable(Field field) const { return HexFieldReadable(record_, field.position, field.bytes); }
    std::uint32_t Value(Field field) const { return HexValue(record_, field.position, field.bytes); }
    std::string Number(Field field) const {
        return Readable(field) ? std::to_string(Value(field)) : std::string(kUnreadableField);
    }
    std::string Text(Field field) const {
        return Readable(field) ? HexText(record_, field.position, field.bytes) : std::string(kUnreadableField);
    }

private:
    std::string_view record_;
};

}  // namespace

bool HexFieldReadable(std::string_view text, std::size_t position, int count) {
    if (count < 1) return false;
    const std::size_t length = 2 * static_cast<std::size_t>(count);
    // Compares position with the size before subtracting, so the check cannot wrap. E.g. size 136,
    // position 132, count 2: it needs 4 characters, 4 remain, so the field is readable.
    if (position > text.size() || text.size() - position < length) return false;
    for (std::size_t i = position; i < position + length; ++i)
        if (DigitValue(text[i]) < 0) return false;
    return true;
}

std::uint32_t HexValue(std::string_view text, std::size_t position, int count) {
    // More than 4 bytes would shift the leading bytes out of 32 bits.
    if (count < 1 || count > 4) return 0;
    std::uint32_t value = 0;
    // Big-endian: "01F4" with count 2 gives 0x01F4, which is 500.
    for (int i = 0; i < count; ++i) value = (value << 8) | ByteAt(text, position + 2 * static_cast<std::size_t>(i));
    return value;
}

std::string HexText(std::string_view text, std::size_t position, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = ByteAt(text, position + 2 * static_cast<std::size_t>(i));
        // Zero bytes are dropped anywhere in the field, not only as padding at its end.
        if (byte != 0) bytes.push_back(static_cast<char>(byte));
    }
    // Walk by characters: a lead byte with nothing after it cannot be shown.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each lead byte also consumes the byte after it, so a trail byte is never tested as a
        // lead; only a lead byte left in the last position is removed.
        if (!IsLeadByte(static_cast<unsigned char>(bytes[i]))) continue;
        if (i + 1 == bytes.size()) {
            bytes.pop_back();
            break;
        }
        ++i;
    }
    return bytes;
}

// Unlisted codes fall back to the same catalog id that JobCodeBTextId uses for its unlisted codes.
int JobCodeATextId(std::uint8_t code) {
    switch (code) {
    case 1: return 60230;
    case 2: return 60231;
    case 3: return 60232;
    case 4: return 60233;
    case 5: return 60234;
    case 255: return 60235;
    default: return 60236;
    }
}

int JobCodeBTextId(std::uint8_t code) {
    switch (code) {
    case 1: return 60240;
    case 2: return 60241;
    case 3: return 60242;
    default: return 60236;
    }
}

std::string JobCodeAText(std::uint8_t code, const TextCatalog& catalog) { return catalog.GetText(JobCodeATextId(code)); }
std::string JobCodeBText(std::uint8_t code, const TextCatalog& catalog) { return catalog.GetText(JobCodeBTextId(code)); }

std::string FormatJobInfo(std::string_view record, const TextCatalog& catalog) {
    const RecordView view(record);
    auto text = [&](int id) { return catalog.GetText(id); };

    const std::string codeA = view.Readable(kCodeA)
                                  ? JobCodeAText(static_cast<std::uint8_t>(view.Value(kCodeA)), catalog)
                                  : std::string(kUnreadableField);
    const std::string codeB = view.Readable(kCodeB)
                                  ? JobCodeBText(static_cast<std::uint8_t>(view.Value(kCodeB)), catalog)
                                  : std::string(kUnreadableField);
    std::string amount = kUnreadableField;
    if (view.Readable(kValueX)) {
        const std::uint32_t x = view.Value(kValueX);
        // The value is read as thousandths: 12345 shows as "12.345".
        amount = Format("%u.%03u", x / 1000, x % 1000);
    }
    std::string started = kUnreadableField;
    if (view.Readable(kDateTime)) {
        // Each of the five date bytes is read separately at position + 2k and printed as two
        // digits, in the record's order.
        const auto byte = [&](std::size_t k) { return HexValue(record, kDateTime.position + 2 * k, 1); };
        started = Format("%02u/%02u/%02u %02u:%02u", byte(0), byte(1), byte(2), byte(3), byte(4));
    }
    // Divided by 60 with truncation: 150 gives 2.
    const std::string minutes =
        view.Readable(kValueT) ? std::to_string(view.Value(kValueT) / 60) : std::string(kUnreadableField);

    std::string lines;
    // Only the fifth line lacks a CR LF; the lines after the first are indented by one or two
    // spaces and separate their label pairs with tabs.
    lines += Format("%s %s :\r\n", text(60202).c_str(), view.Number(kJobNumber).c_str());
    lines += Format(" %s : %s\r\n", text(60203).c_str(), view.Text(kLongText).c_str());
    lines += Format(" %s : %s\t%s : %s\t%s : %s\r\n", text(60204).c_str(), view.Text(kShortText).c_str(),
                    text(60205).c_str(), codeA.c_str(), text(60206).c_str(), codeB.c_str());
    // Catalog text 60211 is used twice, after both V and U.
    lines += Format("  %s : %s : %s %s\t%s : %s %s %s %s %s\r\n", text(60207).c_str(), text(60208).c_str(),
                    amount.c_str(), text(60209).c_str(), text(60210).c_str(), view.Number(kValueV).c_str(),
                    text(60211).c_str(), text(60212).c_str(), view.Number(kValueU).c_str(), text(60211).c_str());
    lines += Format(" %s : %s\t%s : %s %s", text(60213).c_str(), started.c_str(), text(60214).c_str(),
                    minutes.c_str(), text(60215).c_str());
    return lines;
}

namespace {

// sizeof counts the terminating null, hence the - 1 when the text after the marker is cut out.
constexpr char kJobMarker[] = "JI:";

// The text of one "JI" reply: up to its first ";" (or its first zero byte).
std::string ReplyText(const unsigned char* reply, std::size_t size) {
    std::string text;
    // Stops at the buffer's end, a zero byte or ';'; the reply buffer is zeroed before each
    // exchange, so an unfilled tail ends the text.
    for (std::size_t i = 0; i < size && reply[i] != 0 && reply[i] != ';'; ++i) text.push_back(static_cast<char>(reply[i]));
    return text;
}

}  // namespace

JobRecordRead ReadJobRecords(CommandChannel& channel, std::int32_t handle, const std::function<bool()>& keepGoing) {
    JobRecordRead read;
    for (int n = 0; n < kJobRecordCount; ++n) {
        // "JI", then 02 00 01 and the entry number n.
        const unsigned char request[6] = {'J', 'I', 0x02, 0x00, 0x01, static_cast<unsigned char>(n)};
        unsigned char reply[512] = {};
        // The last exchange's result is kept: a failure breaks the loop and leaves it negative,
        // with earlier records still returned.
        read.result = channel.Exchange(handle, request, sizeof request, reply, sizeof reply, kJobReplyWaitMs);
        if (read.result < 0) break;
        // Checked after a successful exchange but before the reply is parsed, so a reply that
        // arrives just before a stop is not kept.
        if (keepGoing && !keepGoing()) {
            read.stopped = true;
            break;
        }
        const std::string replyText = ReplyText(reply, sizeof reply);
        const std::size_t marker = replyText.find(kJobMarker);
        // The marker may sit anywhere in the reply text, not only at its start.
        if (marker == std::string::npos) continue;  // nothing for this job number
        read.records.push_back({n, replyText.substr(marker + sizeof kJobMarker - 1)});
    }
    return read;
}

std::string JobInformationText(const std::vector<JobRecord>& records, const TextCatalog& catalog) {
    std::string text;
    for (const JobRecord& record : records) {
        // The five lines, the last of which ends here.
        text += FormatJobInfo(record.record, catalog);
        text += "\r\n";
    }
    return text;
}

}  // namespace trelwick
