// Byte records the printer keeps and reports: the status block, custom-paper slot
// records, job records, and the reply texts built from them.
#pragma once

#include "Bytes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lx9 {

// Status block: LE16 length L, then records (type, length n, n data bytes).
enum StatusRecordType : std::uint8_t {
    kStatusState = 1,        // data 0: 4 ready, 0 error, 1 initialising, 2 printing, 3 cleaning
    kStatusErrorCode = 2,    // 16-bit big-endian error code, 0 when none
    kStatusMaintenance = 13, // data 0: maintenance unit capacity left, percent
    kStatusInk = 15,         // data 0: entry size (3), then entries (index, colour code, level %)
};

enum StateByte : std::uint8_t { kStateError = 0, kStateInitialising = 1, kStatePrinting = 2, kStateCleaning = 3, kStateReady = 4 };

struct InkEntry {
    std::string label;
    std::uint8_t colourCode = 0;
    int level = 0;  // percent
};

struct StatusSnapshot {
    std::uint8_t state = kStateReady;
    std::uint16_t errorCode = 0;
    int maintenance = 80;
    std::vector<InkEntry> inks;
    bool noLevels = false;  // the block leaves out the maintenance tank and ink records
};

Bytes BuildStatusBlock(const StatusSnapshot& snapshot);
// What the status request returns: a text line, CR LF, the block; or the text line alone.
enum class StatusForm { Whole, TextOnly };
Bytes BuildStatusReply(const StatusSnapshot& snapshot, StatusForm form = StatusForm::Whole);

std::vector<InkEntry> DefaultInks(int inkSet);

// A custom-paper slot record, 98 bytes (the record of the "EX" registration and
// settings reply); offsets are record offsets.
inline constexpr std::size_t kSlotRecordSize = 98;
using SlotRecord = std::array<std::uint8_t, kSlotRecordSize>;
SlotRecord DefaultSlotRecord(int slot);                       // slot 0..9, unregistered
SlotRecord MediaQueryRecord(std::uint8_t mediaCode);          // the printer's values for a media
std::string SlotRecordName(const SlotRecord& record);         // 30 name bytes, trailing blanks cut

// A job record, 68 bytes (the "JI" reply data).
inline constexpr std::size_t kJobRecordSize = 68;
using JobRecord = std::array<std::uint8_t, kJobRecordSize>;

struct JobFacts {
    int number = 0;            // job number shown to the operator
    int codeA = 1;             // result (1 completed, 2 cancelled, 3 stopped by an error, 4 printing, 5 waiting, 255 not printed)
    int codeB = 1;             // paper source (1 roll 1, 2 roll 2, 3 cut sheet)
    std::string user;          // 16 bytes: who sent the job
    std::string document;      // 32 bytes
    int inkMicrolitres = 0;    // ink used, shown in ml with three decimals
    int widthMm = 0;           // print size: width x length in mm
    int lengthMm = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // when the printer took the job
    int seconds = 0;           // printing time
};

JobRecord BuildJobRecord(const JobFacts& facts);

}  // namespace lx9
