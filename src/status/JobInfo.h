// The printer's job-information record ("JI:" replies) and its five lines of text.
// The record is hexadecimal text, two digits per byte, numbers big-endian.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trelwick {

class CommandChannel;
class TextCatalog;

inline constexpr std::size_t kJobRecordLength = 136;  // 68 bytes
// Shown for a field that the record does not hold in full or holds as anything but
// hexadecimal digits.
inline constexpr const char* kUnreadableField = "?";

// The five lines (the last without a line end).
std::string FormatJobInfo(std::string_view record, const TextCatalog& catalog);

// The job records the printer keeps, asked for one by one ("JI" 02 00 01 n, n = 0 to 9).
inline constexpr int kJobRecordCount = 10;
inline constexpr std::uint32_t kJobReplyWaitMs = 10000;

struct JobRecord {
    int entry = 0;       // n of the request
    std::string record;  // the reply's text after "JI:", up to its first ";"
};

struct JobRecordRead {
    std::int32_t result = -1;  // of the last exchange: below 0 when the printer stopped answering
    bool stopped = false;      // keepGoing answered false
    std::vector<JobRecord> records;  // in entry order; an entry whose reply has no "JI:" is left out
};

// Reads the job records over an open channel. keepGoing runs after each answer (the
// status page pumps its wait dialog there); false ends the read. The read also ends at
// the first exchange that fails, keeping the records already read.
JobRecordRead ReadJobRecords(CommandChannel& channel, std::int32_t handle, const std::function<bool()>& keepGoing);
// The records as the job information window shows them: each record's five lines, the
// last ended with "\r\n" like the others.
std::string JobInformationText(const std::vector<JobRecord>& records, const TextCatalog& catalog);

// count bytes (1 to 4) from the digit pairs at position, big-endian; a count outside
// 1 to 4 gives 0. Missing or non-hexadecimal digits count as 0 (see HexFieldReadable).
std::uint32_t HexValue(std::string_view text, std::size_t position, int count);
// count bytes as text: zero bytes left out, a final lone lead byte dropped.
std::string HexText(std::string_view text, std::size_t position, int count);
// True when the count bytes at position are all there as hexadecimal digit pairs.
bool HexFieldReadable(std::string_view text, std::size_t position, int count);

std::string JobCodeAText(std::uint8_t code, const TextCatalog& catalog);
std::string JobCodeBText(std::uint8_t code, const TextCatalog& catalog);
int JobCodeATextId(std::uint8_t code);
int JobCodeBTextId(std::uint8_t code);

}  // namespace trelwick
