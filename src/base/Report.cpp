/*
 * Keeps one report handler in a function-local static, so it exists at first use whatever the
 * order of static initialization. ReportIf hands it "impossible state: what (file:line)".
 */
#include "base/Report.h"

#include <utility>

namespace trelwick {

namespace {

ReportHandler& Handler() {
    static ReportHandler handler;
    return handler;
}

}  // namespace

ReportHandler SetReportHandler(ReportHandler handler) { return std::exchange(Handler(), std::move(handler)); }

bool ReportIf(bool condition, const char* what, const char* file, int line) {
    if (!condition) return false;
    if (const ReportHandler& handler = Handler())
        handler(std::string("impossible state: ") + what + " (" + file + ":" + std::to_string(line) + ")");
    return true;
}

}  // namespace trelwick
