/*
 * Parses HOST:PORT targets and copies standard input to a TCP connection. ForwardStdin connects,
 * sends everything it reads until the input ends, and half-closes the connection. It then drains
 * the socket until the printer closes its side. Its return value is 0 when that ends without
 * error, 1 when connecting, reading, sending or the final wait failed, and 2 for an address it
 * cannot parse.
 */
#include "Forward.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace lx9 {

bool ParsePort(const std::string& text, int& port) {
    int value = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed. An empty text fails, and "-5" parses as -5 and is then
    // rejected by the range check.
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

int ForwardStdin(const std::string& host, int port) {
    // With SIGPIPE ignored, writing to a closed connection returns an error that the send loop
    // reports, instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    // Only numeric IPv4 addresses are accepted; "localhost" is the one name mapped, and no name
    // lookup is done.
    if (inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &addr.sin_addr) != 1) {
        std::fprintf(stderr, "forward: bad address %s\n", host.c_str());
        return 2;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The 10-second timeouts bound both a send that blocks and the final wait for the printer to
    // close.
    timeval timeout{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::fprintf(stderr, "forward: cannot connect to %s:%d: %s\n", host.c_str(), port, std::strerror(errno));
        if (fd >= 0) close(fd);
        return 1;
    }
    std::uint8_t buf[65536];
    int rc = 0;
    for (;;) {
        const ssize_t n = read(0, buf, sizeof buf);
        // End of input ends the sending phase.
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            rc = 1;
            break;
        }
        // send may take only part of the buffer, so it is called again from where it stopped until
        // the whole chunk is out.
        for (ssize_t done = 0; done < n;) {
            const ssize_t sent = send(fd, buf + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
            if (sent <= 0) {
                if (sent < 0 && errno == EINTR) continue;
                std::fprintf(stderr, "forward: send failed: %s\n", std::strerror(errno));
                close(fd);
                return 1;
            }
            done += sent;
        }
    }
    // Half-close, then wait until the printer has read everything and closed its side,
    // so the job is taken in by the time this process ends. A printer that cuts the
    // connection instead (a reset) did not take the job: the spooler is told so.
    shutdown(fd, SHUT_WR);
    // Anything the printer sends is read and discarded. A clean close (0) or a timeout (EAGAIN)
    // leaves rc as it was; any other error, such as a reset, makes it 1.
    for (;;) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            std::fprintf(stderr, "forward: the printer cut the connection: %s\n", std::strerror(errno));
            rc = 1;
        }
        break;
    }
    close(fd);
    return rc;
}

}  // namespace lx9
