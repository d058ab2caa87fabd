/*
 * Writes Prometheus text. Family writes the HELP and TYPE lines and remembers the family name.
 * Each following Sample writes that name, the labels in braces when there are any, and the value.
 * A Sample before any Family is reported and dropped.
 */
#include "console/MetricsWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/MultiByte.h"
#include "base/Report.h"

namespace trelwick {

std::string MetricLabelValue(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::string MetricNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // Whole numbers below 1e15 are printed with %.0f, so 1000000 comes out as "1000000". A %g
    // search would stop at "1e+06", because that already reads back equal.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // The fewest digits that read back as the same number.
    char text[40];
    // Tries precisions 1 to 17 and keeps the first that reads back equal. For 0.1, "%.1g" gives
    // "0.1" and the loop stops at once. Seventeen digits always round-trip a double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

void MetricsWriter::Family(const std::string& name, const std::string& help, const std::string& type) {
    family_ = name;
    // HELP text escapes backslash and line feed.
    std::string escaped;
    for (char c : help) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    // Name and type are written as given; only the help text is escaped.
    text_ += "# HELP " + name + " " + escaped + "\n# TYPE " + name + " " + type + "\n";
}

void MetricsWriter::Sample(const MetricLabels& labels, double value) {
    if (TRELWICK_REPORT_IF(family_.empty())) return;
    text_ += family_;
    if (!labels.empty()) {
        text_ += "{";
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i > 0) text_ += ",";
            // Label names are written unescaped. Values are converted to UTF-8 and then escaped.
            text_ += labels[i].first + "=\"" + MetricLabelValue(ToUtf8(labels[i].second)) + "\"";
        }
        text_ += "}";
    }
    text_ += " " + MetricNumber(value) + "\n";
}

}  // namespace trelwick
