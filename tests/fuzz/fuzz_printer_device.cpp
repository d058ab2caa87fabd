// The virtual printer as its ports drive it: control-port lines, raw print jobs, commands
// from the two-way channels and status requests, in any order and at any time. Control
// lines change what the printer does with jobs (faults, ink, busy periods), so one device
// takes them all.
//
// Whatever arrives, every control answer stays one line (the port's protocol is a line
// in, a line out) and the event log stays JSON lines: one line per event, no raw control
// characters in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "ControlCommands.h"
#include "Lx9Device.h"

namespace {

void CheckLog(const std::string& log) {
    if (!log.empty() && log.back() != '\n') std::abort();
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find('\n', at);
        if (log[at] != '{' || log[end - 1] != '}') std::abort();
        for (std::size_t i = at; i < end; ++i)
            if (static_cast<unsigned char>(log[i]) < 0x20) std::abort();
        at = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lx9;
    FuzzedDataProvider in(data, size);
    std::ostringstream logText;
    EventLog log(&logText);
    std::int64_t now = in.ConsumeIntegralInRange<std::int64_t>(0, std::int64_t{1} << 40);
    log.SetClock([&now] { return now; });

    DeviceOptions options;
    options.inkSet = in.ConsumeBool() ? 4 : 8;
    Lx9Device device(options, &log);
    device.clockFacts = [] { return JobFacts{.year = 2024, .month = 5, .day = 17, .hour = 9, .minute = 30}; };
    struct Documents final : DocumentSink {
        int begun = 0, ended = 0;
        void Begin() override { ++begun; }
        void Write(ByteView) override {}
        void End(int) override { ++ended; }
    } kept;
    device.documents = &kept;

    for (int step = 0; step < 32 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0: {
                // The server cuts control input into lines at line feeds and drops a
                // trailing carriage return.
                std::string line = in.ConsumeRandomLengthString(256);
                line = line.substr(0, line.find('\n'));
                if (!line.empty() && line.back() == '\r') line.pop_back();
                const ControlResult result = HandleControlLine(device, line, now);
                if (result.answer.find('\n') != std::string::npos) std::abort();
                break;
            }
            case 1: {
                const std::string job = in.ConsumeRandomLengthString(4096);
                device.ApplyStream(AsBytes(job), now);
                break;
            }
            case 2: {
                const std::string command = in.ConsumeRandomLengthString(256);
                device.Query(AsBytes(command), now, in.ConsumeBool() ? "link" : "snmp");
                break;
            }
            case 3:
                device.StatusReply(now);
                device.DeviceId();
                break;
            case 4:
                now += in.ConsumeIntegralInRange<std::int64_t>(0, std::int64_t{1} << 32);
                device.Advance(now);
                break;
            case 5:
                device.StateJson(now);
                break;
        }
    }
    if (kept.ended > 32 || kept.ended != kept.begun) std::abort();  // at most one whole document per job
    CheckLog(logText.str());
    return 0;
}
