/*
 * Opens Winsock sockets towards a printer's endpoint and runs the framed link protocol over TCP.
 * ConnectTcp and OpenUdp resolve an IPv4 address and return non-blocking sockets. LinkClient wraps
 * a TCP socket: it numbers each request, encodes it as a frame, then feeds received bytes to its
 * FrameReader until the frame with that sequence number arrives. Each wait is a select bounded by
 * a deadline taken from NowMs. A hard socket failure drops the connection, so Usable reports false
 * afterwards.
 */
#include "LinkClient.h"

#include "lx9/QlApi.h"

#include <ws2tcpip.h>

#include <windows.h>

namespace qlapi {

// A 64-bit millisecond count since system start, so adding a time-out to it to form a deadline
// does not wrap.
std::uint64_t NowMs() { return GetTickCount64(); }

namespace {

// Resolves host and port to IPv4 addresses of the given socket type, or nullptr on any resolver
// failure. The caller owns the list, uses only its first entry and must free it with freeaddrinfo.
addrinfo* Resolve(const std::string& host, int port, int type) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = type;
    addrinfo* result = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &result) != 0) return nullptr;
    return result;
}

// Waits until a non-blocking connect or send can go on. Returns 1 when writable, 0 on time-out,
// and -1 when select fails or the socket lands in the exception set, which is where Winsock
// reports a failed connect.
int WaitWritable(SOCKET s, int timeoutMs) {
    fd_set write, except;
    FD_ZERO(&write);
    FD_ZERO(&except);
    FD_SET(s, &write);
    FD_SET(s, &except);
    // Splits milliseconds into seconds and microseconds, e.g. 2500 ms gives {2, 500000}.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int n = select(0, nullptr, &write, &except, &tv);
    if (n < 0) return -1;
    if (n == 0) return 0;
    return FD_ISSET(s, &except) ? -1 : 1;
}

}  // namespace

// A negative time-out is clamped to 0, which polls once without waiting; a null timeval would wait
// forever instead.
int WaitReadable(SOCKET s, int timeoutMs) {
    fd_set read;
    FD_ZERO(&read);
    FD_SET(s, &read);
    if (timeoutMs < 0) timeoutMs = 0;
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    const int n = select(0, &read, nullptr, nullptr, &tv);
    return n < 0 ? -1 : n;
}

SOCKET ConnectTcp(const std::string& host, int port, int timeoutMs, std::int32_t& error) {
    addrinfo* address = Resolve(host, port, SOCK_STREAM);
    if (address == nullptr) {
        error = kQlErrorConnect;
        return INVALID_SOCKET;
    }
    SOCKET s = socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    if (s == INVALID_SOCKET) {
        freeaddrinfo(address);
        error = kQlErrorConnect;
        return INVALID_SOCKET;
    }
    // Non-blocking so that connect returns at once and the wait below is bounded by timeoutMs. The
    // socket stays non-blocking for its whole life, which is why every send and recv on it must
    // handle WSAEWOULDBLOCK.
    u_long nonBlocking = 1;
    ioctlsocket(s, static_cast<long>(FIONBIO), &nonBlocking);
    const int rc = connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen));
    freeaddrinfo(address);
    if (rc != 0) {
        // WSAEWOULDBLOCK means the connect is under way; any other error fails at once. A socket
        // that becomes writable may still have failed to connect, so SO_ERROR is checked before it
        // is accepted.
        int ok = WSAGetLastError() == WSAEWOULDBLOCK ? WaitWritable(s, timeoutMs) : -1;
        if (ok == 1) {
            int soError = 0;
            int len = sizeof soError;
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
            if (soError != 0) ok = -1;
        }
        if (ok != 1) {
            closesocket(s);
            // A 0 from the wait is a time-out; everything else is a refused or failed connect.
            error = ok == 0 ? kQlErrorTimeout : kQlErrorConnect;
            return INVALID_SOCKET;
        }
    }
    // Turns off Nagle's algorithm, so small request frames go out at once instead of waiting to be
    // merged.
    const BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    error = kQlOk;
    return s;
}

SOCKET OpenUdp(const std::string& host, int port, std::int32_t& error) {
    addrinfo* address = Resolve(host, port, SOCK_DGRAM);
    if (address == nullptr) {
        error = kQlErrorConnect;
        return INVALID_SOCKET;
    }
    SOCKET s = socket(address->ai_family, address->ai_socktype, address->ai_protocol);
    // Connecting a UDP socket fixes its peer, so later send and recv need no address and datagrams
    // from other senders are not delivered.
    if (s == INVALID_SOCKET || connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) != 0) {
        if (s != INVALID_SOCKET) closesocket(s);
        freeaddrinfo(address);
        error = kQlErrorConnect;
        return INVALID_SOCKET;
    }
    freeaddrinfo(address);
    u_long nonBlocking = 1;
    ioctlsocket(s, static_cast<long>(FIONBIO), &nonBlocking);
    error = kQlOk;
    return s;
}

LinkClient::~LinkClient() { Drop(); }

// Safe to call twice: it closes at most once and leaves INVALID_SOCKET, which is what Usable and
// PeerClosed test.
void LinkClient::Drop() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
}

// Zero-wait poll. If the socket is not readable, nothing has happened and the connection is kept.
// If it is readable but a peeked recv returns 0, the printer has closed in order. A select failure
// or any other recv error also drops the connection.
bool LinkClient::PeerClosed() {
    if (socket_ == INVALID_SOCKET) return true;
    const int readable = WaitReadable(socket_, 0);
    if (readable == 0) return false;
    if (readable > 0) {
        char c = 0;
        const int n = recv(socket_, &c, 1, MSG_PEEK);
        if (n > 0 || (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)) return false;  // data waits: still open
    }
    Drop();
    return true;
}

// Loops until every byte is out, since a non-blocking send may take only part. On WSAEWOULDBLOCK
// it waits against one deadline shared by all parts, so the whole frame is bounded by timeoutMs. A
// time-out leaves the socket open; any other failure drops it.
std::int32_t LinkClient::SendAll(const lx9::Bytes& bytes, int timeoutMs) {
    const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(timeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int n = send(socket_, reinterpret_cast<const char*>(bytes.data() + done), static_cast<int>(bytes.size() - done), 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
            const std::uint64_t now = NowMs();
            if (now >= deadline || WaitWritable(socket_, static_cast<int>(deadline - now)) != 1) return kQlErrorTimeout;
            continue;
        }
        Drop();
        return kQlErrorClosed;
    }
    return kQlOk;
}

std::int32_t LinkClient::Request(std::uint8_t opcode, lx9::ByteView payload, bool wantAnswer, int timeoutMs,
                                 lx9::Bytes& answer) {
    if (socket_ == INVALID_SOCKET) return kQlErrorClosed;
    // Sequence numbers count per connection from 1, so a late answer to an earlier, timed-out
    // request carries an older number and is skipped below.
    const std::uint32_t sequence = ++sequence_;
    // The deadline is fixed before sending, so the wait for the answer only gets what sending left
    // of timeoutMs.
    const std::uint64_t deadline = NowMs() + static_cast<std::uint64_t>(timeoutMs);
    const std::int32_t sent = SendAll(lx9::link::EncodeFrame(opcode, sequence, payload), timeoutMs);
    if (sent != kQlOk || !wantAnswer) return sent;
    for (;;) {
        // Drains frames already buffered before reading more, because one recv can carry several
        // frames.
        while (auto frame = reader_.Next()) {
            if (frame->sequence != sequence) continue;  // a late answer to an earlier request
            if (frame->opcode == lx9::link::kError) return kQlErrorUnsupported;
            // An answer is the request's opcode with kAnswerFlag set; frames with the right
            // sequence but another opcode are passed over.
            if (frame->opcode == (opcode | lx9::link::kAnswerFlag)) {
                answer = std::move(frame->payload);
                return kQlOk;
            }
        }
        // Once the reader reports Broken, the connection is dropped rather than read further.
        if (reader_.Broken()) {
            Drop();
            return kQlErrorClosed;
        }
        const std::uint64_t now = NowMs();
        if (now >= deadline) return kQlErrorTimeout;
        const int ready = WaitReadable(socket_, static_cast<int>(deadline - now));
        if (ready == 0) return kQlErrorTimeout;
        if (ready < 0) {
            Drop();
            return kQlErrorClosed;
        }
        char buf[4096];
        const int n = recv(socket_, buf, sizeof buf, 0);
        if (n <= 0) {
            // A readable socket that still gives WSAEWOULDBLOCK loops back to the deadline check;
            // a recv of 0 means the printer closed the connection.
            if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) continue;
            Drop();
            return kQlErrorClosed;
        }
        reader_.Feed(lx9::ByteView(reinterpret_cast<const std::uint8_t*>(buf), static_cast<std::size_t>(n)));
    }
}

}  // namespace qlapi
