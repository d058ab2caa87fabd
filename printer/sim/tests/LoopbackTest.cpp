// The sockets of a running printer on 127.0.0.1, with free ports and short timeouts.
#include "LinkProtocol.h"
#include "SimServer.h"
#include "SnmpCodec.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        server_ = std::make_unique<SimServer>(*device_, log_, ServerPorts{}, "qorvex", "");
        std::string error;
        ASSERT_TRUE(server_->Start(error)) << error;
        ports_ = server_->Ports();
        thread_ = std::thread([this] { server_->Run(stop_); });
    }
    void TearDown() override {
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

}  // namespace
}  // namespace lx9
