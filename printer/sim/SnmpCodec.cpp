/*
 * Encodes and decodes the SNMPv1 messages that carry commands over the network channel: a
 * GetRequest whose object identifier spells out a framed command, one byte per arc after a fixed
 * prefix, and a GetResponse that returns the reply as an octet string. A small BER reader
 * (ReadTlv, IntegerValue, DecodeArcs) splits a packet into nested tag-length-value parts, and Wrap
 * with AppendLength builds them back up. DecodeTunnelRequest and EncodeTunnelResponse serve the
 * printer side, and EncodeTunnelRequest and DecodeTunnelResponse are their client counterparts.
 * The response copies the request's raw request id and object identifier bytes, so it should be
 * built from a request that decoded.
 */
#include "SnmpCodec.h"

#include <optional>

namespace lx9 {

// Every accepted request's arcs must begin with these. Each arc after them is one payload byte, so
// it must be at most 255.
const std::vector<std::uint32_t> kTunnelPrefixArcs = {1, 3, 6, 1, 4, 1, 7321, 1, 2, 2, 40, 1, 1, 2};

namespace {

struct Tlv {
    std::uint8_t tag = 0;
    ByteView content;
};

// Reads one TLV from the front of data and advances it. Short and long form lengths.
std::optional<Tlv> ReadTlv(ByteView& data) {
    // Two bytes is the smallest TLV: a tag plus a short-form length.
    if (data.size() < 2) return std::nullopt;
    Tlv tlv;
    tlv.tag = data[0];
    if ((tlv.tag & 0x1F) == 0x1F) return std::nullopt;  // multi-byte tags never occur here
    std::size_t pos = 1;
    std::size_t length = data[pos++];
    // The long form takes 1 to 3 length bytes. For example, 0x82 0x01 0x2C reads as 300.
    if (length & 0x80) {
        const std::size_t count = length & 0x7F;
        if (count == 0 || count > 3 || data.size() < pos + count) return std::nullopt;
        length = 0;
        for (std::size_t i = 0; i < count; ++i) length = (length << 8) | data[pos++];
    }
    // The content must fit in what is left. On any failure, data is left where it was.
    if (data.size() - pos < length) return std::nullopt;
    tlv.content = data.subspan(pos, length);
    data = data.subspan(pos + length);
    return tlv;
}

std::optional<std::int64_t> IntegerValue(ByteView content) {
    if (content.empty() || content.size() > 4) return std::nullopt;
    // The value starts at -1 when the high bit is set, so the bytes sign-extend: FF gives
    // -1*256+255 = -1, while 00 80 gives 128. The 4-byte cap keeps the value within 32 bits.
    std::int64_t value = (content[0] & 0x80) ? -1 : 0;
    for (std::uint8_t b : content) value = value * 256 + b;
    return value;
}

bool DecodeArcs(ByteView content, std::vector<std::uint32_t>& arcs) {
    arcs.clear();
    std::uint64_t value = 0;
    bool first = true;
    bool pending = false;
    for (std::uint8_t b : content) {
        // Each byte adds seven bits, and a set high bit means more bytes follow. For example, 0x81
        // 0x48 builds (1<<7)|0x48 = 200.
        value = (value << 7) | (b & 0x7Fu);
        pending = true;
        if (value > 0xFFFFFFFFull) return false;
        if (b & 0x80) continue;
        if (first) {
            // The first subidentifier holds two arcs. A value of 43 gives 1 and 3, and anything
            // from 80 up gives first arc 2 with the remainder as the second arc.
            const std::uint32_t x = value < 40 ? 0u : value < 80 ? 1u : 2u;
            arcs.push_back(x);
            arcs.push_back(static_cast<std::uint32_t>(value - 40u * x));
            first = false;
        } else {
            arcs.push_back(static_cast<std::uint32_t>(value));
        }
        value = 0;
        pending = false;
    }
    // A last byte whose high bit is still set leaves pending true, so a truncated identifier
    // fails. Empty content fails too.
    return !pending && !arcs.empty();
}

void AppendLength(Bytes& out, std::size_t length) {
    // Short form is used below 128. Above that, one or two length bytes follow 0x81 or 0x82, which
    // covers lengths up to 0xFFFF.
    if (length < 0x80) {
        out.push_back(static_cast<std::uint8_t>(length));
    } else if (length <= 0xFF) {
        out.push_back(0x81);
        out.push_back(static_cast<std::uint8_t>(length));
    } else {
        out.push_back(0x82);
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length & 0xFF));
    }
}

Bytes Wrap(std::uint8_t tag, ByteView content) {
    Bytes out{tag};
    AppendLength(out, content.size());
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The request is taken by value, so any fields filled before the failure (version, community, PDU
// type) reach the caller together with the reason.
TunnelRequest Fail(TunnelRequest request, const char* why) {
    request.ok = false;
    request.error = why;
    return request;
}

}  // namespace

TunnelRequest DecodeTunnelRequest(ByteView packet) {
    TunnelRequest request;
    ByteView rest = packet;
    auto message = ReadTlv(rest);
    if (!message || message->tag != 0x30) return Fail(request, "not a BER sequence");
    // The datagram must hold exactly one message. Trailing bytes are refused rather than ignored.
    if (!rest.empty()) return Fail(request, "bytes after the message");
    ByteView body = message->content;
    auto version = ReadTlv(body);
    if (!version || version->tag != 0x02) return Fail(request, "no version");
    const auto versionValue = IntegerValue(version->content);
    if (!versionValue) return Fail(request, "bad version");
    request.version = *versionValue;
    if (request.version != 0) return Fail(request, "not SNMPv1");
    auto community = ReadTlv(body);
    if (!community || community->tag != 0x04) return Fail(request, "no community");
    request.community.assign(AsText(community->content));
    auto pdu = ReadTlv(body);
    if (!pdu) return Fail(request, "no PDU");
    request.pduType = pdu->tag;
    if (pdu->tag != 0xA0) return Fail(request, "not a GetRequest");
    ByteView pduBody = pdu->content;
    auto requestId = ReadTlv(pduBody);
    auto errorStatus = ReadTlv(pduBody);
    auto errorIndex = ReadTlv(pduBody);
    // Error status and error index only need INTEGER tags; their values are not checked.
    if (!requestId || requestId->tag != 0x02 || !IntegerValue(requestId->content) || !errorStatus ||
        errorStatus->tag != 0x02 || !errorIndex || errorIndex->tag != 0x02)
        return Fail(request, "bad PDU header");
    // The raw bytes are kept so that the response echoes the id in exactly the same encoding.
    request.requestId.assign(requestId->content.begin(), requestId->content.end());
    auto bindings = ReadTlv(pduBody);
    if (!bindings || bindings->tag != 0x30) return Fail(request, "no variable bindings");
    ByteView bindingList = bindings->content;
    // Only the first binding is read; any further bindings are ignored.
    auto binding = ReadTlv(bindingList);
    if (!binding || binding->tag != 0x30) return Fail(request, "no variable binding");
    ByteView bindingBody = binding->content;
    auto oid = ReadTlv(bindingBody);
    if (!oid || oid->tag != 0x06) return Fail(request, "no object identifier");
    request.oidContent.assign(oid->content.begin(), oid->content.end());
    if (!DecodeArcs(oid->content, request.arcs)) return Fail(request, "bad object identifier");
    if (request.arcs.size() < kTunnelPrefixArcs.size() ||
        !std::equal(kTunnelPrefixArcs.begin(), kTunnelPrefixArcs.end(), request.arcs.begin()))
        return Fail(request, "foreign object identifier");
    Bytes payload;
    for (std::size_t i = kTunnelPrefixArcs.size(); i < request.arcs.size(); ++i) {
        if (request.arcs[i] > 255) return Fail(request, "payload arc above 255");
        payload.push_back(static_cast<std::uint8_t>(request.arcs[i]));
    }
    // The payload frame is: the count plus 3 modulo 256, then 0x08, then a big-endian count of
    // command bytes. For example, a 5-byte command arrives as 08 08 00 05 followed by those 5
    // bytes.
    if (payload.size() < 4) return Fail(request, "payload too short");
    const std::size_t count = static_cast<std::size_t>(payload[2] << 8 | payload[3]);
    if (payload[1] != 0x08) return Fail(request, "payload tag is not 08");
    if (payload.size() != count + 4) return Fail(request, "payload count does not match");
    if (payload[0] != static_cast<std::uint8_t>((count + 3) & 0xFF)) return Fail(request, "payload length byte does not match");
    request.command.assign(payload.begin() + 4, payload.end());
    request.ok = true;
    return request;
}

Bytes EncodeTunnelResponse(const TunnelRequest& request, ByteView value) {
    // The binding repeats the request's object identifier, and error status and error index are
    // sent as zero.
    Bytes binding = Wrap(0x06, request.oidContent);
    Append(binding, Wrap(0x04, value));
    const Bytes bindingList = Wrap(0x30, Wrap(0x30, binding));
    // A request id of 1 is used when the request carried none.
    Bytes pdu = Wrap(0x02, request.requestId.empty() ? Bytes{0x01} : request.requestId);
    Append(pdu, Bytes{0x02, 0x01, 0x00, 0x02, 0x01, 0x00});
    Append(pdu, bindingList);
    Bytes message{0x02, 0x01, 0x00};
    Append(message, Wrap(0x04, AsBytes(request.community)));
    Append(message, Wrap(0xA2, pdu));
    return Wrap(0x30, message);
}

Bytes EncodeTunnelRequest(const std::string& community, ByteView command) {
    const std::size_t count = command.size();
    Bytes payload{static_cast<std::uint8_t>((count + 3) & 0xFF), 0x08, static_cast<std::uint8_t>((count >> 8) & 0xFF),
                  static_cast<std::uint8_t>(count & 0xFF)};
    payload.insert(payload.end(), command.begin(), command.end());
    Bytes oid{0x2B, 0x06, 0x01, 0x04, 0x01, 0xB9, 0x19, 0x01, 0x02, 0x02, 0x28, 0x01, 0x01, 0x02};
    std::size_t escaped = 0;
    // Payload bytes below 0x80 go in as single-byte arcs. Larger bytes become 0x81 followed by
    // b-0x80, which DecodeArcs reads back as 128+(b-0x80) = b. For example, 0xC8 becomes 0x81
    // 0x48, which reads as 200.
    for (std::uint8_t b : payload) {
        if (b < 0x80) {
            oid.push_back(b);
        } else {
            oid.push_back(0x81);
            oid.push_back(static_cast<std::uint8_t>(b - 0x80));
            ++escaped;
        }
    }
    // Past these caps the result is empty, which callers can treat as failure.
    if (count + escaped > 79 || community.size() > 60) return {};
    const std::size_t c = community.size();
    const std::size_t ce = count + escaped;
    // Every length is a single byte, derived from the inside out. The OID content is 14 prefix
    // bytes plus 4 header bytes plus ce (ce+18). The binding adds the OID tag and length and the
    // 2-byte NULL (ce+22). The list adds 2 (ce+24). The PDU adds three 3-byte integers and 2
    // (ce+35). The message adds the 3-byte version and 2+c for the community (ce+42+c).
    Bytes packet{0x30, static_cast<std::uint8_t>(ce + 42 + c), 0x02, 0x01, 0x00, 0x04, static_cast<std::uint8_t>(c)};
    packet.insert(packet.end(), community.begin(), community.end());
    Append(packet, Bytes{0xA0, static_cast<std::uint8_t>(ce + 35), 0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
                         0x30, static_cast<std::uint8_t>(ce + 24), 0x30, static_cast<std::uint8_t>(ce + 22), 0x06,
                         static_cast<std::uint8_t>(ce + 18)});
    Append(packet, oid);
    // The binding's value is a NULL, as a GetRequest carries no values.
    Append(packet, Bytes{0x05, 0x00});
    return packet;
}

// This checks less than the request decoder. Version, community and the three PDU header fields
// are only skipped as TLVs, and bytes after the message are ignored. Only the first binding's
// value is returned, and it must be an octet string. value changes only on success.
bool DecodeTunnelResponse(ByteView packet, Bytes& value) {
    ByteView rest = packet;
    auto message = ReadTlv(rest);
    if (!message || message->tag != 0x30) return false;
    ByteView body = message->content;
    auto version = ReadTlv(body);
    auto community = ReadTlv(body);
    auto pdu = ReadTlv(body);
    if (!version || !community || !pdu || pdu->tag != 0xA2) return false;
    ByteView pduBody = pdu->content;
    for (int i = 0; i < 3; ++i)
        if (!ReadTlv(pduBody)) return false;
    auto bindings = ReadTlv(pduBody);
    if (!bindings) return false;
    ByteView list = bindings->content;
    auto binding = ReadTlv(list);
    if (!binding) return false;
    ByteView bindingBody = binding->content;
    auto oid = ReadTlv(bindingBody);
    auto octets = ReadTlv(bindingBody);
    if (!oid || !octets || octets->tag != 0x04) return false;
    value.assign(octets->content.begin(), octets->content.end());
    return true;
}

}  // namespace lx9
