/*
 * Splits a control line into words, dispatches on the first one, checks the argument count and
 * ranges, and only then calls the matching Lx9Device setter, so a refused line changes nothing.
 * The answer is "ok", a query's text, or "error: " with a usage hint. Only "quit" sets the quit
 * flag. Queries take the caller's current time, so the state they report is for that moment.
 */
#include "ControlCommands.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace lx9 {

namespace {

// Splits on any whitespace; every command uses these words except "model", whose name may contain
// spaces.
std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The whole word is a whole number within [low, high]; anything else (out of range,
// too large for 64 bits, trailing characters) is refused.
bool ToInt(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    // from_chars takes a leading minus but no plus sign, so "+5" is refused, and "12x" fails
    // because ptr stops short of end.
    const char* end = text.data() + text.size();
    std::int64_t parsed = 0;
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// Likewise for a decimal number (no nan, no inf, no hex floats).
bool ToNumber(const std::string& text, double low, double high, double& value) {
    // The general format accepts fixed and scientific forms, so "1e3" gives 1000; "nan" and "inf"
    // can parse, and isfinite refuses them.
    const char* end = text.data() + text.size();
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(text.data(), end, parsed, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(parsed) || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

// These bounds also keep the later casts to int exact.
constexpr std::int64_t kMaxLevel = 100;  // ink and maintenance levels are percentages
constexpr std::int64_t kMaxSnMode = 9;
constexpr std::int64_t kMaxStatusCuts = 1000000;

// Skips leading blanks, the first word and the blanks after it, then trims trailing spaces, tabs
// and CR, so "  model  Test Unit 2\r" gives "Test Unit 2". A blank line or a line with one word
// gives an empty string.
std::string RestAfterFirstWord(std::string_view line) {
    std::size_t at = line.find_first_not_of(" \t");
    at = line.find_first_of(" \t", at);
    if (at == std::string_view::npos) return {};
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return {};
    std::string rest(line.substr(at));
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    return rest;
}

const char* kHelp =
    "commands: fault NAME on|off (never-ready error low-ink silent garbage raw-reset no-levels); model NAME; "
    "ink-set 4|8; busy MS; ink INDEX LEVEL; maintenance LEVEL; sn-mode N|na; silent-slot N|off; "
    "status-no-line-end COUNT [AFTER]; speed F; firmware VERSION; restart-seconds S; state?; idle?; device-id?; quit";

// "idle" when nothing is under way; otherwise what is, for the one who waits.
std::string IdleAnswer(const Lx9Device& device, const ServerActivity& activity, std::int64_t now) {
    // Answers "idle" only when all four counters are zero and no job is running; otherwise it
    // reports every count and the job as 0 or 1, as in "working raw=1 link=0 snmp=0 render=0
    // job=0".
    const bool job = device.Working(now);
    if (activity.raw == 0 && activity.link == 0 && activity.requests == 0 && activity.renders == 0 && !job)
        return "idle";
    return "working raw=" + std::to_string(activity.raw) + " link=" + std::to_string(activity.link) +
           " snmp=" + std::to_string(activity.requests) + " render=" + std::to_string(activity.renders) +
           " job=" + (job ? "1" : "0");
}

}  // namespace

ControlResult HandleControlLine(Lx9Device& device, std::string_view line, std::int64_t now,
                                const ServerActivity& activity) {
    const std::vector<std::string> w = Words(line);
    auto error = [](const std::string& why) { return ControlResult{"error: " + why, false}; };
    // A line that is empty or only blanks has no words.
    if (w.empty()) return error("empty line");
    const std::string& cmd = w[0];
    std::int64_t a = 0, b = 0;
    // Queries match the first word exactly; any words after them are ignored.
    if (cmd == "state?") return {device.StateJson(now), false};
    if (cmd == "idle?") return {IdleAnswer(device, activity, now), false};
    if (cmd == "device-id?") return {device.DeviceId().value_or(""), false};
    if (cmd == "help") return {kHelp, false};
    if (cmd == "quit") return {"ok", true};
    if (cmd == "fault") {
        Fault fault{};
        if (w.size() != 3 || !ParseFault(w[1], fault) || (w[2] != "on" && w[2] != "off"))
            return error("usage: fault never-ready|error|low-ink|silent|garbage|raw-reset|no-levels on|off");
        device.SetFault(fault, w[2] == "on", now);
        return {"ok", false};
    }
    if (cmd == "model") {
        const std::string name = RestAfterFirstWord(line);
        if (name.empty()) return error("usage: model NAME");
        device.SetModel(name);
        return {"ok", false};
    }
    if (cmd == "ink-set") {
        if (w.size() != 2 || (w[1] != "4" && w[1] != "8")) return error("usage: ink-set 4|8");
        device.SetInkSet(w[1] == "4" ? 4 : 8);
        return {"ok", false};
    }
    if (cmd == "busy") {
        if (w.size() != 2 || !ToInt(w[1], 0, kMaxBusyMs, a))
            return error("usage: busy MS (0 to " + std::to_string(kMaxBusyMs) + ")");
        device.BusyFor(a, now);
        return {"ok", false};
    }
    if (cmd == "ink") {
        // The index range follows the current ink count, so with 4 inks the valid indexes are 0 to
        // 3; with no inks the upper bound is -1 and every index is refused.
        const auto inks = static_cast<std::int64_t>(device.Inks().size());
        if (w.size() != 3 || !ToInt(w[1], 0, inks - 1, a) || !ToInt(w[2], 0, kMaxLevel, b))
            return error("usage: ink INDEX LEVEL (index 0 to " + std::to_string(inks - 1) + ", level 0 to 100)");
        device.SetInkLevel(static_cast<std::size_t>(a), static_cast<int>(b));
        return {"ok", false};
    }
    if (cmd == "maintenance") {
        if (w.size() != 2 || !ToInt(w[1], 0, kMaxLevel, a)) return error("usage: maintenance LEVEL (0 to 100)");
        device.SetMaintenance(static_cast<int>(a));
        return {"ok", false};
    }
    if (cmd == "sn-mode") {
        // Either spelling of "na" selects kSnModeNone; anything else must be a number from 0 to 9.
        if (w.size() == 2 && (w[1] == "na" || w[1] == "NA")) {
            device.SetSnMode(Lx9Device::kSnModeNone);
            return {"ok", false};
        }
        if (w.size() != 2 || !ToInt(w[1], 0, kMaxSnMode, a)) return error("usage: sn-mode N|na (N 0 to 9)");
        device.SetSnMode(static_cast<int>(a));
        return {"ok", false};
    }
    if (cmd == "silent-slot") {
        // One slot's settings query goes unanswered, all else is answered as usual.
        if (w.size() == 2 && w[1] == "off") {
            // Slot 0 means no slot is silent, which is why real slots start at 1.
            device.SetSilentSlot(0);
            return {"ok", false};
        }
        if (w.size() != 2 || !ToInt(w[1], 1, 10, a)) return error("usage: silent-slot N|off (slot 1 to 10)");
        device.SetSilentSlot(static_cast<int>(a));
        return {"ok", false};
    }
    if (cmd == "status-no-line-end") {
        // Status replies that end with their text line: no CR LF, no block.
        if ((w.size() != 2 && w.size() != 3) || !ToInt(w[1], 0, kMaxStatusCuts, a) ||
            (w.size() == 3 && !ToInt(w[2], 0, kMaxStatusCuts, b)))
            return error("usage: status-no-line-end COUNT [AFTER] (0 to " + std::to_string(kMaxStatusCuts) + ")");
        // AFTER is 0 when omitted, because b starts at 0.
        device.SetStatusWithoutLineEnd(static_cast<int>(a), static_cast<int>(b));
        return {"ok", false};
    }
    if (cmd == "speed") {
        double speed = 0;
        // The bounds come from kMinSpeed and kMaxSpeed; the usage text states them.
        if (w.size() != 2 || !ToNumber(w[1], kMinSpeed, kMaxSpeed, speed)) return error("usage: speed F (0.001 to 1000000)");
        device.SetSpeed(speed);
        return {"ok", false};
    }
    if (cmd == "restart-seconds") {
        double seconds = 0;
        // Restart time shares the busy limit, converted from milliseconds to seconds; the usage
        // text gives that bound as 604800.
        if (w.size() != 2 || !ToNumber(w[1], 0, static_cast<double>(kMaxBusyMs) / 1000.0, seconds))
            return error("usage: restart-seconds S (0 to 604800)");
        device.SetRestartSeconds(seconds);
        return {"ok", false};
    }
    if (cmd == "firmware") {
        if (w.size() != 2) return error("usage: firmware VERSION");
        // The version must be a single word and is stored without further checks.
        device.SetFirmware(w[1]);
        return {"ok", false};
    }
    return error("unknown command (try help)");
}

}  // namespace lx9
