// What the console program reads from outside: its command line, and the maintenance
// history file that anyone may have edited. A command line the parser accepts is a
// consistent one; every string the JSON writer takes comes out as one JSON string; a
// history line read once writes out the same way when read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "console/ConsoleArgs.h"
#include "console/JsonWriter.h"
#include "console/MetricsWriter.h"
#include "paper/MaintenanceHistory.h"

namespace {

using namespace trelwick;

void CheckArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start <= text.size() && arguments.size() < 64) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        arguments.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const ArgsResult result = ParseConsoleArgs(arguments);
    if (!result.ok) {
        if (result.error.empty()) std::abort();
        return;
    }
    const ConsoleArgs& args = result.args;
    if (args.command == ConsoleCommand::Help || args.command == ConsoleCommand::Version) return;
    if (args.all == !args.printers.empty()) std::abort();  // one or the other
    // Every run is bounded; only metrics write a file.
    if (args.timeoutSeconds < 1 || args.timeoutSeconds > kLongestTimeoutSeconds) std::abort();
    if (!args.output.empty() && args.command != ConsoleCommand::Metrics) std::abort();
    for (const std::string& name : args.printers) {
        if (name.empty()) std::abort();
        // Names go out in JSON and as label values: never a bare quote or line break.
        const std::string json = JsonString(ToUtf8(name));
        for (std::size_t i = 1; i + 1 < json.size(); ++i) {
            const auto c = static_cast<unsigned char>(json[i]);
            if (c < 0x20 || (c == '"' && json[i - 1] != '\\')) std::abort();
        }
        if (MetricLabelValue(ToUtf8(name)).find('\n') != std::string::npos) std::abort();
    }
}

void CheckHistoryLine(std::string_view line) {
    MaintenanceRecord record;
    if (!ParseHistoryLine(line, record)) return;
    const std::string written = FormatHistoryLine(record);
    MaintenanceRecord again;
    if (!ParseHistoryLine(written, again)) std::abort();
    if (FormatHistoryLine(again) != written) std::abort();
    if (written.find_first_of("\r\n") != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    trelwick::fuzz::InBothCodePages([&] {
        CheckArguments(text);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            CheckHistoryLine(text.substr(start, end - start));
            start = end + 1;
        }
    });
    return 0;
}
