#include "Forward.h"

#include "RawJobFraming.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace lx9 {

bool ParsePort(const std::string& text, int& port) {
    int value = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 0 || value > 65535) return false;
    port = value;
    return true;
}

bool ParseForwardTarget(const std::string& text, std::string& host, int& port) {
    const std::size_t colon = text.rfind(':');
    int value = 0;
    if (colon == std::string::npos || colon == 0 || !ParsePort(text.substr(colon + 1), value) || value == 0)
        return false;
    host = text.substr(0, colon);
    port = value;
    return true;
}

namespace {

constexpr std::size_t kPiece = 65536;

void SetTimeout(int fd, int option, int ms) {
    timeval timeout{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, option, &timeout, sizeof timeout);
}

bool SendAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

void PutLe32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Ends the connection with a reset: whatever the printer has of the document is thrown away.
void Abort(int fd) {
    const linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
}

}  // namespace

int ForwardDocument(const ReadDocument& input, const std::string& host, int port, const ForwardTimeouts& timeouts) {
    std::signal(SIGPIPE, SIG_IGN);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &addr.sin_addr) != 1) {
        std::fprintf(stderr, "forward: bad address %s\n", host.c_str());
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::fprintf(stderr, "forward: no socket: %s\n", std::strerror(errno));
        return 1;
    }
    SetTimeout(fd, SO_SNDTIMEO, timeouts.sendMs);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::fprintf(stderr, "forward: cannot connect to %s:%d: %s\n", host.c_str(), port, std::strerror(errno));
        close(fd);
        return 1;
    }
    if (!SendAll(fd, reinterpret_cast<const std::uint8_t*>(kFramedJobPreamble.data()), kFramedJobPreamble.size())) {
        std::fprintf(stderr, "forward: send failed: %s\n", std::strerror(errno));
        Abort(fd);
        return 1;
    }
    // Each piece as read, behind its length; an empty piece ends the document.
    std::uint8_t buf[4 + kPiece];
    std::uint64_t sent = 0;
    for (;;) {
        const ssize_t n = input(buf + 4, kPiece);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "forward: reading the document failed: %s; the printer discards it\n", std::strerror(errno));
            Abort(fd);
            return 1;
        }
        PutLe32(buf, static_cast<std::uint32_t>(n));
        if (!SendAll(fd, buf, 4 + static_cast<std::size_t>(n))) {
            std::fprintf(stderr, "forward: send failed: %s\n", std::strerror(errno));
            Abort(fd);
            return 1;
        }
        if (n == 0) break;
        sent += static_cast<std::uint64_t>(n);
    }
    shutdown(fd, SHUT_WR);
    // The printer answers once it took the whole document (or dropped it), then closes.
    SetTimeout(fd, SO_RCVTIMEO, timeouts.answerMs);
    std::string answer;
    char c = 0;
    ssize_t got = 0;
    while (answer.size() < 256 && (got = recv(fd, &c, 1, 0)) == 1 && c != '\n') answer.push_back(c);
    const int error = errno;
    close(fd);
    if (got < 0) {
        std::fprintf(stderr, "forward: no answer from the printer: %s\n",
                     error == EAGAIN || error == EWOULDBLOCK ? "timed out" : std::strerror(error));
        return 1;
    }
    const std::string_view text = answer;
    const std::string taken = std::string(kAnswerTaken) + " " + std::to_string(sent);
    if (c == '\n' && text == taken) return 0;
    if (c == '\n' && text.substr(0, kAnswerDropped.size() + 1) == std::string(kAnswerDropped) + " ") {
        std::fprintf(stderr, "forward: the printer dropped the document: %s\n", answer.c_str() + kAnswerDropped.size() + 1);
        return 1;
    }
    std::fprintf(stderr, "forward: the printer did not take the document (answer \"%s\")\n", answer.c_str());
    return 1;
}

int ForwardStdin(const std::string& host, int port) {
    return ForwardDocument([](std::uint8_t* buffer, std::size_t size) { return read(0, buffer, size); }, host, port);
}

}  // namespace lx9
