#include "SimServer.h"

#include "ControlCommands.h"
#include "LinkProtocol.h"
#include "SnmpCodec.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <vector>

namespace lx9 {

namespace {

constexpr std::size_t kMaxRawJob = 64u * 1024u * 1024u;  // beyond this a job is dropped
constexpr std::size_t kMaxControlLine = 4096;
constexpr std::size_t kMaxOutput = 1024u * 1024u;        // unread answers before a client is dropped
constexpr int kReadsPerRound = 16;                       // recv calls per connection and poll round
constexpr rlim_t kReservedFds = 16;                      // standard streams, log, listeners, spare, renders

void SetNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

sockaddr_in Loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

int OpenSocket(int type, int port, int& boundPort, std::string& error) {
    const int fd = socket(AF_INET, type, 0);
    if (fd < 0) { error = std::strerror(errno); return -1; }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr = Loopback(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (type == SOCK_STREAM && listen(fd, 16) != 0)) {
        error = "port " + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    boundPort = ntohs(addr.sin_port);
    SetNonBlocking(fd);
    return fd;
}

bool FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

enum class ConnKind { Raw, Link, Control };
constexpr std::size_t kKinds = 3;

const char* KindText(ConnKind kind) {
    return kind == ConnKind::Raw ? "raw" : kind == ConnKind::Link ? "link" : "control";
}

struct Conn {
    int fd = -1;
    ConnKind kind = ConnKind::Raw;
    int id = 0;
    std::int64_t lastActive = 0;  // ms of the last byte read or written
    Bytes in;             // raw job so far, or an unfinished control line
    std::size_t rawTotal = 0;
    bool oversized = false;
    Bytes out;
    std::size_t outSent = 0;  // bytes of out already written
    link::FrameReader frames;
    std::optional<Bytes> pendingReply;
    bool closing = false;  // close once out is written
    bool dead = false;
};

// Connections turned away over a limit: the first is logged at once, the rest at most
// once a second, with their count.
struct Refusals {
    std::int64_t lastLogged = -1000000;
    std::size_t unlogged = 0;
    std::string why;
};

struct Render {
    pid_t pid = -1;
    int job = 0;
    std::string png;
};

}  // namespace

struct SimServer::Impl {
    Lx9Device& device;
    EventLog& log;
    ServerPorts requested;
    ServerPorts bound;
    std::string community;
    std::string renderDir;
    bool haveGhostscript = false;
    ServerLimits limits;
    int rawFd = -1, snmpFd = -1, linkFd = -1, controlFd = -1;
    int spareFd = -1;                     // given up to turn a client away when descriptors run out
    std::int64_t acceptPausedUntil = -1;  // listening sockets are not polled before this
    std::array<std::size_t, kKinds> openCount{};
    std::array<Refusals, kKinds> refusals{};
    std::vector<Conn> conns;
    std::vector<Render> renders;
    int nextConnId = 1;
    bool quit = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    Impl(Lx9Device& d, EventLog& l, ServerPorts p, std::string c, std::string r, ServerLimits lim)
        : device(d), log(l), requested(p), community(std::move(c)), renderDir(std::move(r)), limits(lim) {}

    ~Impl() {
        for (Conn& c : conns) close(c.fd);
        for (int fd : {rawFd, snmpFd, linkFd, controlFd, spareFd})
            if (fd >= 0) close(fd);
        for (Render& r : renders) {
            kill(r.pid, SIGTERM);
            waitpid(r.pid, nullptr, 0);
        }
    }

    std::int64_t Now() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }

    // Lowers the connection limits so that every connection they allow, plus what the
    // printer needs besides, fits the process's file limit.
    void FitLimitsToFileLimit() {
        rlimit fileLimit{};
        if (getrlimit(RLIMIT_NOFILE, &fileLimit) != 0 || fileLimit.rlim_cur == RLIM_INFINITY) return;
        const std::size_t room = fileLimit.rlim_cur > kReservedFds ? static_cast<std::size_t>(fileLimit.rlim_cur - kReservedFds) : 0;
        limits.maxControl = std::min<std::size_t>(limits.maxControl, std::max<std::size_t>(room / 8, 1));
        limits.maxRaw = std::min<std::size_t>(limits.maxRaw, std::max<std::size_t>(room / 4, 1));
        const std::size_t rest = room > limits.maxControl + limits.maxRaw ? room - limits.maxControl - limits.maxRaw : 0;
        limits.maxLink = std::min<std::size_t>(limits.maxLink, std::max<std::size_t>(rest, 1));
    }

    std::size_t Limit(ConnKind kind) const {
        return kind == ConnKind::Raw ? limits.maxRaw : kind == ConnKind::Link ? limits.maxLink : limits.maxControl;
    }

    void NoteRefusal(ConnKind kind, const char* why) {
        Refusals& r = refusals[static_cast<std::size_t>(kind)];
        ++r.unlogged;
        r.why = why;
        LogRefusals(kind, Now());
    }

    void LogRefusals(ConnKind kind, std::int64_t now) {
        Refusals& r = refusals[static_cast<std::size_t>(kind)];
        if (r.unlogged == 0 || now - r.lastLogged < 1000) return;
        log.Write("conn-refused", JsonObject().Add("kind", KindText(kind)).Add("count", r.unlogged).Add("why", r.why)
                                      .Add("open", openCount[static_cast<std::size_t>(kind)]));
        r.unlogged = 0;
        r.lastLogged = now;
    }

    void Accept(int listenFd, ConnKind kind) {
        // Bounded, so that a flood of connections cannot keep the loop from the others.
        for (int round = 0; round < 4 * kReadsPerRound; ++round) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;  // that client is gone
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                // Out of descriptors or memory: the pending connection would make every poll
                // return at once. Turn one client away with the spare descriptor, then leave
                // the listening sockets alone for a while.
                const int error = errno;
                if ((error == EMFILE || error == ENFILE) && spareFd >= 0) {
                    close(spareFd);
                    const int turnedAway = accept(listenFd, nullptr, nullptr);
                    if (turnedAway >= 0) close(turnedAway);
                    spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                }
                acceptPausedUntil = Now() + limits.acceptPauseMs;
                NoteRefusal(kind, std::strerror(error));
                return;
            }
            if (openCount[static_cast<std::size_t>(kind)] >= Limit(kind)) {
                close(fd);
                NoteRefusal(kind, "connection limit");
                continue;
            }
            Conn c;
            c.fd = fd;
            c.kind = kind;
            c.id = nextConnId++;
            c.lastActive = Now();
            const char* name = kind == ConnKind::Raw ? "raw-open" : kind == ConnKind::Link ? "link-open" : "control-open";
            log.Write(name, JsonObject().Add("conn", c.id));
            ++openCount[static_cast<std::size_t>(kind)];
            conns.push_back(std::move(c));
        }
    }

    void Send(Conn& c, const Bytes& bytes) {
        if (c.out.size() - c.outSent + bytes.size() > kMaxOutput) {
            log.Write("link-drop", JsonObject().Add("conn", c.id).Add("why", "client does not read"));
            c.dead = true;
            return;
        }
        if (c.outSent > 0 && c.outSent >= c.out.size() - c.outSent) {
            c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outSent));
            c.outSent = 0;
        }
        c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    }

    void FinishRaw(Conn& c) {
        const std::int64_t now = Now();
        if (c.oversized) {
            log.Write("malformed", JsonObject().Add("source", "raw").Add("conn", c.id).Add("reason", "job too large")
                                       .Add("bytes", c.rawTotal));
            return;
        }
        JsonObject fields;
        fields.Add("conn", c.id).Add("bytes", c.in.size());
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", Crc32(c.in));
        fields.Add("crc32", crc);
        fields.AddHex("hex", c.in, kLogRawHexBytes);
        log.Write("raw", fields);
        device.ApplyStream(c.in, now);
        c.in.clear();
    }

    // The raw-reset fault: the connection is cut as its bytes arrive (reset, not closed in
    // order), and what came is dropped, so the sender sees a failed transfer.
    void ResetRaw(Conn& c, std::size_t bytes) {
        const linger cut{1, 0};
        setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &cut, sizeof cut);
        log.Write("raw-reset", JsonObject().Add("conn", c.id).Add("bytes_dropped", bytes));
        c.in.clear();
        c.dead = true;
    }

    void ReadRaw(Conn& c) {
        std::uint8_t buf[65536];
        for (int round = 0; round < kReadsPerRound; ++round) {
            const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            if (n >= 0 && device.HasFault(Fault::RawReset)) {
                ResetRaw(c, c.rawTotal + static_cast<std::size_t>(n));
                return;
            }
            if (n > 0) {
                c.lastActive = Now();
                c.rawTotal += static_cast<std::size_t>(n);
                if (c.rawTotal > kMaxRawJob) {
                    c.oversized = true;
                    c.in.clear();
                    c.in.shrink_to_fit();
                } else {
                    c.in.insert(c.in.end(), buf, buf + n);
                }
                continue;
            }
            if (n == 0) {
                FinishRaw(c);
                c.dead = true;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                log.Write("raw-error", JsonObject().Add("conn", c.id).Add("error", std::strerror(errno)));
                c.dead = true;
            }
            return;
        }
    }

    void HandleFrame(Conn& c, const link::Frame& frame) {
        const std::int64_t now = Now();
        const bool silent = device.HasFault(Fault::Silent);
        switch (frame.opcode) {
            case link::kGetDeviceId: {
                const auto id = device.DeviceId();
                log.Write("link", JsonObject().Add("conn", c.id).Add("op", "device-id").Add("answered", id.has_value()));
                if (id) Send(c, link::EncodeFrame(link::kGetDeviceId | link::kAnswerFlag, frame.sequence, AsBytes(*id)));
                return;
            }
            case link::kGetStatus: {
                const auto status = device.StatusReply(now);
                log.Write("link", JsonObject().Add("conn", c.id).Add("op", "status").Add("answered", status.has_value()));
                if (status) Send(c, link::EncodeFrame(link::kGetStatus | link::kAnswerFlag, frame.sequence, *status));
                return;
            }
            case link::kSend:
                log.Write("link", JsonObject().Add("conn", c.id).Add("op", "send").AddHex("hex", frame.payload)
                                      .Add("bytes", frame.payload.size()));
                c.pendingReply = device.Query(frame.payload, now, "link");
                return;
            case link::kReceive: {
                log.Write("link", JsonObject().Add("conn", c.id).Add("op", "receive").Add("answered", !silent)
                                      .Add("bytes", c.pendingReply ? c.pendingReply->size() : 0));
                if (silent) return;
                const Bytes reply = c.pendingReply.value_or(Bytes{});
                c.pendingReply.reset();
                Send(c, link::EncodeFrame(link::kReceive | link::kAnswerFlag, frame.sequence, reply));
                return;
            }
            default:
                log.Write("link", JsonObject().Add("conn", c.id).Add("op", "unknown").Add("opcode", int{frame.opcode}));
                Send(c, link::EncodeFrame(link::kError, frame.sequence, AsBytes("unknown opcode")));
        }
    }

    void ReadLink(Conn& c) {
        std::uint8_t buf[65536];
        for (int round = 0; round < kReadsPerRound && !c.dead; ++round) {
            const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                c.lastActive = Now();
                c.frames.Feed(ByteView(buf, static_cast<std::size_t>(n)));
                while (auto frame = c.frames.Next()) HandleFrame(c, *frame);
                if (c.frames.Broken()) {
                    log.Write("malformed", JsonObject().Add("source", "link").Add("conn", c.id).Add("reason", "bad frame length"));
                    c.dead = true;
                    return;
                }
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                log.Write("link-close", JsonObject().Add("conn", c.id));
                c.dead = true;
            }
            return;
        }
    }

    void ReadControl(Conn& c) {
        std::uint8_t buf[4096];
        for (int round = 0; round < kReadsPerRound && !c.dead; ++round) {
            const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            if (n > 0) {
                c.lastActive = Now();
                c.in.insert(c.in.end(), buf, buf + n);
                auto lineStart = c.in.begin();
                for (;;) {
                    const auto nl = std::find(lineStart, c.in.end(), std::uint8_t{'\n'});
                    if (nl == c.in.end()) break;
                    std::string line(lineStart, nl);
                    lineStart = nl + 1;
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (line.empty()) continue;
                    const ControlResult result = HandleControlLine(device, line, Now(), Activity());
                    log.Write("control", JsonObject().Add("conn", c.id).Add("line", line)
                                             .Add("ok", result.answer.rfind("error", 0) != 0));
                    Send(c, ToBytes(result.answer + "\n"));
                    if (result.quit) quit = true;
                }
                c.in.erase(c.in.begin(), lineStart);
                if (c.in.size() > kMaxControlLine) {
                    log.Write("malformed", JsonObject().Add("source", "control").Add("reason", "line too long"));
                    c.dead = true;
                    return;
                }
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c.dead = true;
            return;
        }
    }

    // What is under way: open raw and link connections, connections and SNMP requests that
    // wait in the kernel to be taken, and renders still running.
    ServerActivity Activity() const {
        ServerActivity activity;
        for (const Conn& c : conns) {
            if (c.dead) continue;
            if (c.kind == ConnKind::Raw) ++activity.raw;
            if (c.kind == ConnKind::Link) ++activity.link;
        }
        pollfd waiting[3] = {{rawFd, POLLIN, 0}, {linkFd, POLLIN, 0}, {snmpFd, POLLIN, 0}};
        if (poll(waiting, 3, 0) > 0) {
            if (waiting[0].revents & POLLIN) ++activity.raw;
            if (waiting[1].revents & POLLIN) ++activity.link;
            if (waiting[2].revents & POLLIN) ++activity.requests;
        }
        activity.renders = renders.size();
        return activity;
    }

    void Flush(Conn& c) {
        while (c.outSent < c.out.size()) {
            const ssize_t n = send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
            if (n > 0) {
                c.outSent += static_cast<std::size_t>(n);
                c.lastActive = Now();
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            c.dead = true;
            return;
        }
        c.out.clear();
        c.outSent = 0;
    }

    // Closes connections that read and wrote nothing for the idle time-out.
    void CloseIdle(std::int64_t now) {
        if (limits.idleTimeoutMs <= 0) return;
        for (Conn& c : conns) {
            if (c.dead || now - c.lastActive < limits.idleTimeoutMs) continue;
            JsonObject fields;
            fields.Add("conn", c.id).Add("kind", KindText(c.kind)).Add("idle_ms", now - c.lastActive);
            if (c.kind == ConnKind::Raw) fields.Add("bytes_dropped", c.rawTotal);
            log.Write("idle-close", fields);
            c.dead = true;
        }
    }

    void ReadSnmp() {
        std::uint8_t buf[65536];
        for (int round = 0; round < 4 * kReadsPerRound; ++round) {
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            const ssize_t n = recvfrom(snmpFd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n < 0) return;
            const ByteView packet(buf, static_cast<std::size_t>(n));
            const TunnelRequest request = DecodeTunnelRequest(packet);
            JsonObject fields;
            fields.Add("from_port", int{ntohs(from.sin_port)}).Add("bytes", packet.size());
            if (!request.ok) {
                log.Write("snmp", fields.Add("ok", false).Add("error", request.error).AddHex("hex", packet));
                continue;
            }
            if (request.community != community) {
                log.Write("snmp", fields.Add("ok", false).Add("error", "wrong community").Add("community", request.community));
                continue;
            }
            log.Write("snmp", fields.Add("ok", true).AddHex("command", request.command));
            const auto reply = device.Query(request.command, Now(), "snmp");
            if (!reply) continue;
            const Bytes datagram = device.HasFault(Fault::Garbage) ? *reply : EncodeTunnelResponse(request, *reply);
            sendto(snmpFd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
            log.Write("snmp-reply", JsonObject().Add("bytes", datagram.size()));
        }
    }

    void RenderPostScript(ByteView document, int job) {
        if (renderDir.empty()) return;
        mkdir(renderDir.c_str(), 0755);
        const std::string base = renderDir + "/job-" + std::to_string(job);
        {
            std::ofstream out(base + ".ps", std::ios::binary);
            out.write(reinterpret_cast<const char*>(document.data()), static_cast<std::streamsize>(document.size()));
            if (!out) {
                log.Write("render", JsonObject().Add("job", job).Add("ok", false).Add("why", "cannot write " + base + ".ps"));
                return;
            }
        }
        if (!haveGhostscript) {
            log.Write("render", JsonObject().Add("job", job).Add("ok", false).Add("ps", base + ".ps").Add("why", "no gs"));
            return;
        }
        const std::string png = base + ".png";
        const pid_t pid = fork();
        if (pid == 0) {
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            const std::string output = "-sOutputFile=" + png;
            const std::string input = base + ".ps";
            execlp("gs", "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r50", "-dFirstPage=1",
                   "-dLastPage=1", output.c_str(), input.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (pid < 0) {
            log.Write("render", JsonObject().Add("job", job).Add("ok", false).Add("why", "fork failed"));
            return;
        }
        renders.push_back({pid, job, png});
    }

    void ReapRenders() {
        for (auto it = renders.begin(); it != renders.end();) {
            int status = 0;
            const pid_t done = waitpid(it->pid, &status, WNOHANG);
            if (done == 0) { ++it; continue; }
            const bool ok = done == it->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && access(it->png.c_str(), R_OK) == 0;
            log.Write("render", JsonObject().Add("job", it->job).Add("ok", ok).Add("png", it->png));
            it = renders.erase(it);
        }
    }

    void RunOnce(int timeoutMs) {
        std::vector<pollfd> fds;
        const bool accepting = Now() >= acceptPausedUntil;
        // A paused listening socket is left out (fd -1: poll ignores it).
        for (int fd : {rawFd, snmpFd, linkFd, controlFd})
            fds.push_back({fd == snmpFd || accepting ? fd : -1, POLLIN, 0});
        for (const Conn& c : conns) {
            short events = POLLIN;
            if (c.outSent < c.out.size()) events = static_cast<short>(events | POLLOUT);
            fds.push_back({c.fd, events, 0});
        }
        int wait = renders.empty() ? timeoutMs : std::min(timeoutMs, 50);
        if (!accepting) wait = std::min<int>(wait, static_cast<int>(std::max<std::int64_t>(acceptPausedUntil - Now(), 1)));
        const int ready = poll(fds.data(), fds.size(), wait);
        if (ready > 0) {
            if (fds[0].revents & POLLIN) Accept(rawFd, ConnKind::Raw);
            if (fds[1].revents & POLLIN) ReadSnmp();
            if (fds[2].revents & POLLIN) Accept(linkFd, ConnKind::Link);
            if (fds[3].revents & POLLIN) Accept(controlFd, ConnKind::Control);
            // New connections were appended after fds was built; look only at the old ones.
            const std::size_t known = fds.size() - 4;
            for (std::size_t i = 0; i < known; ++i) {
                Conn& c = conns[i];
                const short revents = fds[i + 4].revents;
                if (revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (c.kind == ConnKind::Raw) ReadRaw(c);
                    else if (c.kind == ConnKind::Link) ReadLink(c);
                    else ReadControl(c);
                }
            }
        }
        for (Conn& c : conns)
            if (!c.dead && c.outSent < c.out.size()) Flush(c);
        const std::int64_t now = Now();
        CloseIdle(now);
        for (auto it = conns.begin(); it != conns.end();) {
            if (it->dead) {
                close(it->fd);
                --openCount[static_cast<std::size_t>(it->kind)];
                it = conns.erase(it);
            } else {
                ++it;
            }
        }
        for (ConnKind kind : {ConnKind::Raw, ConnKind::Link, ConnKind::Control}) LogRefusals(kind, now);
        ReapRenders();
        device.Advance(now);
    }
};

SimServer::SimServer(Lx9Device& device, EventLog& log, ServerPorts ports, std::string community, std::string renderDir,
                     ServerLimits limits)
    : impl_(std::make_unique<Impl>(device, log, ports, std::move(community), std::move(renderDir), limits)) {
    impl_->log.SetClock([impl = impl_.get()] { return impl->Now(); });
    impl_->device.onPostScript = [impl = impl_.get()](ByteView document, int job) { impl->RenderPostScript(document, job); };
}

SimServer::~SimServer() {
    impl_->device.onPostScript = nullptr;
}

bool SimServer::Start(std::string& error) {
    Impl& s = *impl_;
    std::signal(SIGPIPE, SIG_IGN);
    s.rawFd = OpenSocket(SOCK_STREAM, s.requested.raw, s.bound.raw, error);
    if (s.rawFd < 0) return false;
    s.snmpFd = OpenSocket(SOCK_DGRAM, s.requested.snmp, s.bound.snmp, error);
    if (s.snmpFd < 0) return false;
    s.linkFd = OpenSocket(SOCK_STREAM, s.requested.link, s.bound.link, error);
    if (s.linkFd < 0) return false;
    s.controlFd = OpenSocket(SOCK_STREAM, s.requested.control, s.bound.control, error);
    if (s.controlFd < 0) return false;
    s.haveGhostscript = !s.renderDir.empty() && FindOnPath("gs");
    s.FitLimitsToFileLimit();
    s.spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    s.log.Write("listening", JsonObject()
                                 .Add("raw_port", s.bound.raw)
                                 .Add("snmp_port", s.bound.snmp)
                                 .Add("link_port", s.bound.link)
                                 .Add("control_port", s.bound.control)
                                 .Add("model", s.device.Model())
                                 .Add("firmware", s.device.Firmware())
                                 .Add("ink_set", s.device.InkSet())
                                 .Add("render", s.haveGhostscript)
                                 .Add("max_link", s.limits.maxLink)
                                 .Add("max_raw", s.limits.maxRaw)
                                 .Add("max_control", s.limits.maxControl)
                                 .Add("idle_timeout_ms", s.limits.idleTimeoutMs));
    return true;
}

ServerPorts SimServer::Ports() const { return impl_->bound; }
ServerLimits SimServer::Limits() const { return impl_->limits; }
void SimServer::RunOnce(int timeoutMs) { impl_->RunOnce(timeoutMs); }
bool SimServer::QuitRequested() const { return impl_->quit; }
std::int64_t SimServer::Now() const { return impl_->Now(); }

void SimServer::Run(const std::atomic<bool>& stop) {
    while (!stop.load() && !impl_->quit) impl_->RunOnce(100);
    // Let answers already queued (such as the "ok" to quit) reach their clients.
    for (int i = 0; i < 10; ++i) {
        bool pending = false;
        for (const Conn& c : impl_->conns) pending = pending || c.outSent < c.out.size();
        if (!pending) break;
        impl_->RunOnce(20);
    }
    impl_->log.Write("stop");
}

}  // namespace lx9
