/*
 * Parses the text of QLAPI.ini. ForEachKey walks it line by line, tracks the current bracketed
 * section and hands each key=value pair of the wanted section to a callback. FindPort runs it on
 * [Ports] and uses ParseEndpoint to turn a port's value into a PortEndpoint. ReadOptions runs it
 * on [Options] to override the two time-outs. Section and key names compare without regard to
 * case, and malformed lines or values are skipped rather than reported.
 */
#include "PortConfig.h"

#include <cctype>
#include <charconv>
#include <sstream>
#include <vector>

namespace qlapi {

namespace {

// Strips leading and trailing white space, including the '\r' of CRLF line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// ASCII case-insensitive comparison through tolower of each byte; the lengths must match first.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Accepts only a whole decimal number from 1 to 65535. Words such as '80x', '0', '-5' or an empty
// one fail and leave port unchanged.
bool ToPort(const std::string& text, int& port) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 1 || value > 65535) return false;
    port = value;
    return true;
}

// Calls visit(key, value) for each key line of the section.
template <typename Visit>
void ForEachKey(std::string_view text, std::string_view section, Visit visit) {
    bool inSection = false;
    std::size_t pos = 0;
    // Uses <= so the last line is read even without a trailing newline; a text ending in '\n'
    // gives one extra empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        // Blank lines and ';' or '#' comments are skipped both inside and outside a section.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A '[' line without ']' ends the current section rather than opening one.
            inSection = close != std::string_view::npos && SameText(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        // Port names end in ':' themselves, so the key ends at the first '='.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        visit(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
}

}  // namespace

bool ParseEndpoint(std::string_view value, PortEndpoint& endpoint) {
    std::istringstream in{std::string(value)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() == 4 && SameText(words[0], "network")) {
        endpoint.network = true;
        endpoint.host = words[1];
        return ToPort(words[2], endpoint.snmpPort) && ToPort(words[3], endpoint.linkPort);
    }
    if (words.size() == 3 && SameText(words[0], "local")) {
        endpoint.network = false;
        endpoint.host = words[1];
        endpoint.snmpPort = 0;
        return ToPort(words[2], endpoint.linkPort);
    }
    return false;
}

std::optional<PortEndpoint> FindPort(std::string_view iniText, std::string_view portName) {
    std::optional<PortEndpoint> found;
    ForEachKey(iniText, "Ports", [&](std::string_view key, std::string_view value) {
        // The first matching key with a valid value wins and later duplicates are ignored. If the
        // first match does not parse, a later one can still count.
        if (found || !SameText(key, portName)) return;
        PortEndpoint endpoint;
        if (ParseEndpoint(value, endpoint)) found = endpoint;
    });
    return found;
}

QlConfig ReadOptions(std::string_view iniText) {
    QlConfig config;
    ForEachKey(iniText, "Options", [&](std::string_view key, std::string_view value) {
        int number = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // Values must be whole numbers from 1 to 600000 ms; anything else keeps the default of
        // 2000 or 3000. Unknown keys are ignored.
        if (ec != std::errc() || ptr != value.data() + value.size() || number < 1 || number > 600000) return;
        if (SameText(key, "ConnectTimeoutMs")) config.connectTimeoutMs = number;
        if (SameText(key, "AnswerTimeoutMs")) config.answerTimeoutMs = number;
    });
    return config;
}

}  // namespace qlapi
