// Splits one raw print job (everything that arrived on one connection of the raw port)
// into the items the printer acts on: remote-mode framing and commands, the two guarded
// escape commands, firmware downloads and PostScript documents. Never throws; whatever it
// cannot read becomes an Unknown or Malformed item and parsing goes on or stops safely.
#pragma once

#include "Bytes.h"
#include "FirmwareImage.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lx9 {

struct StreamItem {
    enum class Kind {
        Reset,          // ESC @ outside remote mode
        EnterRemote,    // ESC @ ESC ( R 08 00 00 "REMOTE1" (the ESC @ is part of it)
        ExitRemote,     // 1B 00 00 00
        Command,        // two letters, LE16 length, parameters (inside remote mode)
        EndOfJob,       // CR LF FF (the ESC @ after it is a Reset)
        EscBar,         // 1B 7C 01 06 00 guard(5) value
        Firmware,       // 1B 7D 01 05 00 guard(5), then the firmware file
        PostScript,     // a PostScript document, to the end of the stream
        Filler,         // runs of 0x11, NUL or stray line ends (the firmware preamble)
        Unknown,        // bytes outside remote mode that mean nothing here
        Malformed,      // a broken or truncated sequence; note says why
    };
    Kind kind = Kind::Unknown;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string name;        // command letters
    Bytes params;            // command parameters; EscBar: the value byte
    bool guardOk = false;    // EscBar and Firmware
    FirmwareImage firmware;  // Firmware
    std::string note;        // Malformed: the reason
};

const char* KindName(StreamItem::Kind kind);

// Reads a raw job in pieces of any size, as they come. Each item goes to onItem once it
// is complete (a later piece cannot change it) and none is kept. A PostScript document
// runs to the end of the job: its bytes go to onDocument as they come, and its item at
// Finish. What waits between pieces is at most one unfinished item (a command with its
// parameters, a header); firmware data is checked as it passes. The items are the same
// however the job is cut into pieces.
class StreamParser {
public:
    using ItemHandler = std::function<void(const StreamItem&)>;
    using DocumentHandler = std::function<void(ByteView)>;
    explicit StreamParser(ItemHandler onItem, DocumentHandler onDocument = {});
    ~StreamParser();
    StreamParser(const StreamParser&) = delete;
    StreamParser& operator=(const StreamParser&) = delete;

    void Feed(ByteView piece);
    // The job ended: what is still open is read as cut short. Returns the item count.
    std::size_t Finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Hands each item to onItem as soon as it is complete and keeps none of them, so the
// memory used does not grow with the number of items; returns how many there were.
std::size_t ForEachStreamItem(ByteView bytes, const std::function<void(const StreamItem&)>& onItem);

// The first maxItems items, and how many the stream holds in all.
struct ParsedStream {
    std::vector<StreamItem> items;
    std::size_t total = 0;
};
ParsedStream ParseStream(ByteView bytes, std::size_t maxItems);

// Every item (tests and small inputs; a long stream of short items makes a long list).
std::vector<StreamItem> ParseStream(ByteView bytes);

// Parses a single two-letter command (as sent over a channel): name and parameters.
// False when the bytes are not exactly one well-formed command.
bool ParseSingleCommand(ByteView bytes, std::string& name, Bytes& params);

}  // namespace lx9
