// Command line of lx9sim.
#pragma once

#include "Lx9Device.h"

#include <string>
#include <vector>

namespace lx9 {

struct SimOptions {
    bool forward = false;          // "lx9sim forward HOST:PORT"
    std::string forwardHost;
    int forwardPort = 0;
    bool help = false;
    int rawPort = 0;               // 0: any free port (the "listening" event tells which)
    int snmpPort = 0;
    int linkPort = 0;
    int controlPort = 0;
    std::string logPath = "-";     // "-": standard output
    std::string community = "qorvex";
    std::string renderDir;
    int idleTimeoutSeconds = 60;   // a connection silent this long is closed; 0: never
    DeviceOptions device;
    std::vector<Fault> faults;
};

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);
extern const char* const kSimUsage;

}  // namespace lx9
