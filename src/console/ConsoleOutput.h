// The console program's three ways of telling what it did: readable text, one JSON
// document (--json), and the Prometheus text format (metrics).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleArgs.h"
#include "console/PrinterWork.h"

namespace trelwick {

// The JSON document's format; raised when a member changes its meaning or goes away (new
// members may come without).
inline constexpr int kJsonFormatVersion = 1;

// What the metrics say of the run itself.
struct RunFacts {
    std::int64_t unixSeconds = 0;  // when it ended
    int exitCode = 0;
};

// Text for a terminal: every control character but the tab shown as \xHH, so that a
// job title or a name (set by whoever printed, or named the printer) cannot move the
// cursor, clear the screen or set the window title. PrintableLine escapes line breaks
// too; PrintableText keeps CR LF as a line break (written as LF), and a LF alone when
// lineFeedBreaks (the texts' own line breaks; a job title's line feed is escaped).
std::string PrintableLine(std::string_view text);
std::string PrintableText(std::string_view text, bool lineFeedBreaks);

std::string TextReport(ConsoleCommand command, const std::vector<PrinterReport>& reports);
std::string JsonReport(ConsoleCommand command, const std::vector<PrinterReport>& reports, int exitCode,
                       std::uint32_t timeoutSeconds);
std::string MetricsReport(const std::vector<PrinterReport>& reports, const RunFacts& run);

}  // namespace trelwick
