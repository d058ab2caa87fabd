// SNMPv1 as the printer's network channel uses it: remote-mode commands travel as the
// arcs after a fixed object-identifier prefix of a GetRequest, and the reply comes back
// as the OCTET STRING value of a GetResponse.
#pragma once

#include "Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lx9 {

// 1.3.6.1.4.1.7321.1.2.2.40.1.1.2
extern const std::vector<std::uint32_t> kTunnelPrefixArcs;
inline const std::string kReplyMarker = "@BDC PS\r\n";
inline const std::string kDefaultCommunity = "qorvex";

struct TunnelRequest {
    bool ok = false;
    std::string error;          // why the packet was rejected
    std::int64_t version = -1;
    std::string community;
    std::uint8_t pduType = 0;
    Bytes requestId;            // INTEGER content bytes, echoed in the response
    Bytes oidContent;           // BER content of the first variable's identifier
    std::vector<std::uint32_t> arcs;
    Bytes command;              // the tunnelled command bytes
};

// Decodes a GetRequest and the command in its identifier. The community is not checked here.
TunnelRequest DecodeTunnelRequest(ByteView packet);

// GetResponse for request carrying value as an OCTET STRING.
Bytes EncodeTunnelResponse(const TunnelRequest& request, ByteView value);

// The GetRequest exactly as the program builds it (short-form lengths; the command
// plus its escaped bytes must stay below 80). Empty when the command is too long.
Bytes EncodeTunnelRequest(const std::string& community, ByteView command);

// The OCTET STRING value of the first variable of a GetResponse; false when the
// datagram is not one.
bool DecodeTunnelResponse(ByteView packet, Bytes& value);

}  // namespace lx9
