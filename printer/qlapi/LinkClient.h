// A TCP connection to a printer's link port (Winsock), speaking the framed link
// protocol. Every call is bounded by a time-out.
#pragma once

#include "LinkProtocol.h"

#include <winsock2.h>

#include <cstdint>
#include <string>

namespace qlapi {

// Connects with a time-out; INVALID_SOCKET and a QLAPI error code on failure.
SOCKET ConnectTcp(const std::string& host, int port, int timeoutMs, std::int32_t& error);
// Connected UDP socket towards host:port.
SOCKET OpenUdp(const std::string& host, int port, std::int32_t& error);
// Waits until the socket is readable: 1 readable, 0 time-out, negative error.
int WaitReadable(SOCKET s, int timeoutMs);
std::uint64_t NowMs();

class LinkClient {
public:
    explicit LinkClient(SOCKET s) : socket_(s) {}
    ~LinkClient();
    LinkClient(const LinkClient&) = delete;
    LinkClient& operator=(const LinkClient&) = delete;

    // Sends a request; with wantAnswer, waits up to timeoutMs for the answer with the
    // same sequence number (late answers to earlier requests are dropped).
    // Returns kQlOk, kQlErrorTimeout, kQlErrorClosed or kQlErrorUnsupported.
    std::int32_t Request(std::uint8_t opcode, lx9::ByteView payload, bool wantAnswer, int timeoutMs, lx9::Bytes& answer);
    bool Usable() const { return socket_ != INVALID_SOCKET; }
    // True (and the connection dropped) when the printer has closed it, e.g. after its
    // idle time-out; checked without waiting before a kept connection is used again.
    bool PeerClosed();

private:
    std::int32_t SendAll(const lx9::Bytes& bytes, int timeoutMs);
    void Drop();

    SOCKET socket_;
    std::uint32_t sequence_ = 0;
    lx9::link::FrameReader reader_;
};

}  // namespace qlapi
