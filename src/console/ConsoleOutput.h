// The console program's three ways of telling what it did: readable text, one JSON
// document (--json), and the Prometheus text format (metrics).
#pragma once

#include <string>
#include <vector>

#include "console/ConsoleArgs.h"
#include "console/PrinterWork.h"

namespace trelwick {

std::string TextReport(ConsoleCommand command, const std::vector<PrinterReport>& reports);
std::string JsonReport(ConsoleCommand command, const std::vector<PrinterReport>& reports, int exitCode);
std::string MetricsReport(const std::vector<PrinterReport>& reports);

}  // namespace trelwick
