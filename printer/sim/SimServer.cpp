/*
 * Runs the simulator's single-threaded poll loop on loopback, over a raw-job port, an SNMP
 * datagram port, a framed link port and a line-based control port. Impl owns the listening sockets
 * and every Conn. RunOnce polls them, accepts and reads, flushes queued output, closes dead or
 * idle connections, reaps renderers and advances the device. A raw job is decoded, kept whole in a
 * JobSpool and only then fed to the device. PostScript documents that the device writes through
 * DocumentWriter get numbered names in the render folder and are rendered by a bounded pool of gs
 * processes. Start must succeed before RunOnce or Run.
 */
#include "SimServer.h"

#include "ControlCommands.h"
#include "JobSpool.h"
#include "LinkProtocol.h"
#include "RawJobFraming.h"
#include "SnmpCodec.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <deque>
#include <vector>

namespace lx9 {

namespace {

// Limits the unfinished tail of control input; beyond it the connection is dropped.
constexpr std::size_t kMaxControlLine = 4096;
constexpr std::size_t kMaxOutput = 1024u * 1024u;        // unread answers before a client is dropped
// Also bounds accepts and SNMP datagrams, at four times this, per round.
constexpr int kReadsPerRound = 16;                       // recv calls per connection and poll round
// Subtracted from the file limit before the connection limits are derived from it.
constexpr rlim_t kReservedFds = 16;                      // standard streams, log, listeners, spare, files being written

// The flags are read first, so O_NONBLOCK is added without clearing the others; failures are
// ignored.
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

// Returns the descriptor, or -1 with error set. Port 0 lets the kernel choose, and boundPort
// receives the port actually bound, read back with getsockname.
int OpenSocket(int type, int port, int& boundPort, std::string& error) {
    // Not inherited by the renderers: a render left running must not keep the ports.
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) { error = std::strerror(errno); return -1; }
    const int one = 1;
    // SO_REUSEADDR lets a restarted simulator bind the same port while old connections linger in
    // TIME_WAIT.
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

// The program's path on PATH; empty when it is not there.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    std::string dirs = path;
    std::size_t start = 0;
    // The <= test lets a trailing colon yield one more, empty entry, which is searched as the
    // current directory; e.g. "/bin:" tries "/bin" and then ".".
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// Sets the socket to be reset when it is closed: the client sees that the printer did
// not take its job.
void ResetOnClose(int fd) {
    // Linger on with a zero timeout makes close send RST instead of an orderly FIN.
    const linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

// Loops over short writes: EINTR retries, and any other failure or a zero-length write returns
// false.
bool WriteAll(int fd, ByteView bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// The number N of a render file "job-N.ps" or "job-N.png"; 0 for any other name.
std::uint64_t RenderFileNumber(const char* name) {
    if (std::strncmp(name, "job-", 4) != 0) return 0;
    std::uint64_t number = 0;
    const char* p = name + 4;
    // Reading stops once number reaches 2^50, so it cannot overflow; a longer run of digits then
    // fails the '.' test and gives 0, as does "job-.ps".
    for (; *p >= '0' && *p <= '9' && number < (std::uint64_t{1} << 50); ++p) number = number * 10 + static_cast<std::uint64_t>(*p - '0');
    return *p == '.' ? number : 0;
}

enum class ConnKind { Raw, Link, Control };
constexpr std::size_t kKinds = 3;

const char* KindText(ConnKind kind) {
    return kind == ConnKind::Raw ? "raw" : kind == ConnKind::Link ? "link" : "control";
}

// One accepted connection of any kind; only the fields for its kind are used.
struct Conn {
    int fd = -1;
    ConnKind kind = ConnKind::Raw;
    int id = 0;
    std::int64_t lastActive = 0;  // ms of the last byte read or written
    Bytes in;             // an unfinished control line
    // Raw: the job as it arrives, kept until it came whole.
    RawJobDecoder decoder;
    std::unique_ptr<JobSpool> spool;
    // Counts every job byte the decoder yielded, including bytes no longer kept.
    std::size_t rawTotal = 0;
    bool oversized = false;
    std::string spoolError;  // the job could not be kept
    bool finished = false;   // the job came whole and was taken or dropped
    bool readDone = false;   // the client closed its side: nothing more to read
    // Makes the final close send a reset (see ResetOnClose).
    bool resetOnClose = false;
    Bytes out;
    std::size_t outSent = 0;  // bytes of out already written
    link::FrameReader frames;
    // Link: the device's answer to the last send, handed out by the next receive.
    std::optional<Bytes> pendingReply;
    bool closing = false;  // close once out is written
    // Set when the connection is to be closed and erased at the end of the current RunOnce.
    bool dead = false;
};

// Connections turned away over a limit: the first is logged at once, the rest at most
// once a second, with their count.
struct Refusals {
    // Far in the past, so the first refusal is logged at once.
    std::int64_t lastLogged = -1000000;
    std::size_t unlogged = 0;
    std::string why;
};

// A kept PostScript document to render: the printer's job number and the file's name
// without its extension.
struct RenderRequest {
    int job = 0;
    std::string base;
};

struct Render {
    pid_t pid = -1;  // also its process group
    RenderRequest request;
    // The Now() value, in ms, after which ReapRenders kills the render's group.
    std::int64_t deadline = 0;
};

}  // namespace

// Holds all server state; SimServer's methods forward to it.
struct SimServer::Impl {
    Lx9Device& device;
    EventLog& log;
    ServerPorts requested;
    ServerPorts bound;
    std::string community;
    std::string renderDir;
    std::string ghostscript;  // its path; empty when there is none
    ServerLimits limits;
    int rawFd = -1, snmpFd = -1, linkFd = -1, controlFd = -1;
    int spareFd = -1;                     // given up to turn a client away when descriptors run out
    std::int64_t acceptPausedUntil = -1;  // listening sockets are not polled before this
    std::array<std::size_t, kKinds> openCount{};
    std::array<Refusals, kKinds> refusals{};
    std::vector<Conn> conns;
    std::vector<Render> renders;
    std::deque<RenderRequest> waitingRenders;
    std::uint64_t nextRenderNumber = 0;  // 0: not read from the folder yet
    int nextConnId = 1;
    bool quit = false;
    // Reference point of Now(); every ms timestamp in Conn, Render and the pause is relative to
    // it.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    Impl(Lx9Device& d, EventLog& l, ServerPorts p, std::string c, std::string r, ServerLimits lim)
        : device(d), log(l), requested(p), community(std::move(c)), renderDir(std::move(r)), limits(lim) {}

    // Each renderer's whole process group is killed and the leader reaped, so no child outlives
    // the server.
    ~Impl() {
        for (Conn& c : conns) close(c.fd);
        for (int fd : {rawFd, snmpFd, linkFd, controlFd, spareFd})
            if (fd >= 0) close(fd);
        for (Render& r : renders) {
            kill(-r.pid, SIGKILL);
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
        // An unreadable or unlimited file limit leaves the configured limits as they are.
        if (getrlimit(RLIMIT_NOFILE, &fileLimit) != 0 || fileLimit.rlim_cur == RLIM_INFINITY) return;
        const std::size_t room = fileLimit.rlim_cur > kReservedFds ? static_cast<std::size_t>(fileLimit.rlim_cur - kReservedFds) : 0;
        // Each limit is at least 1; e.g. a file limit of 1024 gives room 1008, so control is at
        // most 126, raw at most 252, and link at most 1008 - 126 - 2*252 = 378.
        limits.maxControl = std::min<std::size_t>(limits.maxControl, std::max<std::size_t>(room / 8, 1));
        limits.maxRaw = std::min<std::size_t>(limits.maxRaw, std::max<std::size_t>(room / 4, 1));
        // A raw connection may hold a second descriptor: the file its job waits in.
        const std::size_t taken = limits.maxControl + 2 * limits.maxRaw;
        const std::size_t rest = room > taken ? room - taken : 0;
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
        // At most one line per kind each second; count covers every refusal since the previous
        // line.
        if (r.unlogged == 0 || now - r.lastLogged < 1000) return;
        log.Write("conn-refused", JsonObject().Add("kind", KindText(kind)).Add("count", r.unlogged).Add("why", r.why)
                                      .Add("open", openCount[static_cast<std::size_t>(kind)]));
        r.unlogged = 0;
        r.lastLogged = now;
    }

    void Accept(int listenFd, ConnKind kind) {
        // Bounded, so that a flood of connections cannot keep the loop from the others.
        for (int round = 0; round < 4 * kReadsPerRound; ++round) {
            // Accepted sockets are non-blocking and close-on-exec from the start, so renderers
            // never inherit them.
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;  // that client is gone
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                // Out of descriptors or memory: the pending connection would make every poll
                // return at once. Turn one client away with the spare descriptor, then leave
                // the listening sockets alone for a while.
                const int error = errno;
                // Closing the spare frees one descriptor, so the pending client is accepted and
                // closed rather than left in the queue; the spare is then reopened.
                if ((error == EMFILE || error == ENFILE) && spareFd >= 0) {
                    close(spareFd);
                    const int turnedAway = accept(listenFd, nullptr, nullptr);
                    if (turnedAway >= 0) close(turnedAway);
                    spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                }
                // Other failures, such as lack of memory, also pause accepting, without the spare
                // being used.
                acceptPausedUntil = Now() + limits.acceptPauseMs;
                NoteRefusal(kind, std::strerror(error));
                return;
            }
            // Over the limit, the connection is accepted and closed at once, so the client sees it
            // end rather than hang in the queue.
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
            // Appended at the end: RunOnce relies on new connections coming after those it polled.
            conns.push_back(std::move(c));
        }
    }

    void Send(Conn& c, const Bytes& bytes) {
        // Counts only the unsent bytes plus the new ones; past kMaxOutput the connection is marked
        // dead and nothing is queued.
        if (c.out.size() - c.outSent + bytes.size() > kMaxOutput) {
            log.Write("link-drop", JsonObject().Add("conn", c.id).Add("why", "client does not read"));
            c.dead = true;
            return;
        }
        // Compacts once the sent prefix is at least as long as the unsent rest, so an erase moves
        // no more than it frees; e.g. out 100 and outSent 60 drop 60 bytes and keep 40.
        if (c.outSent > 0 && c.outSent >= c.out.size() - c.outSent) {
            c.out.erase(c.out.begin(), c.out.begin() + static_cast<std::ptrdiff_t>(c.outSent));
            c.outSent = 0;
        }
        c.out.insert(c.out.end(), bytes.begin(), bytes.end());
    }

    // The job's bytes as the decoder takes them off: kept until the job came whole, or
    // only counted once it is too large or could not be kept.
    void KeepJobBytes(Conn& c, ByteView bytes) {
        // Counted before the checks, so job-dropped reports the full size even after keeping
        // stopped.
        c.rawTotal += bytes.size();
        if (c.oversized || !c.spoolError.empty()) return;
        // Crossing the limit frees what was kept; from then on bytes are only counted.
        if (c.rawTotal > limits.maxRawJobBytes) {
            c.oversized = true;
            c.spool.reset();
            return;
        }
        // The spool is made on the first job bytes, with the memory size and folder from limits.
        if (!c.spool) c.spool = std::make_unique<JobSpool>(limits.rawJobMemoryBytes, limits.spoolFolder);
        // On failure spoolError holds the reason and the spool is released; the job is then
        // dropped when it completes.
        if (!c.spool->Append(bytes, c.spoolError)) c.spool.reset();
    }

    // A framed job gets its answer line; a plain one sees the connection end (reset when
    // the job was not taken).
    void EndRawJob(Conn& c, bool taken, const std::string& why) {
        c.finished = true;
        // A framed client gets "ok BYTES" or "dropped WHY", and the connection closes once that
        // line is sent; a plain client has no answer channel, so only the way the connection ends
        // tells it.
        if (c.decoder.GetForm() == RawJobDecoder::Form::Framed) {
            const std::string answer = taken ? std::string(kAnswerTaken) + " " + std::to_string(c.rawTotal)
                                             : std::string(kAnswerDropped) + " " + why;
            Send(c, ToBytes(answer + "\n"));
            c.closing = true;
        } else {
            c.resetOnClose = !taken;
            c.dead = true;
        }
    }

    void FinishRaw(Conn& c) {
        const std::int64_t now = Now();
        const bool framed = c.decoder.GetForm() == RawJobDecoder::Form::Framed;
        // A job that outgrew the limit or could not be kept is logged and refused without reaching
        // the device.
        if (c.oversized || !c.spoolError.empty()) {
            const std::string why = c.oversized ? "job too large" : c.spoolError;
            log.Write("job-dropped", JsonObject().Add("conn", c.id).Add("why", why).Add("bytes", c.rawTotal)
                                         .Add("limit", limits.maxRawJobBytes).Add("framed", framed));
            EndRawJob(c, false, why);
            return;
        }
        // An empty job never made a spool; one is made here so that the logging below sees size 0.
        if (!c.spool) c.spool = std::make_unique<JobSpool>(limits.rawJobMemoryBytes, limits.spoolFolder);
        const JobSpool& spool = *c.spool;
        JsonObject fields;
        fields.Add("conn", c.id).Add("bytes", spool.Size());
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08x", spool.Crc32());
        fields.Add("crc32", crc);
        // Logs at most kLogRawHexBytes of the head in hex; hex_bytes gives the full size when the
        // hex is cut.
        const ByteView shown = spool.Head().first(std::min(spool.Head().size(), kLogRawHexBytes));
        fields.AddHex("hex", shown, kLogRawHexBytes);
        if (spool.Size() > shown.size()) fields.Add("hex_bytes", spool.Size());
        if (framed) fields.Add("framed", true);
        log.Write("raw", fields);
        // The device sees the job only now that it is whole: between BeginJob and EndJob, fed from
        // the spool in pieces.
        device.BeginJob(now);
        std::string why;
        const bool read = spool.ReadBack([this](ByteView piece) { device.FeedJob(piece); }, why);
        device.EndJob();
        // A read-back failure is logged, but the job still counts as taken.
        if (!read) log.Write("raw-error", JsonObject().Add("conn", c.id).Add("error", why));
        c.spool.reset();
        EndRawJob(c, true, {});
    }

    // The job did not come whole: nothing of it is applied.
    void DiscardRaw(Conn& c, const std::string& why) {
        // resetOnClose is left to the caller: it is set for a bad frame length, and not when the
        // sender closed early.
        log.Write("job-discarded", JsonObject().Add("conn", c.id).Add("why", why).Add("bytes", c.rawTotal)
                                       .Add("framed", c.decoder.GetForm() == RawJobDecoder::Form::Framed));
        c.spool.reset();
        c.finished = true;
        c.dead = true;
    }

    // The raw-reset fault: the connection is cut as its bytes arrive (reset, not closed in
    // order), and what came is dropped, so the sender sees a failed transfer.
    void ResetRaw(Conn& c, std::size_t bytes) {
        log.Write("raw-reset", JsonObject().Add("conn", c.id).Add("bytes_dropped", bytes));
        c.resetOnClose = true;
        c.dead = true;
    }

    void ReadRaw(Conn& c) {
        std::uint8_t buf[65536];
        const auto keep = [this, &c](ByteView bytes) { KeepJobBytes(c, bytes); };
        for (int round = 0; round < kReadsPerRound && !c.dead; ++round) {
            const ssize_t n = recv(c.fd, buf, sizeof buf, 0);
            // The fault check comes before n is examined, so an end of stream (n == 0) resets too,
            // while recv errors do not.
            if (n >= 0 && device.HasFault(Fault::RawReset)) {
                ResetRaw(c, c.rawTotal + static_cast<std::size_t>(n));
                return;
            }
            if (n > 0) {
                c.lastActive = Now();
                // After a finished job, bytes are still read, to drain them, but never decoded.
                if (c.finished) continue;  // after a framed job's end: not read
                const auto status = c.decoder.Feed(ByteView(buf, static_cast<std::size_t>(n)), keep);
                // FinishRaw sets finished, so later reads skip Feed and the job is not finished
                // twice.
                if (status == RawJobDecoder::Status::Complete) FinishRaw(c);
                if (status == RawJobDecoder::Status::Broken) {
                    // A bad length resets the connection, so the sender sees a failed transfer
                    // rather than an orderly close.
                    c.resetOnClose = true;
                    DiscardRaw(c, "bad frame length");
                }
                continue;
            }
            if (n == 0) {
                c.readDone = true;
                // The client closed after its job ended; if output is still queued, the closing
                // flag ends the connection after the flush.
                if (c.finished) {
                    if (c.outSent >= c.out.size()) c.dead = true;
                } else if (c.decoder.Close(keep) == RawJobDecoder::Status::Complete) {
                    FinishRaw(c);
                } else {
                    DiscardRaw(c, "the connection ended before the end of the document");
                }
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                if (c.finished) c.dead = true;
                else DiscardRaw(c, std::strerror(errno));
            }
            // Any non-positive recv ends the round; EAGAIN just means the socket is drained.
            return;
        }
    }

    // Answers one link frame; each answer echoes the request's sequence and sets the answer flag
    // on its opcode.
    void HandleFrame(Conn& c, const link::Frame& frame) {
        const std::int64_t now = Now();
        const bool silent = device.HasFault(Fault::Silent);
        switch (frame.opcode) {
            case link::kGetDeviceId: {
                // No frame is sent when the device gives no id; the client gets nothing back.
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
                // Send only stores the device's reply for the next receive; a second send replaces
                // a reply that was not yet received.
                c.pendingReply = device.Query(frame.payload, now, "link");
                return;
            case link::kReceive: {
                log.Write("link", JsonObject().Add("conn", c.id).Add("op", "receive").Add("answered", !silent)
                                      .Add("bytes", c.pendingReply ? c.pendingReply->size() : 0));
                // Under the silent fault the pending reply is kept for a later receive.
                if (silent) return;
                // A receive with nothing pending returns an empty payload.
                const Bytes reply = c.pendingReply.value_or(Bytes{});
                c.pendingReply.reset();
                Send(c, link::EncodeFrame(link::kReceive | link::kAnswerFlag, frame.sequence, reply));
                return;
            }
            default:
                log.Write("link", JsonObject().Add("conn", c.id).Add("op", "unknown").Add("opcode", int{frame.opcode}));
                // Unknown opcodes get a kError frame with the same sequence.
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
                // Lines are cut from the buffer; lineStart marks the first byte not yet handled,
                // and the unfinished tail stays for the next read.
                auto lineStart = c.in.begin();
                for (;;) {
                    const auto nl = std::find(lineStart, c.in.end(), std::uint8_t{'\n'});
                    if (nl == c.in.end()) break;
                    std::string line(lineStart, nl);
                    lineStart = nl + 1;
                    // Both LF and CR LF endings are accepted; blank lines get no answer.
                    if (!line.empty() && line.back() == '\r') line.pop_back();
                    if (line.empty()) continue;
                    const ControlResult result = HandleControlLine(device, line, Now(), Activity());
                    log.Write("control", JsonObject().Add("conn", c.id).Add("line", line)
                                             .Add("ok", result.answer.rfind("error", 0) != 0));
                    Send(c, ToBytes(result.answer + "\n"));
                    // quit only sets a flag; Run stops after this round and then lets queued
                    // answers go out.
                    if (result.quit) quit = true;
                }
                c.in.erase(c.in.begin(), lineStart);
                // Checked after the lines are cut, so only the unfinished tail counts against
                // kMaxControlLine.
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
        // A zero-timeout poll on the listeners adds at most one for each; e.g. ten queued raw
        // connections count as one.
        pollfd waiting[3] = {{rawFd, POLLIN, 0}, {linkFd, POLLIN, 0}, {snmpFd, POLLIN, 0}};
        if (poll(waiting, 3, 0) > 0) {
            if (waiting[0].revents & POLLIN) ++activity.raw;
            if (waiting[1].revents & POLLIN) ++activity.link;
            if (waiting[2].revents & POLLIN) ++activity.requests;
        }
        activity.renders = renders.size();
        return activity;
    }

    // Sends as much as the socket takes; MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE,
    // and a full drain empties the buffer.
    void Flush(Conn& c) {
        while (c.outSent < c.out.size()) {
            const ssize_t n = send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
            if (n > 0) {
                c.outSent += static_cast<std::size_t>(n);
                c.lastActive = Now();
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
            // A zero-length send or a hard error marks the connection dead.
            c.dead = true;
            return;
        }
        c.out.clear();
        c.outSent = 0;
    }

    // Closes connections that read and wrote nothing for the idle time-out.
    void CloseIdle(std::int64_t now) {
        // A non-positive time-out turns idle closing off.
        if (limits.idleTimeoutMs <= 0) return;
        for (Conn& c : conns) {
            // lastActive moves on accept and on every byte read or sent, so a slow but steady
            // client stays open.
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
            // Any receive error, EAGAIN included, ends this round.
            if (n < 0) return;
            const ByteView packet(buf, static_cast<std::size_t>(n));
            const TunnelRequest request = DecodeTunnelRequest(packet);
            JsonObject fields;
            fields.Add("from_port", int{ntohs(from.sin_port)}).Add("bytes", packet.size());
            if (!request.ok) {
                log.Write("snmp", fields.Add("ok", false).Add("error", request.error).AddHex("hex", packet));
                continue;
            }
            // A wrong community is logged and gets no reply, as does a request the device does not
            // answer.
            if (request.community != community) {
                log.Write("snmp", fields.Add("ok", false).Add("error", "wrong community").Add("community", request.community));
                continue;
            }
            log.Write("snmp", fields.Add("ok", true).AddHex("command", request.command));
            const auto reply = device.Query(request.command, Now(), "snmp");
            if (!reply) continue;
            // Under the garbage fault, the device's reply bytes are sent bare, without the tunnel
            // encoding.
            const Bytes datagram = device.HasFault(Fault::Garbage) ? *reply : EncodeTunnelResponse(request, *reply);
            // The reply goes back to the address the request came from.
            sendto(snmpFd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
            log.Write("snmp-reply", JsonObject().Add("bytes", datagram.size()));
        }
    }

    // ---- PostScript documents kept in the render folder (job-N.ps, job-N.png).

    // Takes a document while the device reads it: written to a hidden file, which gets
    // its number once the document is whole.
    struct DocumentWriter final : DocumentSink {
        // Per document: Begin, any number of Write calls, then End with the job number; a failure
        // at any step is remembered in failed and reported at End.
        explicit DocumentWriter(Impl& server) : s(server) {}
        void Begin() override {
            if (s.renderDir.empty()) return;
            // A failing mkdir, e.g. for a folder that exists, is ignored; mkostemp then shows
            // whether the folder can be used.
            mkdir(s.renderDir.c_str(), 0755);
            temporary = s.renderDir + "/.job-XXXXXX";
            // mkostemp replaces the XXXXXX in place, so temporary ends up holding the real name.
            fd = mkostemp(temporary.data(), O_CLOEXEC);
            failed = fd < 0;
            if (fd >= 0) fchmod(fd, 0644);  // readable as the printer's other files
        }
        void Write(ByteView bytes) override {
            if (fd >= 0 && !failed) failed = !WriteAll(fd, bytes);
        }
        void End(int job) override {
            if (s.renderDir.empty()) return;
            if (fd >= 0 && close(fd) != 0) failed = true;
            fd = -1;
            std::string base;
            if (!failed) failed = !s.TakeRenderNumber(temporary, base);
            // Also runs on success: after a hard link the final name keeps the data, and after a
            // rename the temporary name is already gone.
            unlink(temporary.c_str());
            if (failed) {
                s.log.Write("render", JsonObject().Add("job", job).Add("ok", false).Add("why", "cannot write " + temporary));
                return;
            }
            // Only a complete document with its final name is queued for rendering.
            s.QueueRender({job, base});
        }
        Impl& s;
        std::string temporary;
        int fd = -1;
        bool failed = false;
    };
    // The SimServer constructor installs it as the device's document sink.
    DocumentWriter writer{*this};

    // Gives the written file the next free name job-N.ps: N is above every number in the
    // folder, and taken only if no other printer took it meanwhile (a hard link fails on
    // an existing name), so no render of an earlier run or another printer is replaced.
    bool TakeRenderNumber(const std::string& temporary, std::string& base) {
        // The folder is scanned once, on the first document; e.g. job-3.ps and job-7.png give 8.
        if (nextRenderNumber == 0) {
            nextRenderNumber = 1;
            if (DIR* dir = opendir(renderDir.c_str())) {
                while (const dirent* entry = readdir(dir))
                    nextRenderNumber = std::max(nextRenderNumber, RenderFileNumber(entry->d_name) + 1);
                closedir(dir);
            }
        }
        // Each attempt uses up a number, so a name taken meanwhile moves on to the next one.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            base = renderDir + "/job-" + std::to_string(nextRenderNumber++);
            const std::string ps = base + ".ps";
            if (::link(temporary.c_str(), ps.c_str()) == 0) {
                unlink((base + ".png").c_str());  // no page of another document under its name
                return true;
            }
            if (errno == EEXIST) continue;
            // A file system without hard links: the name is checked first instead.
            if (access(ps.c_str(), F_OK) == 0 || errno != ENOENT) continue;
            if (rename(temporary.c_str(), ps.c_str()) == 0) {
                unlink((base + ".png").c_str());
                return true;
            }
            // Any other failure gives up without trying further numbers.
            return false;
        }
        return false;
    }

    void QueueRender(const RenderRequest& request) {
        if (ghostscript.empty()) {
            log.Write("render", JsonObject().Add("job", request.job).Add("ok", false).Add("ps", request.base + ".ps").Add("why", "no gs"));
            return;
        }
        // The queue is bounded; a document over the bound is logged and not rendered, but its .ps
        // stays.
        if (waitingRenders.size() >= limits.maxWaitingRenders) {
            log.Write("render", JsonObject().Add("job", request.job).Add("ok", false).Add("ps", request.base + ".ps")
                                    .Add("why", "too many renders waiting"));
            return;
        }
        waitingRenders.push_back(request);
        StartRenders();
    }

    void StartRenders() {
        // Starts waiting renders in arrival order until maxRenders are running.
        while (renders.size() < limits.maxRenders && !waitingRenders.empty()) {
            const RenderRequest request = waitingRenders.front();
            waitingRenders.pop_front();
            StartRender(request);
        }
    }

    // One renderer: in a process group of its own, without the printer's descriptors,
    // with bounded memory and processor time, and ended with the printer.
    void StartRender(const RenderRequest& request) {
        const std::string output = "-sOutputFile=" + request.base + ".png";
        const std::string input = request.base + ".ps";
        const char* const argv[] = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r50", "-dFirstPage=1",
                                    "-dLastPage=1", output.c_str(), input.c_str(), nullptr};
        // Built before fork, so the child only calls setrlimit and exec.
        const rlimit memory{static_cast<rlim_t>(limits.renderMemoryBytes), static_cast<rlim_t>(limits.renderMemoryBytes)};
        // CPU time is the whole seconds of the time-out plus one; e.g. 2500 ms gives a soft limit
        // of 3 s and a hard limit of 4 s.
        const rlim_t cpuSeconds = static_cast<rlim_t>(limits.renderTimeoutMs / 1000 + 1);
        const rlimit cpu{cpuSeconds, cpuSeconds + 1};
        // Taken before fork, so the child can tell whether the printer exited before
        // PR_SET_PDEATHSIG took effect.
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls from here on.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The parent is already gone: exit rather than run unwatched.
            if (getppid() != parent) _exit(127);
            // The standard streams go to /dev/null, so no gs output reaches the printer's log.
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
#ifdef SYS_close_range
            // close_range closes every inherited descriptor from 3 up where it exists; otherwise,
            // or if it fails, a loop closes descriptors up to 65535.
            if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
#endif
                for (int fd = 3; fd < 65536; ++fd) close(fd);
            setrlimit(RLIMIT_AS, &memory);
            setrlimit(RLIMIT_CPU, &cpu);
            // argv[0] is "gs" while the path found on PATH is executed; -dSAFER and a single page
            // at 50 dpi keep the work small.
            execv(ghostscript.c_str(), const_cast<char* const*>(argv));
            // An exec failure reaches ReapRenders as "exit 127".
            _exit(127);
        }
        if (pid < 0) {
            log.Write("render", JsonObject().Add("job", request.job).Add("ok", false).Add("why", "fork failed"));
            return;
        }
        // The parent sets the group too, so kill(-pid) works even if it runs before the child's
        // own setpgid.
        setpgid(pid, pid);
        renders.push_back({pid, request, Now() + limits.renderTimeoutMs});
    }

    void ReapRenders(std::int64_t now) {
        bool ended = false;
        for (auto it = renders.begin(); it != renders.end();) {
            int status = 0;
            // WNOHANG: 0 means the render is still running.
            pid_t done = waitpid(it->pid, &status, WNOHANG);
            std::string why;
            if (done == 0) {
                if (now < it->deadline) { ++it; continue; }
                // Past the deadline the whole group is killed and the leader reaped, so its slot
                // frees at once.
                kill(-it->pid, SIGKILL);
                done = waitpid(it->pid, &status, 0);
                why = "time limit";
            }
            const std::string png = it->request.base + ".png";
            // Success needs exit status 0 and a readable PNG; a render killed for its time limit
            // never counts as ok.
            const bool ok = why.empty() && done == it->pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && access(png.c_str(), R_OK) == 0;
            // Reason order: the killing signal (e.g. from the CPU limit), then a non-zero exit,
            // otherwise exit 0 without a page.
            if (!ok && why.empty())
                why = done == it->pid && WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                      : done == it->pid && WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                                             : "no page";
            JsonObject fields;
            fields.Add("job", it->request.job).Add("ok", ok).Add("png", png);
            if (!ok) fields.Add("why", why);
            log.Write("render", fields);
            // Whatever the renderer left running in its group ends with it.
            kill(-it->pid, SIGKILL);
            it = renders.erase(it);
            ended = true;
        }
        // Freed slots start waiting renders in the same round.
        if (ended) StartRenders();
    }

    void RunOnce(int timeoutMs) {
        std::vector<pollfd> fds;
        const bool accepting = Now() >= acceptPausedUntil;
        // A paused listening socket is left out (fd -1: poll ignores it).
        for (int fd : {rawFd, snmpFd, linkFd, controlFd})
            fds.push_back({fd == snmpFd || accepting ? fd : -1, POLLIN, 0});
        for (const Conn& c : conns) {
            // Once the client has closed its sending side, only output is waited for.
            short events = c.readDone ? 0 : POLLIN;
            if (c.outSent < c.out.size()) events = static_cast<short>(events | POLLOUT);
            fds.push_back({c.fd, events, 0});
        }
        // While renders run, poll wakes at least every 50 ms so that deadlines and exits are
        // checked.
        int wait = renders.empty() ? timeoutMs : std::min(timeoutMs, 50);
        // While accepting is paused, poll wakes when the pause ends, waiting at least 1 ms.
        if (!accepting) wait = std::min<int>(wait, static_cast<int>(std::max<std::int64_t>(acceptPausedUntil - Now(), 1)));
        const int ready = poll(fds.data(), fds.size(), wait);
        if (ready > 0) {
            // fds[0..3] follow the listener order above; connections start at index 4.
            if (fds[0].revents & POLLIN) Accept(rawFd, ConnKind::Raw);
            if (fds[1].revents & POLLIN) ReadSnmp();
            if (fds[2].revents & POLLIN) Accept(linkFd, ConnKind::Link);
            if (fds[3].revents & POLLIN) Accept(controlFd, ConnKind::Control);
            // New connections were appended after fds was built; look only at the old ones.
            const std::size_t known = fds.size() - 4;
            for (std::size_t i = 0; i < known; ++i) {
                Conn& c = conns[i];
                const short revents = fds[i + 4].revents;
                // POLLHUP and POLLERR also go to the reader, whose recv then sees the end or the
                // error.
                if (revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (c.kind == ConnKind::Raw) ReadRaw(c);
                    else if (c.kind == ConnKind::Link) ReadLink(c);
                    else ReadControl(c);
                }
            }
        }
        for (Conn& c : conns) {
            if (!c.dead && c.outSent < c.out.size()) Flush(c);
            // An answer sent whole ends the connection.
            if (c.closing && !c.dead && c.outSent >= c.out.size()) c.dead = true;
        }
        const std::int64_t now = Now();
        // Idle closing and removal run every round, also when poll timed out.
        CloseIdle(now);
        for (auto it = conns.begin(); it != conns.end();) {
            if (it->dead) {
                // Each dead connection is reset or closed and then erased; openCount drops, so
                // Accept can take another.
                if (it->resetOnClose) ResetOnClose(it->fd);
                close(it->fd);
                --openCount[static_cast<std::size_t>(it->kind)];
                it = conns.erase(it);
            } else {
                ++it;
            }
        }
        // Refusals held back by the once-a-second rule are logged here once their second has
        // passed.
        for (ConnKind kind : {ConnKind::Raw, ConnKind::Link, ConnKind::Control}) LogRefusals(kind, now);
        ReapRenders(now);
        // The device is advanced on the same clock as the server.
        device.Advance(now);
    }
};

SimServer::SimServer(Lx9Device& device, EventLog& log, ServerPorts ports, std::string community, std::string renderDir,
                     ServerLimits limits)
    : impl_(std::make_unique<Impl>(device, log, ports, std::move(community), std::move(renderDir), limits)) {
    // Log timestamps use the server's clock.
    impl_->log.SetClock([impl = impl_.get()] { return impl->Now(); });
    // Documents from the device go to the writer; the destructor clears this pointer before Impl
    // is freed.
    impl_->device.documents = &impl_->writer;
}

SimServer::~SimServer() {
    impl_->device.documents = nullptr;
}

bool SimServer::Start(std::string& error) {
    Impl& s = *impl_;
    // Writing to a closed socket must not end the process; WriteAll uses write, which has no
    // MSG_NOSIGNAL flag.
    std::signal(SIGPIPE, SIG_IGN);
    // Sockets opened before a failure stay open until the server is destroyed.
    s.rawFd = OpenSocket(SOCK_STREAM, s.requested.raw, s.bound.raw, error);
    if (s.rawFd < 0) return false;
    s.snmpFd = OpenSocket(SOCK_DGRAM, s.requested.snmp, s.bound.snmp, error);
    if (s.snmpFd < 0) return false;
    s.linkFd = OpenSocket(SOCK_STREAM, s.requested.link, s.bound.link, error);
    if (s.linkFd < 0) return false;
    s.controlFd = OpenSocket(SOCK_STREAM, s.requested.control, s.bound.control, error);
    if (s.controlFd < 0) return false;
    // gs is looked up once, and only when a render folder is set; an empty path means documents
    // are kept but not rendered.
    if (!s.renderDir.empty()) s.ghostscript = FindOnPath("gs");
    // Runs before the listening event, so the limits logged there are the ones in force.
    s.FitLimitsToFileLimit();
    // The spare descriptor is opened last, for Accept to give up when descriptors run out.
    s.spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    s.log.Write("listening", JsonObject()
                                 .Add("raw_port", s.bound.raw)
                                 .Add("snmp_port", s.bound.snmp)
                                 .Add("link_port", s.bound.link)
                                 .Add("control_port", s.bound.control)
                                 .Add("model", s.device.Model())
                                 .Add("firmware", s.device.Firmware())
                                 .Add("ink_set", s.device.InkSet())
                                 .Add("render", !s.ghostscript.empty())
                                 .Add("max_link", s.limits.maxLink)
                                 .Add("max_raw", s.limits.maxRaw)
                                 .Add("max_control", s.limits.maxControl)
                                 .Add("idle_timeout_ms", s.limits.idleTimeoutMs)
                                 .Add("max_job_bytes", s.limits.maxRawJobBytes));
    return true;
}

ServerPorts SimServer::Ports() const { return impl_->bound; }
ServerLimits SimServer::Limits() const { return impl_->limits; }
void SimServer::RunOnce(int timeoutMs) { impl_->RunOnce(timeoutMs); }
bool SimServer::QuitRequested() const { return impl_->quit; }
std::int64_t SimServer::Now() const { return impl_->Now(); }

// Polls in rounds of 100 ms until stop is set or a control command asks to quit.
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
