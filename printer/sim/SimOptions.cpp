/*
 * Turns the lx9sim argument list into SimOptions. The list is either the forward subcommand with
 * its target, or a series of option and value pairs that override the defaults already in the
 * struct. Parsing stops at the first bad argument and leaves a message in error; fields set before
 * that point stay changed. kSimUsage is the matching help text.
 */
#include "SimOptions.h"

#include "Forward.h"

#include <charconv>
#include <cstdlib>

namespace lx9 {

const char* const kSimUsage =
    "usage: lx9sim [--raw-port N] [--snmp-port N] [--link-port N] [--control-port N] [--log FILE]\n"
    "              [--model NAME] [--speed F] [--ink-set 4|8] [--firmware VERSION] [--community TEXT]\n"
    "              [--render-dir DIR] [--state FILE] [--idle-timeout SECONDS] [--fault never-ready|error|low-ink|silent|garbage|raw-reset|no-levels]...\n"
    "       lx9sim forward HOST:PORT   (sends standard input to that raw port as one document)\n"
    "Ports are on 127.0.0.1; 0 or absent picks a free port (see the \"listening\" log event).\n";

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
    // forward must be the first argument and takes exactly one more; e.g. {"forward", "h:9100"}
    // parses, while {"forward"} or any extra argument fails.
    if (!args.empty() && args[0] == "forward") {
        if (args.size() != 2) { error = "forward needs HOST:PORT"; return false; }
        if (!ParseForwardTarget(args[1], o.forwardHost, o.forwardPort)) {
            error = "forward target must be HOST:PORT";
            return false;
        }
        o.forward = true;
        return true;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help takes no value and does not stop parsing, so errors in later arguments are still
        // reported.
        if (a == "--help" || a == "-h") { o.help = true; continue; }
        // Every other option, even an unknown one, takes the next argument as its value; a
        // trailing option without a value fails here, before its name is checked.
        if (i + 1 >= args.size()) { error = "missing value after " + a; return false; }
        const std::string& v = args[++i];
        if (a == "--raw-port" || a == "--snmp-port" || a == "--link-port" || a == "--control-port") {
            // Binds a reference to the field that the option names, so one ParsePort call fills
            // any of the four ports.
            int& port = a == "--raw-port" ? o.rawPort : a == "--snmp-port" ? o.snmpPort : a == "--link-port" ? o.linkPort : o.controlPort;
            if (!ParsePort(v, port)) { error = "bad port for " + a + ": " + v; return false; }
        } else if (a == "--log") {
            o.logPath = v;
        } else if (a == "--model") {
            o.device.model = v;
        } else if (a == "--speed") {
            char* end = nullptr;
            o.device.speed = std::strtod(v.c_str(), &end);
            // Rejects empty input, trailing text and out-of-range values; the negated range test
            // also rejects NaN.
            if (end == v.c_str() || *end != '\0' || !(o.device.speed >= kMinSpeed && o.device.speed <= kMaxSpeed)) {
                error = "bad speed (0.001 to 1000000): " + v;
                return false;
            }
        } else if (a == "--ink-set") {
            if (v != "4" && v != "8") { error = "ink set must be 4 or 8"; return false; }
            o.device.inkSet = v == "4" ? 4 : 8;
        } else if (a == "--firmware") {
            o.device.firmware = v;
        } else if (a == "--community") {
            o.community = v;
        } else if (a == "--state") {
            o.device.stateFile = v;
        } else if (a == "--render-dir") {
            o.renderDir = v;
        } else if (a == "--idle-timeout") {
            int seconds = -1;
            // The end check rejects trailing text such as "10s"; a leading minus parses, and the
            // range test rejects it.
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
            if (ec != std::errc() || ptr != v.data() + v.size() || seconds < 0 || seconds > 86400) {
                error = "bad idle time-out (0 to 86400 seconds): " + v;
                return false;
            }
            o.idleTimeoutSeconds = seconds;
        } else if (a == "--fault") {
            Fault fault{};
            if (!ParseFault(v, fault)) { error = "unknown fault: " + v; return false; }
            // --fault may repeat; each fault is appended in the order given.
            o.faults.push_back(fault);
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    return true;
}

}  // namespace lx9
