// The spooler port command of the virtual printers: copies a raw document from standard
// input to the printer's raw port ("lx9sim forward HOST:PORT", or lx9forward).
#pragma once

#include <string>

namespace lx9 {

// A TCP port number, 0 to 65535, and nothing else.
bool ParsePort(const std::string& text, int& port);

// "HOST:PORT" with a port from 1 to 65535.
bool ParseForwardTarget(const std::string& text, std::string& host, int& port);

// Copies standard input to the port, then waits until the peer has read it all and closed
// its side. Returns the process exit code.
int ForwardStdin(const std::string& host, int port);

}  // namespace lx9
