// Impossible states are reported, never swallowed: the program writes them to its log,
// the unit tests fail on them.
#pragma once

#include <functional>
#include <string>

namespace trelwick {

using ReportHandler = std::function<void(const std::string& what)>;

// Installs where reports go; an empty handler drops them. Returns the previous one.
ReportHandler SetReportHandler(ReportHandler handler);

// Reports the condition when it holds, and returns it.
bool ReportIf(bool condition, const char* what, const char* file, int line);

}  // namespace trelwick

#define TRELWICK_REPORT_IF(condition) ::trelwick::ReportIf((condition), #condition, __FILE__, __LINE__)
