// Sockets of the virtual printer (POSIX): raw print data (TCP), the network channel
// (SNMP over UDP), the link port (framed TCP) and the control port (text lines), all on
// 127.0.0.1, served by one poll loop on one thread.
#pragma once

#include "EventLog.h"
#include "Lx9Device.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace lx9 {

struct ServerPorts {
    int raw = 0, snmp = 0, link = 0, control = 0;  // 0: any free port
};

// What one printer takes from careless clients. Connections over a limit are accepted
// and closed at once (the client sees the connection end), and logged ("conn-refused",
// at most one line a second). The limits are lowered at Start so that they fit the
// process's file limit (RLIMIT_NOFILE) with room to spare.
struct ServerLimits {
    std::size_t maxLink = 64;
    std::size_t maxRaw = 8;
    std::size_t maxControl = 4;
    // A connection with nothing read or written for this long is closed; 0: never.
    std::int64_t idleTimeoutMs = 60000;
    // When accept fails for want of descriptors or memory, the listening sockets are
    // left alone this long (no busy loop on a pending connection).
    std::int64_t acceptPauseMs = 250;
    // A raw job larger than this is dropped (read to its end, then "job-dropped"). Of each
    // job the first rawJobMemoryBytes wait in memory, the rest in a file (spoolFolder;
    // TMPDIR when empty) until the job came whole.
    std::size_t maxRawJobBytes = std::size_t{1} << 30;
    std::size_t rawJobMemoryBytes = std::size_t{1} << 20;
    std::string spoolFolder;
    // Renders of PostScript documents (--render-dir): at most this many at once (the
    // others wait, up to maxWaitingRenders), each ended after renderTimeoutMs and
    // limited to renderMemoryBytes of address space.
    std::size_t maxRenders = 2;
    std::size_t maxWaitingRenders = 64;
    std::int64_t renderTimeoutMs = 60000;
    std::uint64_t renderMemoryBytes = std::uint64_t{1} << 30;
};

class SimServer {
public:
    SimServer(Lx9Device& device, EventLog& log, ServerPorts ports, std::string community, std::string renderDir,
              ServerLimits limits = {});
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    bool Start(std::string& error);
    ServerPorts Ports() const;  // actual ports once started
    ServerLimits Limits() const;  // as lowered to the file limit once started
    // One round of the loop: waits at most timeoutMs for something to do.
    void RunOnce(int timeoutMs);
    // Until stop is set or a control client sent "quit".
    void Run(const std::atomic<bool>& stop);
    bool QuitRequested() const;
    std::int64_t Now() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lx9
