/*
 * Builds JSON text for the event log. JsonQuote escapes one string into a quoted JSON string.
 * JsonObject collects "key":value members in body_ in the order they are added, with no braces, so
 * that Write can place them after its own "t" and "event" members on the same line. Text adds the
 * braces when an object stands alone. EventLog::Write joins these into one line per event and
 * writes it out.
 */
#include "EventLog.h"

#include <cmath>
#include <cstdio>

namespace lx9 {

std::string JsonQuote(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    // Bytes are not guaranteed UTF-8: escape everything outside ASCII.
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out += '"';
    return out;
}

void JsonObject::Key(std::string_view key) {
    // A comma goes in only when body_ already holds a member, so the first key starts the body
    // with no separator.
    if (!body_.empty()) body_ += ',';
    body_ += JsonQuote(key);
    body_ += ':';
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view value) {
    Key(key);
    body_ += JsonQuote(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::int64_t value) {
    Key(key);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, double value) {
    Key(key);
    // JSON has no NaN or infinity, so a non-finite value is written as null.
    if (!std::isfinite(value)) {
        body_ += "null";
    } else {
        char buf[32];
        // Three decimals: 1.23456 becomes 1.235 and 2.0 becomes 2.000.
        std::snprintf(buf, sizeof buf, "%.3f", value);
        body_ += buf;
    }
    return *this;
}

JsonObject& JsonObject::Add(std::string_view key, bool value) {
    Key(key);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::AddHex(std::string_view key, ByteView bytes, std::size_t maxBytes) {
    // For example, 300 bytes with a limit of 256 give 512 hex digits under key, followed by
    // "key_bytes":300.
    const bool cut = bytes.size() > maxBytes;
    Key(key);
    body_ += '"';
    body_ += ToHex(cut ? bytes.first(maxBytes) : bytes);
    body_ += '"';
    if (cut) {
        Key(std::string(key) + "_bytes");
        body_ += std::to_string(bytes.size());
    }
    return *this;
}

JsonObject& JsonObject::AddRaw(std::string_view key, std::string_view json) {
    Key(key);
    body_ += json;
    return *this;
}

void EventLog::Write(std::string_view event, const JsonObject& fields) {
    if (out_ == nullptr) return;
    // "t" is 0 when no clock was set.
    std::string line = "{\"t\":" + std::to_string(now_ ? now_() : 0) + ",\"event\":" + JsonQuote(event);
    if (!fields.Body().empty()) line += "," + fields.Body();
    line += "}\n";
    *out_ << line;
    // The line is flushed at once, so a reader of the output sees each event without waiting for a
    // buffer to fill.
    out_->flush();
}

}  // namespace lx9
