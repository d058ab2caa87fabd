/*
 * Builds a single JSON document as one growing string. Containers are opened and closed through
 * Open and Close, and every value first passes through BeforeValue, which writes the comma, line
 * break and indentation. Keys do the same for themselves and then set afterKey_, so that the value
 * that follows stays on the key's line. levels_ holds one entry per open container, recording
 * whether it is an object and whether it has members yet. A call out of order is reported through
 * TRELWICK_REPORT_IF; Close and Key then write nothing.
 */
#include "console/JsonWriter.h"

#include <cstdio>

#include "base/MultiByte.h"
#include "base/Report.h"

namespace trelwick {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonWriter::BeforeValue() {
    // The value of a member follows its key on the same line after ": ", so no comma or
    // indentation is written here.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) {
        // A second top-level value is reported, but its text is still appended by the caller.
        TRELWICK_REPORT_IF(!text_.empty());  // one document only
        return;
    }
    Level& level = levels_.back();
    TRELWICK_REPORT_IF(level.object);  // a member needs its key first
    if (!level.empty) text_ += ",";
    level.empty = false;
    // Indentation is two blanks per open level; directly inside one array the value starts at
    // column 2.
    text_ += "\n" + std::string(2 * levels_.size(), ' ');
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    text_ += bracket;
    levels_.push_back({bracket == '{'});
}

void JsonWriter::Close(char bracket) {
    // An empty stack, or closing an object with ']' (or an array with '}'), is reported, and
    // nothing is written.
    if (TRELWICK_REPORT_IF(levels_.empty() || levels_.back().object != (bracket == '}'))) return;
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    // An empty container closes right after its opening bracket as "{}" or "[]". A filled one
    // closes on its own line at its parent's indentation, so the outermost closes at column 0.
    if (!empty) text_ += "\n" + std::string(2 * levels_.size(), ' ');
    text_ += bracket;
}

JsonWriter& JsonWriter::BeginObject() {
    Open('{');
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    Close('}');
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Open('[');
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    if (TRELWICK_REPORT_IF(levels_.empty() || !levels_.back().object || afterKey_)) return *this;
    Level& level = levels_.back();
    if (!level.empty) text_ += ",";
    level.empty = false;
    // The key is escaped like any string and takes the same comma and indentation rules as a value
    // in an array.
    text_ += "\n" + std::string(2 * levels_.size(), ' ') + JsonString(ToUtf8(name)) + ": ";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    BeforeValue();
    text_ += JsonString(ToUtf8(text));
    return *this;
}

JsonWriter& JsonWriter::Number(std::int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
    return *this;
}

}  // namespace trelwick
