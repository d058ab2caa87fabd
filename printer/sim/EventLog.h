// JSON-lines event log of the virtual printer: one object per line, flushed at once,
// so a test reading the file sees every event as soon as it happened.
#pragma once

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace lx9 {

std::string JsonQuote(std::string_view text);

// Hex fields of the log hold at most this many bytes (twice as many hex digits), so no
// input can make a log line long; a raw document keeps more, so that tests can compare
// whole documents byte for byte.
inline constexpr std::size_t kLogHexBytes = 256;
inline constexpr std::size_t kLogRawHexBytes = 4096;

// Builds the members of one JSON object in insertion order.
class JsonObject {
public:
    JsonObject& Add(std::string_view key, std::string_view value);
    JsonObject& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
    JsonObject& Add(std::string_view key, const std::string& value) { return Add(key, std::string_view(value)); }
    JsonObject& Add(std::string_view key, std::int64_t value);
    JsonObject& Add(std::string_view key, int value) { return Add(key, static_cast<std::int64_t>(value)); }
    JsonObject& Add(std::string_view key, unsigned value) { return Add(key, static_cast<std::int64_t>(value)); }
    JsonObject& Add(std::string_view key, std::size_t value) { return Add(key, static_cast<std::int64_t>(value)); }
    JsonObject& Add(std::string_view key, double value);
    JsonObject& Add(std::string_view key, bool value);
    // "key":"<hex of the first maxBytes bytes>"; when that cut the bytes short, it is
    // followed by "<key>_bytes":<total byte count>.
    JsonObject& AddHex(std::string_view key, ByteView bytes, std::size_t maxBytes = kLogHexBytes);
    // value must already be valid JSON (an array or object built elsewhere).
    JsonObject& AddRaw(std::string_view key, std::string_view json);
    std::string Text() const { return "{" + body_ + "}"; }
    const std::string& Body() const { return body_; }

private:
    void Key(std::string_view key);
    std::string body_;
};

class EventLog {
public:
    EventLog() = default;
    explicit EventLog(std::ostream* out) : out_(out) {}
    void SetOutput(std::ostream* out) { out_ = out; }
    void SetClock(std::function<std::int64_t()> now) { now_ = std::move(now); }
    // Writes {"t":ms,"event":name, ...fields}.
    void Write(std::string_view event, const JsonObject& fields = {});

private:
    std::ostream* out_ = nullptr;
    std::function<std::int64_t()> now_;
};

}  // namespace lx9
