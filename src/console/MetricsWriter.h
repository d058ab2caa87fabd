// The Prometheus text exposition format (version 0.0.4), as the textfile collectors of
// the common exporters read it: each family's HELP and TYPE lines, then its samples.
// Label values are text in the system code page, written as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trelwick {

using MetricLabels = std::vector<std::pair<std::string, std::string>>;

// A label value's escapes: backslash, double quote and line feed.
std::string MetricLabelValue(std::string_view utf8);
// A sample value: whole numbers without a fraction, others in the shortest form that
// reads back the same; NaN, +Inf and -Inf as the format spells them.
std::string MetricNumber(double value);

class MetricsWriter {
public:
    // Starts a family (a gauge unless told); its samples follow.
    void Family(const std::string& name, const std::string& help, const std::string& type = "gauge");
    void Sample(const MetricLabels& labels, double value);

    const std::string& Text() const { return text_; }

private:
    std::string text_;
    std::string family_;
};

}  // namespace trelwick
