// A small writer of one JSON document, indented two blanks a level. Strings are text in
// the system code page; they are written as UTF-8 with JSON's escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trelwick {

// The JSON form of UTF-8 text, quotes included: quote, backslash and control characters
// escaped.
std::string JsonString(std::string_view utf8);

class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    // The name of the next member of the object being written.
    JsonWriter& Key(std::string_view name);
    JsonWriter& String(std::string_view text);
    JsonWriter& Number(std::int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // The document, with a line end after it once every object and array is closed.
    std::string Text() const { return levels_.empty() ? text_ + "\n" : text_; }

private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);

    struct Level {
        bool object;
        bool empty = true;
    };
    std::string text_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};

}  // namespace trelwick
