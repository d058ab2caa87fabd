/*
 * Turns maintenance records into the status page's history text. Each record's operation and
 * result names are looked up in fixed tables of catalog text ids, and the catalog's text is shown
 * in place of the name when there is one. HistoryLine builds one record's time-stamped line, plus
 * an optional second line of ink and tank levels. HistoryText joins those lines newest first by
 * walking the oldest-first vector backwards.
 */
#include "status/HistoryText.h"

#include <cstdio>
#include <span>
#include <string_view>

#include "base/TextCatalog.h"

namespace trelwick {

namespace {

struct Named {
    std::string_view name;
    int text;
};

// The names the window and the console program write.
constexpr Named kOperations[] = {
    {"nozzle-check", 60400},    {"clean", 60401},           {"auto-align-bi", 60402},
    {"auto-align-uni", 60403},  {"auto-nozzle-check", 60404}, {"align-bi-print", 60405},
    {"align-bi-save", 60406},   {"align-uni-print", 60407}, {"align-uni-save", 60408},
    {"firmware-update", 60409},
};
constexpr Named kResults[] = {
    {"done", 60420},         {"not-ready", 60421}, {"ink-low", 60422},   {"tank-full", 60423},
    {"not-spooled", 60424},  {"not-sent", 60425},  {"not-back", 60426},  {"version-differs", 60427},
    {"cancelled", 60428},    {"timed-out", 60429}, {"failed", 60430},
};
constexpr int kTextInks = 60440;
constexpr int kTextTank = 60441;

// Exact-match linear search; any name not in the table gives 0, which InWords reads as "no text".
int TextOf(std::span<const Named> names, const std::string& name) {
    for (const Named& named : names)
        if (named.name == name) return named.text;
    return 0;
}

// Falls back to the raw name both when the id is 0 and when the catalog gives empty text for the
// id, so an unknown operation or result still shows something.
std::string InWords(int text, const std::string& name, const TextCatalog& catalog) {
    const std::string words = text ? catalog.GetText(text) : std::string();
    return words.empty() ? name : words;
}

}  // namespace

int OperationTextId(const std::string& operation) { return TextOf(kOperations, operation); }

int ResultTextId(const std::string& result) { return TextOf(kResults, result); }

std::string HistoryLine(const MaintenanceRecord& record, const TextCatalog& catalog) {
    char time[32];
    const LocalDateTime& t = record.time;
    // Fields are zero-padded to fixed widths, e.g. 9:05:07 prints as 09:05:07; snprintf truncates
    // rather than overruns if a value is wider than expected.
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::string line = std::string(time) + "  " + InWords(OperationTextId(record.operation), record.operation, catalog) +
                       ": " + InWords(ResultTextId(record.result), record.result, catalog);
    std::string levels;
    if (!record.inks.empty()) {
        // The catalog's ink heading, then one " name level" pair per ink; if code 12 had no name
        // and level 40, it would add " #12 40".
        levels = catalog.GetText(kTextInks);
        for (const InkLevel& ink : record.inks) {
            const char* name = InkColourName(ink.colour);
            levels += " " + (name ? std::string(name) : "#" + std::to_string(ink.colour)) + " " + std::to_string(ink.level);
        }
    }
    // A negative tank means none was recorded; the two-space separator goes in only when ink
    // levels came first.
    if (record.tank >= 0)
        levels += (levels.empty() ? "" : "  ") + catalog.GetText(kTextTank) + " " + std::to_string(record.tank) + "%";
    // Levels go on an indented second line after CR LF; a record with neither inks nor tank stays
    // on one line.
    if (!levels.empty()) line += "\r\n    " + levels;
    return line;
}

std::string HistoryText(const std::vector<MaintenanceRecord>& oldestFirst, const TextCatalog& catalog) {
    std::string text;
    // Reverse iteration gives newest first; the separator goes before every line but the first, so
    // the text has no trailing CR LF and an empty history gives an empty string.
    for (auto record = oldestFirst.rbegin(); record != oldestFirst.rend(); ++record) {
        if (!text.empty()) text += "\r\n";
        text += HistoryLine(*record, catalog);
    }
    return text;
}

}  // namespace trelwick
