// lx9sim: the virtual Calder LX9 (one process, one printer), or the spooler port
// forwarder ("lx9sim forward HOST:PORT").
#include "EventLog.h"
#include "Forward.h"
#include "Lx9Device.h"
#include "SimOptions.h"
#include "SimServer.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {
// Set by the signal handlers and read by the server loop; the handler only stores to this atomic
// flag.
std::atomic<bool> g_stop{false};
extern "C" void OnSignal(int) { g_stop.store(true); }
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    lx9::SimOptions options;
    std::string error;
    // Bad options print the reason and the usage and exit with 2, the same status as a log that
    // cannot be opened.
    if (!lx9::ParseSimOptions(args, options, error)) {
        std::fprintf(stderr, "lx9sim: %s\n%s", error.c_str(), lx9::kSimUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(lx9::kSimUsage, stdout);
        return 0;
    }
    // Forward mode returns before any log or device is created, and its result is the exit status.
    if (options.forward) return lx9::ForwardStdin(options.forwardHost, options.forwardPort);

    std::ofstream file;
    lx9::EventLog log;
    // A log path of "-" sends events to standard output; any other path is opened for appending.
    if (options.logPath == "-") {
        log.SetOutput(&std::cout);
    } else {
        file.open(options.logPath, std::ios::app);
        if (!file) {
            std::fprintf(stderr, "lx9sim: cannot open log %s\n", options.logPath.c_str());
            return 2;
        }
        log.SetOutput(&file);
    }
    lx9::Lx9Device device(options.device, &log);
    lx9::ServerLimits limits;
    // The seconds are widened to 64 bits before being multiplied by 1000.
    limits.idleTimeoutMs = static_cast<std::int64_t>(options.idleTimeoutSeconds) * 1000;
    lx9::SimServer server(device, log, {options.rawPort, options.snmpPort, options.linkPort, options.controlPort},
                          options.community, options.renderDir, limits);
    // Faults named on the command line are set before the server starts.
    for (lx9::Fault fault : options.faults) device.SetFault(fault, true);
    if (!server.Start(error)) {
        log.Write("error", lx9::JsonObject().Add("message", error));
        std::fprintf(stderr, "lx9sim: %s\n", error.c_str());
        return 1;
    }
    // The handlers are installed only after Start succeeds; SIGTERM or SIGINT then set g_stop,
    // which Run is given.
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    server.Run(g_stop);
    return 0;
}
