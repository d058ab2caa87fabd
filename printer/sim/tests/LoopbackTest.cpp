// The sockets of a running printer on 127.0.0.1, with free ports and short timeouts.
#include "Forward.h"
#include "LinkProtocol.h"
#include "SimServer.h"
#include "SnmpCodec.h"
#include "TestStreams.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

namespace lx9 {
namespace {

using namespace test;

sockaddr_in LoopbackAddress(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

int Connect(int type, int port) {
    const int fd = socket(AF_INET, type, 0);
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr = LoopbackAddress(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceOptions options;
        options.speed = 1000;
        device_ = std::make_unique<Lx9Device>(options, &log_);
        StartServer();
    }
    void StartServer() {
        stop_ = false;
        server_ = std::make_unique<SimServer>(*device_, log_, ServerPorts{}, "qorvex", "", Limits());
        std::string error;
        ASSERT_TRUE(server_->Start(error)) << error;
        ports_ = server_->Ports();
        thread_ = std::thread([this] { server_->Run(stop_); });
    }
    void TearDown() override { StopServer(); }
    virtual ServerLimits Limits() const { return {}; }
    // After this the log may be read.
    void StopServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    // One link request and, unless none is expected, its answer frame.
    std::optional<link::Frame> LinkAsk(int fd, std::uint8_t opcode, const Bytes& payload, std::uint32_t sequence) {
        const Bytes frame = link::EncodeFrame(opcode, sequence, payload);
        if (send(fd, frame.data(), frame.size(), 0) != static_cast<ssize_t>(frame.size())) return std::nullopt;
        if (opcode == link::kSend) return link::Frame{};
        link::FrameReader reader;
        std::uint8_t buf[4096];
        for (;;) {
            if (auto answer = reader.Next()) return answer;
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            reader.Feed(ByteView(buf, static_cast<std::size_t>(n)));
        }
    }

    std::string Control(const std::string& line) {
        const int fd = Connect(SOCK_STREAM, ports_.control);
        const std::string text = line + "\n";
        send(fd, text.data(), text.size(), 0);
        std::string answer;
        char c = 0;
        while (recv(fd, &c, 1, 0) == 1 && c != '\n') answer.push_back(c);
        close(fd);
        return answer;
    }

    std::ostringstream sink_;
    EventLog log_{&sink_};
    std::unique_ptr<Lx9Device> device_;
    std::unique_ptr<SimServer> server_;
    ServerPorts ports_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(Loopback, SnmpExchange) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in to = LoopbackAddress(ports_.snmp);
    const Bytes packet = EncodeTunnelRequest("qorvex", Hex("564902000100"));
    sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    std::uint8_t buf[1500];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    close(fd);
    ASSERT_GT(n, 0);
    Bytes value;
    ASSERT_TRUE(DecodeTunnelResponse(ByteView(buf, static_cast<std::size_t>(n)), value));
    EXPECT_EQ(std::string(value.begin(), value.end()), "@BDC PS\r\nVI:00I01000;");
}

TEST_F(Loopback, LinkDeviceIdStatusAndCommand) {
    const int fd = Connect(SOCK_STREAM, ports_.link);
    ASSERT_GE(fd, 0);
    const auto id = LinkAsk(fd, link::kGetDeviceId, {}, 1);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->sequence, 1u);
    EXPECT_NE(std::string(id->payload.begin(), id->payload.end()).find("DES:ZELKA Calder LX9;"), std::string::npos);
    const auto status = LinkAsk(fd, link::kGetStatus, {}, 2);
    ASSERT_TRUE(status);
    EXPECT_EQ(std::string(status->payload.begin(), status->payload.begin() + 10), "@BDC ST2\r\n");
    ASSERT_TRUE(LinkAsk(fd, link::kSend, Hex("534E02000101"), 3));
    const auto reply = LinkAsk(fd, link::kReceive, {}, 4);
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::string(reply->payload.begin(), reply->payload.end()), "@BDC PS\r\nSN:010;");
    const auto nothing = LinkAsk(fd, link::kReceive, {}, 5);
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->payload.empty());
    close(fd);
}

TEST_F(Loopback, RawJobThenNamesOverTheLink) {
    const int raw = Connect(SOCK_STREAM, ports_.raw);
    const Bytes stream = Cat({kEnter, RegistrationCommand(0, "Proof", 5), Hex("53560000"), kExit});
    ASSERT_EQ(send(raw, stream.data(), stream.size(), 0), static_cast<ssize_t>(stream.size()));
    shutdown(raw, SHUT_WR);
    char c = 0;
    EXPECT_EQ(recv(raw, &c, 1, 0), 0);  // the printer closes once it took the job
    close(raw);
    const int fd = Connect(SOCK_STREAM, ports_.link);
    ASSERT_TRUE(LinkAsk(fd, link::kSend, Hex("45580700010000001D0100"), 1));
    const auto reply = LinkAsk(fd, link::kReceive, {}, 2);
    close(fd);
    ASSERT_TRUE(reply);
    const std::string text(reply->payload.begin(), reply->payload.end());
    EXPECT_EQ(text.substr(0, 9 + 11 + 4), "@BDC PS\r\nEX:0000001D0100");
}

TEST_F(Loopback, SilentFaultFromTheControlPort) {
    EXPECT_EQ(Control("fault silent on"), "ok");
    const int fd = Connect(SOCK_STREAM, ports_.link);
    timeval shortWait{0, 300000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
    EXPECT_FALSE(LinkAsk(fd, link::kGetStatus, {}, 1));
    close(fd);
    EXPECT_EQ(Control("fault silent off"), "ok");
    EXPECT_NE(Control("state?").find("\"silent\":false"), std::string::npos);
}

// ---- Careless clients.

std::int64_t MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// True when the peer ended the connection (within the socket's receive time-out).
bool PeerClosed(int fd) {
    char c = 0;
    return recv(fd, &c, 1, 0) == 0;
}

class LoopbackLimits : public Loopback {
protected:
    ServerLimits Limits() const override {
        ServerLimits limits;
        limits.maxLink = 2;
        return limits;
    }
};

// A short idle limit, for the test of that limit alone: elsewhere a loaded machine's pause
// between a test's connect and its first question would close the connection.
class LoopbackIdleLimit : public Loopback {
protected:
    ServerLimits Limits() const override {
        ServerLimits limits;
        limits.maxLink = 2;
        limits.idleTimeoutMs = 200;
        return limits;
    }
};

TEST_F(LoopbackLimits, LinkConnectionsOverTheLimitAreTurnedAway) {
    EXPECT_EQ(server_->Limits().maxLink, 2u);
    const int a = Connect(SOCK_STREAM, ports_.link);
    const int b = Connect(SOCK_STREAM, ports_.link);
    ASSERT_TRUE(LinkAsk(a, link::kGetDeviceId, {}, 1));
    ASSERT_TRUE(LinkAsk(b, link::kGetDeviceId, {}, 1));
    const int c = Connect(SOCK_STREAM, ports_.link);
    ASSERT_GE(c, 0);
    EXPECT_TRUE(PeerClosed(c));
    close(c);
    EXPECT_EQ(Control("sn-mode 3"), "ok");  // the control port has its own limit
    close(a);
    // Once the printer saw the close, there is room again.
    bool answered = false;
    for (int attempt = 0; attempt < 20 && !answered; ++attempt) {
        const int d = Connect(SOCK_STREAM, ports_.link);
        answered = LinkAsk(d, link::kGetDeviceId, {}, 1).has_value();
        close(d);
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(answered);
    close(b);
    StopServer();
    EXPECT_NE(sink_.str().find("\"event\":\"conn-refused\",\"kind\":\"link\",\"count\":1,\"why\":\"connection limit\",\"open\":2"),
              std::string::npos);
}

// The idle connection is closed after the limit; the busy one, asking every 50 ms, stays
// open. Those 50 ms are this test's own: a machine too loaded to keep its gaps well under
// the limit closes the busy one rightly, so such a round shows nothing and is run again
// (at most five rounds); a round whose gaps all stayed under 150 ms must keep it open.
TEST_F(LoopbackIdleLimit, IdleConnectionsAreClosed) {
    using Clock = std::chrono::steady_clock;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        const int idle = Connect(SOCK_STREAM, ports_.link);
        const int busy = Connect(SOCK_STREAM, ports_.link);
        ASSERT_GE(idle, 0);
        ASSERT_GE(busy, 0);
        bool answered = true;
        std::int64_t longestGap = 0;
        auto last = start;
        for (int i = 0; i < 8 && answered; ++i) {
            answered = LinkAsk(busy, link::kGetStatus, {}, static_cast<std::uint32_t>(i + 1)).has_value();
            const auto now = Clock::now();
            longestGap = std::max<std::int64_t>(
                longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (longestGap >= 150) {
            close(idle);
            close(busy);
            // A printer of its own for the next round: its connections counted from 1 again.
            StopServer();
            sink_.str("");
            StartServer();
            continue;
        }
        EXPECT_TRUE(answered) << "the busy connection was closed; its longest gap was " << longestGap << " ms";
        EXPECT_TRUE(PeerClosed(idle));
        const std::int64_t elapsed = MsSince(start);
        EXPECT_GE(elapsed, 200);
        EXPECT_LT(elapsed, 1500);
        EXPECT_TRUE(LinkAsk(busy, link::kGetStatus, {}, 99));
        close(idle);
        close(busy);
        StopServer();
        EXPECT_NE(sink_.str().find("\"event\":\"idle-close\",\"conn\":1,\"kind\":\"link\""), std::string::npos);
        return;
    }
    ADD_FAILURE() << "five rounds in a row the machine stretched a 50 ms gap past 150 ms";
}

// Out of file descriptors: accept fails while a client waits. The printer must not spin
// on the listening socket; it turns the waiting client away and serves again once
// descriptors are free.
TEST_F(Loopback, AcceptFailingForWantOfDescriptorsDoesNotSpin) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> clients;
    for (int i = 0; i < 4; ++i) clients.push_back(socket(AF_INET, SOCK_STREAM, 0));
    std::vector<int> fillers;
    for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) fillers.push_back(fd);
    for (int fd : clients) {
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in addr = LoopbackAddress(ports_.link);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const bool firstTurnedAway = PeerClosed(clients[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(500) - std::chrono::milliseconds(MsSince(start)));
    getrusage(RUSAGE_SELF, &after);
    const auto cpuUs = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
    };
    const std::int64_t cpuMs = (cpuUs(after) - cpuUs(before)) / 1000;
    const std::int64_t wallMs = MsSince(start);
    for (int fd : fillers) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(firstTurnedAway);
    EXPECT_LT(cpuMs, wallMs / 5) << "CPU " << cpuMs << " ms in " << wallMs << " ms";
    // With descriptors free again, link requests are answered.
    const int fd = Connect(SOCK_STREAM, ports_.link);
    EXPECT_TRUE(LinkAsk(fd, link::kGetDeviceId, {}, 1));
    close(fd);
    for (int c : clients) close(c);
    StopServer();
    EXPECT_NE(sink_.str().find("\"event\":\"conn-refused\",\"kind\":\"link\",\"count\":1,\"why\":\"Too many open files\""),
              std::string::npos);
}

TEST_F(Loopback, LinkSendOfAWholeFrameMakesAShortLogLine) {
    const int fd = Connect(SOCK_STREAM, ports_.link);
    ASSERT_TRUE(LinkAsk(fd, link::kSend, Bytes(60000, 0x41), 1));
    ASSERT_TRUE(LinkAsk(fd, link::kReceive, {}, 2));  // the send was handled before this answer
    close(fd);
    StopServer();
    std::istringstream lines(sink_.str());
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 2 * kLogRawHexBytes + 300) << line.substr(0, 200);
        if (line.find("\"op\":\"send\"") != std::string::npos) {
            found = true;
            EXPECT_NE(line.find("\"hex_bytes\":60000"), std::string::npos);
            EXPECT_LT(line.size(), 2 * kLogHexBytes + 200);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(Loopback, RawDocumentKeepsItsWholeHex) {
    const Bytes document = Cat({kEnter, Hex("4E4302000000"), Hex("564902000001"), kExit, kEndOfJob});
    ASSERT_EQ(document.size(), 36u);
    const int raw = Connect(SOCK_STREAM, ports_.raw);
    ASSERT_EQ(send(raw, document.data(), document.size(), 0), static_cast<ssize_t>(document.size()));
    shutdown(raw, SHUT_WR);
    EXPECT_TRUE(PeerClosed(raw));
    close(raw);
    StopServer();
    // As tests/e2e/run_case.sh looks for it.
    EXPECT_NE(sink_.str().find("\"bytes\":36,\"crc32\":\"" ), std::string::npos);
    EXPECT_NE(sink_.str().find("\"hex\":\"" + ToHex(document) + "\"}"), std::string::npos);
}

}  // namespace
}  // namespace lx9

namespace lx9 {
namespace {

// The spooler's port command on one document: the bytes come in on standard input, as
// the spooler gives them. Its exit code.
int PortCommandOn(int port, const Bytes& document) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const ssize_t written = write(pipeFds[1], document.data(), document.size());
    close(pipeFds[1]);
    const int savedStdin = dup(0);
    dup2(pipeFds[0], 0);
    close(pipeFds[0]);
    const int rc = written == static_cast<ssize_t>(document.size()) ? ForwardStdin("127.0.0.1", port) : -1;
    dup2(savedStdin, 0);
    close(savedStdin);
    return rc;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A printer that cuts raw connections takes no document, and the port command reports
// the failure to the spooler; switched off again, documents are taken whole.
TEST_F(Loopback, RawResetFaultCutsDocumentsAndThePortCommandFails) {
    const Bytes document = Cat({kEnter, Hex("4E4302000000"), Hex("564902000001"), kExit, kEndOfJob});
    EXPECT_EQ(PortCommandOn(ports_.raw, document), 0);
    EXPECT_EQ(Control("fault raw-reset on"), "ok");
    EXPECT_NE(Control("state?").find("\"raw-reset\":true"), std::string::npos);
    EXPECT_NE(PortCommandOn(ports_.raw, document), 0);
    EXPECT_EQ(Control("fault raw-reset off"), "ok");
    EXPECT_EQ(PortCommandOn(ports_.raw, document), 0);
    StopServer();
    const std::string log = sink_.str();
    EXPECT_EQ(CountOf(log, "\"event\":\"raw\""), 2) << log;
    EXPECT_EQ(CountOf(log, "\"event\":\"raw-reset\""), 1);
    const std::size_t reset = log.find("\"event\":\"raw-reset\"");
    ASSERT_NE(reset, std::string::npos);
    // The framed forwarder's first piece: at least the document's bytes, cut whatever their framing.
    const std::size_t dropped = log.find("\"bytes_dropped\":", reset);
    ASSERT_NE(dropped, std::string::npos) << log;
    EXPECT_GT(std::stoul(log.substr(dropped + 16)), 0u) << log;
    EXPECT_NE(log.find("\"event\":\"fault\",\"name\":\"raw-reset\",\"on\":true"), std::string::npos);
}

// Asked again until the answer is the one expected (the printer sees a client's close on
// its next round), at most a second.
std::string AskUntil(const std::function<std::string()>& ask, const std::string& expected) {
    std::string answer;
    for (int attempt = 0; attempt < 50; ++attempt) {
        answer = ask();
        if (answer == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return answer;
}

TEST_F(Loopback, IdleTellsWhatIsUnderWay) {
    const auto idle = [this] { return Control("idle?"); };
    EXPECT_EQ(idle(), "idle");
    // A raw document on its way: the connection counts from the moment it waits to be
    // accepted until the printer took the whole document.
    const int raw = Connect(SOCK_STREAM, ports_.raw);
    ASSERT_GE(raw, 0);
    ASSERT_EQ(send(raw, kEnter.data(), kEnter.size(), 0), static_cast<ssize_t>(kEnter.size()));
    EXPECT_EQ(idle(), "working raw=1 link=0 snmp=0 render=0 job=0");
    ASSERT_EQ(send(raw, kExit.data(), kExit.size(), 0), static_cast<ssize_t>(kExit.size()));
    shutdown(raw, SHUT_WR);
    EXPECT_TRUE(PeerClosed(raw));
    close(raw);
    EXPECT_EQ(AskUntil(idle, "idle"), "idle");
    // An open link connection, then a printer busy with a job.
    const int fd = Connect(SOCK_STREAM, ports_.link);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(idle(), "working raw=0 link=1 snmp=0 render=0 job=0");
    close(fd);
    EXPECT_EQ(AskUntil(idle, "idle"), "idle");
    EXPECT_EQ(Control("busy 60000"), "ok");
    EXPECT_EQ(idle(), "working raw=0 link=0 snmp=0 render=0 job=1");
    EXPECT_EQ(Control("busy 0"), "ok");
    // A fault is a state, not work.
    EXPECT_EQ(Control("fault never-ready on"), "ok");
    EXPECT_EQ(idle(), "idle");
}

}  // namespace
}  // namespace lx9
