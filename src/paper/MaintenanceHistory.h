// The maintenance history: one record for every maintenance operation that reached a
// printer (nozzle check, head cleaning, alignments, firmware update), from the window
// or from the console program. A CSV file beside the program's log, one record a line:
//
//   time,printer,operation,result,inks,tank,source
//   2024-05-01 06:00:03,Calder LX9 Network,clean,done,K=82 C=67 M=74 Y=91,80,console
//
// time is local ("YYYY-MM-DD HH:MM:SS"); inks are the levels (percent) the printer last
// reported, colour name and level ("#9=50" for a colour code without a name), empty when
// no status was read; tank is the maintenance tank's free capacity (percent), empty when
// unknown; source is "window" or "console". Fields with a comma or a quote are quoted; a
// field a spreadsheet would take for a formula (starting with =, +, -, @ or a tab) is
// written after an apostrophe, which reading takes off again.
// When the file passes its cap it becomes "Maintenance.1.csv" (replacing an older one);
// while that cannot be done it grows on, up to four caps, and then takes no more records.
// The window and any number of console runs append at once: the size check, the move
// aside and the append are one step under a system-wide lock, so no program moves aside
// a file another has just started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/PrinterStatus.h"
#include "platform/Clock.h"

namespace trelwick {

class Files;
class NamedLocks;

inline constexpr const char* kHistoryFileName = "Maintenance.csv";
inline constexpr const char* kOlderHistoryFileName = "Maintenance.1.csv";
inline constexpr const char* kHistoryHeader = "time,printer,operation,result,inks,tank,source";

struct MaintenanceRecord {
    LocalDateTime time;
    std::string printer;
    std::string operation;  // "nozzle-check", "clean", "auto-adjust", "align-bi", ...
    std::string result;     // "done", "not-ready", "ink-low", "tank-full", ...
    std::vector<InkLevel> inks;
    int tank = -1;          // -1: unknown
    std::string source;     // "window" or "console"
};

// A record with the levels of a status block (none when it holds no block).
MaintenanceRecord MakeMaintenanceRecord(const LocalDateTime& time, const std::string& printer,
                                        const std::string& operation, const std::string& result,
                                        const PrinterStatus& status, const std::string& source);

// One line, without its line end. Line breaks inside a field become blanks.
std::string FormatHistoryLine(const MaintenanceRecord& record);
// False for the header, an empty line or anything that is not a whole record.
bool ParseHistoryLine(std::string_view line, MaintenanceRecord& record);

class MaintenanceHistory {
public:
    static constexpr std::uint64_t kCapBytes = 256 * 1024;
    // Past the cap only while the file cannot become the older one; never past this.
    static constexpr std::uint64_t kLimitBytes = 4 * kCapBytes;
    // Reading takes at most this much of the end of each file, whatever its size.
    static constexpr std::uint64_t kReadBytes = kLimitBytes;

    // folder: where the file lives (the log's folder); empty keeps no history.
    MaintenanceHistory(Files& files, NamedLocks& locks, std::string folder)
        : files_(files), locks_(locks), folder_(std::move(folder)) {}

    bool IsKept() const { return !folder_.empty(); }
    std::string Path() const { return folder_ + "\\" + kHistoryFileName; }
    std::string OlderPath() const { return folder_ + "\\" + kOlderHistoryFileName; }

    // Appends one record (a new file starts with the header line; a last line cut short,
    // by a full disk or a program ended mid-write, is ended first so that it never takes
    // the record in). False when nothing could be written (also when the file is at its
    // limit and cannot be moved aside). Without the lock within kFileLockWaitMs the record
    // is still appended, but the file is not moved aside.
    bool Append(const MaintenanceRecord& record);
    // The records of one printer (all printers when empty; names compared as Windows
    // does), oldest first, the older file's before the current one's; only the last
    // `most` when most > 0. Only the last kReadBytes of each file are read.
    std::vector<MaintenanceRecord> Read(const std::string& printer = {}, std::size_t most = 0) const;

private:
    // The lines of the end of one file, the first of them dropped when it was cut.
    std::vector<std::string> TailLines(const std::string& path) const;

    Files& files_;
    NamedLocks& locks_;
    std::string folder_;
};

}  // namespace trelwick
