#include "paper/MaintenanceHistory.h"

#include <cstdio>
#include <memory>

#include "base/MultiByte.h"
#include "base/SharedLocks.h"
#include "platform/Files.h"
#include "platform/NamedLocks.h"

namespace trelwick {

namespace {

constexpr std::size_t kFields = 7;
constexpr std::size_t kLongestLine = 4096;

// What a spreadsheet would run as a formula when a cell starts with it; an apostrophe
// before it makes the cell text. A field that starts with an apostrophe gets one more,
// so that reading takes exactly one off.
bool NeedsApostrophe(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
}

// Quoted when it holds a comma or a quote (or starts or ends with a blank); a line break
// would split the record, so it becomes a blank.
std::string CsvField(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    if (NeedsApostrophe(text)) text.insert(0, 1, '\'');
    const bool quote = text.find_first_of(",\"") != std::string::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A text field as it was before it was written.
std::string TextField(const std::string& field) { return !field.empty() && field[0] == '\'' ? field.substr(1) : field; }

bool SplitCsv(std::string_view line, std::vector<std::string>& fields) {
    fields.assign(1, std::string());
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return !quoted;
}

bool ParseNumber(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6) return false;
    int number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + (c - '0');
    }
    if (number < low || number > high) return false;
    value = number;
    return true;
}

std::string FormatTime(const LocalDateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

bool ParseTime(const std::string& text, LocalDateTime& t) {
    // Exactly "YYYY-MM-DD HH:MM:SS".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    return ParseNumber(text.substr(0, 4), 0, 9999, t.year) && ParseNumber(text.substr(5, 2), 1, 12, t.month) &&
           ParseNumber(text.substr(8, 2), 1, 31, t.day) && ParseNumber(text.substr(11, 2), 0, 23, t.hour) &&
           ParseNumber(text.substr(14, 2), 0, 59, t.minute) && ParseNumber(text.substr(17, 2), 0, 60, t.second);
}

std::string FormatInks(const std::vector<InkLevel>& inks) {
    std::string text;
    for (const InkLevel& ink : inks) {
        if (!text.empty()) text += ' ';
        const char* name = InkColourName(ink.colour);
        text += (name ? std::string(name) : "#" + std::to_string(ink.colour)) + "=" + std::to_string(ink.level);
    }
    return text;
}

bool ParseInks(const std::string& text, std::vector<InkLevel>& inks) {
    inks.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(start, end - start);
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) return false;
        const std::string name = item.substr(0, equals);
        InkLevel ink;
        ink.index = static_cast<int>(inks.size());
        if (!name.empty() && name[0] == '#') {
            if (!ParseNumber(name.substr(1), 0, 255, ink.colour)) return false;
        } else if ((ink.colour = InkColourCode(name)) < 0) {
            return false;
        }
        if (!ParseNumber(item.substr(equals + 1), 0, 255, ink.level)) return false;
        inks.push_back(ink);
        start = end + 1;
    }
    return true;
}

}  // namespace

MaintenanceRecord MakeMaintenanceRecord(const LocalDateTime& time, const std::string& printer,
                                        const std::string& operation, const std::string& result,
                                        const PrinterStatus& status, const std::string& source) {
    return {time, printer, operation, result, status.InkLevels(), status.MaintenanceLevel(), source};
}

std::string FormatHistoryLine(const MaintenanceRecord& r) {
    return FormatTime(r.time) + "," + CsvField(r.printer) + "," + CsvField(r.operation) + "," + CsvField(r.result) +
           "," + FormatInks(r.inks) + "," + (r.tank >= 0 ? std::to_string(r.tank) : std::string()) + "," +
           CsvField(r.source);
}

bool ParseHistoryLine(std::string_view line, MaintenanceRecord& record) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::vector<std::string> fields;
    if (!SplitCsv(line, fields) || fields.size() != kFields) return false;
    MaintenanceRecord r;
    if (!ParseTime(fields[0], r.time)) return false;  // the header fails here
    r.printer = TextField(fields[1]);
    r.operation = TextField(fields[2]);
    r.result = TextField(fields[3]);
    if (r.printer.empty() || r.operation.empty() || r.result.empty()) return false;
    if (!ParseInks(fields[4], r.inks)) return false;
    if (!fields[5].empty() && !ParseNumber(fields[5], 0, 255, r.tank)) return false;
    r.source = TextField(fields[6]);
    record = std::move(r);
    return true;
}

bool MaintenanceHistory::Append(const MaintenanceRecord& record) {
    if (!IsKept()) return false;
    const std::string path = Path();
    // The size check, the move aside and the append as one step for every program that
    // appends; without the lock the file is never moved aside (another program may be
    // between its own check and its append).
    const HeldLock lock(locks_, FileLockName(path), kFileLockWaitMs);
    std::uint64_t size = 0;
    const bool exists = files_.FileSize(path, size);
    // A record is worth more than the cap: while the older file cannot be replaced (held
    // open, or a folder) the file grows on, up to its hard limit.
    if (exists && size >= kCapBytes && !(lock.Held() && files_.ReplaceInOneStep(path, OlderPath())) &&
        size >= kLimitBytes)
        return false;
    std::string text;
    if (!files_.FileSize(path, size) || size == 0) {
        text = std::string(kHistoryHeader) + "\r\n";
    } else if (std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(files_.OpenRead(path), &std::fclose);
               !file || std::fseek(file.get(), -1, SEEK_END) != 0 || std::fgetc(file.get()) != '\n') {
        text = "\r\n";  // the last line was cut short: it stays a line of its own
    }
    return files_.Append(path, text + FormatHistoryLine(record) + "\r\n");
}

std::vector<std::string> MaintenanceHistory::TailLines(const std::string& path) const {
    std::vector<std::string> lines;
    std::uint64_t size = 0;
    if (!files_.FileSize(path, size)) return lines;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(files_.OpenRead(path), &std::fclose);
    if (!file) return lines;
    const std::uint64_t take = size < kReadBytes ? size : kReadBytes;
    if (take < size && std::fseek(file.get(), -static_cast<long>(take), SEEK_END) != 0) return lines;
    std::string tail(static_cast<std::size_t>(take), '\0');
    tail.resize(std::fread(tail.data(), 1, tail.size(), file.get()));
    std::size_t start = 0;
    if (take < size) {
        // The first line began before the part read.
        start = tail.find('\n');
        start = start == std::string::npos ? tail.size() : start + 1;
    }
    while (start < tail.size()) {
        std::size_t end = tail.find('\n', start);
        if (end == std::string::npos) end = tail.size();
        if (end - start <= kLongestLine) lines.push_back(tail.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<MaintenanceRecord> MaintenanceHistory::Read(const std::string& printer, std::size_t most) const {
    std::vector<MaintenanceRecord> records;
    if (!IsKept()) return records;
    for (const std::string& path : {OlderPath(), Path()}) {
        for (const std::string& line : TailLines(path)) {
            MaintenanceRecord record;
            if (ParseHistoryLine(line, record) && (printer.empty() || SameName(record.printer, printer)))
                records.push_back(std::move(record));
        }
    }
    if (most > 0 && records.size() > most) records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(most));
    return records;
}

}  // namespace trelwick
