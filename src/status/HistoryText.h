// The maintenance history as the status page shows it: one line a record, newest first,
// with the operation and its result in words (a name the catalog has no text for is
// shown as it stands in the file).
#pragma once

#include <string>
#include <vector>

#include "paper/MaintenanceHistory.h"

namespace trelwick {

class TextCatalog;

// The most records the page shows.
inline constexpr std::size_t kHistoryLinesShown = 200;

// 0 when the name has no text.
int OperationTextId(const std::string& operation);
int ResultTextId(const std::string& result);

// "2026-12-16 09:05:07  Head cleaning: done", and when the record has levels, a second
// line "    Ink (%): K 82 C 67  Tank free: 80%" (CR LF between), so that a record reads
// without scrolling sideways.
std::string HistoryLine(const MaintenanceRecord& record, const TextCatalog& catalog);
// The records (oldest first, as the history reads them) newest first, each ended by
// CR LF but the last.
std::string HistoryText(const std::vector<MaintenanceRecord>& oldestFirst, const TextCatalog& catalog);

}  // namespace trelwick
