// The spooler port command of the virtual printers: sends a raw document from standard
// input to the printer's raw port ("lx9sim forward HOST:PORT", or lx9forward), framed so
// that the printer can tell a whole document from a cut one (RawJobFraming.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace lx9 {

// A TCP port number, 0 to 65535, and nothing else.
bool ParsePort(const std::string& text, int& port);

// "HOST:PORT" with a port from 1 to 65535.
bool ParseForwardTarget(const std::string& text, std::string& host, int& port);

struct ForwardTimeouts {
    int sendMs = 60000;     // connecting, and each send while the printer does not read
    int answerMs = 120000;  // from the document's end to the printer's answer
};

// Where the document comes from, as read(2): bytes read, 0 at its end, -1 and errno.
using ReadDocument = std::function<ssize_t(std::uint8_t* buffer, std::size_t size)>;

// Sends the document and waits for the printer's answer. 0 only when the printer took
// the whole document; 1 when it did not come whole (the input failed, the connection
// broke, no answer came in time) or the printer dropped it; 2 for a bad address. A
// message on standard error says why.
int ForwardDocument(const ReadDocument& input, const std::string& host, int port, const ForwardTimeouts& timeouts = {});
int ForwardStdin(const std::string& host, int port);

}  // namespace lx9
