/*
 * Tests the SNMP tunnel codec. EncodeTunnelRequest wraps a printer command in a GetRequest,
 * DecodeTunnelRequest gets it back, and the length byte of each nested part is checked at a fixed
 * offset. Packets that have one byte changed, are cut short, have bytes added or carry an
 * identifier arc that is too large must be refused with a non-empty error. Replies are wrapped by
 * EncodeTunnelResponse around a value that starts with kReplyMarker, and DecodeTunnelResponse
 * reads them back, at lengths that need different length forms.
 */
#include "SnmpCodec.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lx9 {
namespace {

using test::Hex;

// Each escaped byte adds one byte to the packet, so every enclosing length grows by command size
// plus escaped.
struct TunnelCase {
    const char* what;
    Bytes command;
    std::size_t escaped;  // payload bytes of 0x80 and above
};

class Tunnel : public ::testing::TestWithParam<TunnelCase> {};

TEST_P(Tunnel, PacketLayoutAndRoundTrip) {
    const TunnelCase& c = GetParam();
    const Bytes packet = EncodeTunnelRequest(kDefaultCommunity, c.command);
    // Example: "VI" is six bytes with nothing escaped, so ce is 6, the packet is 56 bytes and the
    // message length at index 1 is 54 (0x36), as in the hand-written packet. These offsets hold
    // for the six-byte default community.
    const std::size_t ce = c.command.size() + c.escaped;
    ASSERT_EQ(packet.size(), ce + 50);
    EXPECT_EQ(packet[1], ce + 48);   // message
    EXPECT_EQ(packet[14], ce + 35);  // GetRequest
    EXPECT_EQ(packet[25], ce + 24);  // binding list
    EXPECT_EQ(packet[27], ce + 22);  // binding
    EXPECT_EQ(packet[29], ce + 18);  // identifier
    const TunnelRequest request = DecodeTunnelRequest(packet);
    ASSERT_TRUE(request.ok) << request.error;
    EXPECT_EQ(request.community, "qorvex");
    EXPECT_EQ(request.command, c.command);
}

INSTANTIATE_TEST_SUITE_P(Commands, Tunnel, ::testing::Values(
    TunnelCase{"VI", Hex("564902000100"), 0},
    TunnelCase{"SN", Hex("534E02000101"), 0},
    TunnelCase{"JI_n9", Hex("4A4902000109"), 0},
    TunnelCase{"EX_read", Hex("45580700010000001D0400"), 0},
    TunnelCase{"EX_query_slot", Hex("45580700010000001B8900"), 1},
    TunnelCase{"two_high_bytes", Hex("4A49020081FF"), 2},
    TunnelCase{"E8", Hex("4A49020001E8"), 1}
), [](const auto& p) { return std::string(p.param.what); });

// An identifier sub-identifier of 0x80 or more takes two base-128 bytes: 0xE8 = 232 = 1×128 + 104,
// which is 0x81 then 0x68.
TEST(Tunnel, ByteE8TravelsAs81_68) {
    const Bytes packet = EncodeTunnelRequest(kDefaultCommunity, Hex("4A49020001E8"));
    const Bytes escaped = Hex("8168");
    EXPECT_NE(std::search(packet.begin(), packet.end(), escaped.begin(), escaped.end()), packet.end());
    EXPECT_EQ(DecodeTunnelRequest(packet).command.back(), 0xE8);
}

TEST(Tunnel, HandWrittenPacketDecodes) {
    // "VI" 02 00 01 00 laid out byte by byte as the program writes it.
    const Bytes packet = Hex(
        "3036 020100 0406 716F72766578 A029 020101 020100 020100 301E 301C 0618"
        "2B06010401B919010202280101 02 0908 0006 564902000100 0500");
    // 56 = 50 + 6, which is the layout formula for a six-byte command with no escaped bytes.
    ASSERT_EQ(packet.size(), 56u);
    const TunnelRequest request = DecodeTunnelRequest(packet);
    ASSERT_TRUE(request.ok) << request.error;
    EXPECT_EQ(request.command, Hex("564902000100"));
}

// "public99" is eight bytes, two more than the default "qorvex", so the message length grows by 2
// to 56.
TEST(Tunnel, OtherCommunityLengthShiftsTheMessageLength) {
    const Bytes packet = EncodeTunnelRequest("public99", Hex("564902000100"));
    EXPECT_EQ(packet[1], 6 + 48 + 2);
    const TunnelRequest request = DecodeTunnelRequest(packet);
    ASSERT_TRUE(request.ok);
    EXPECT_EQ(request.community, "public99");
}

struct RejectCase {
    const char* what;
    Bytes packet;
};

class TunnelReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(TunnelReject, IsRefusedWithAReason) {
    const TunnelRequest request = DecodeTunnelRequest(GetParam().packet);
    EXPECT_FALSE(request.ok);
    EXPECT_FALSE(request.error.empty());
}

// A GetRequest around any identifier content (short-form lengths).
Bytes GetRequestWithIdentifier(const Bytes& oid) {
    auto wrap = [](std::uint8_t tag, const Bytes& content) {
        Bytes out{tag, static_cast<std::uint8_t>(content.size())};
        out.insert(out.end(), content.begin(), content.end());
        return out;
    };
    // In BER, 020101 is the request id 1 and the two 020100 are error status and index 0. The
    // message wraps version 0, the community and the PDU.
    const Bytes binding = wrap(0x30, test::Cat({wrap(0x06, oid), Hex("0500")}));
    const Bytes pdu = wrap(0xA0, test::Cat({Hex("020101020100020100"), wrap(0x30, binding)}));
    return wrap(0x30, test::Cat({Hex("020100"), wrap(0x04, ToBytes("qorvex")), pdu}));
}

// Changes one byte of a valid 56-byte "VI" packet. In that layout, 4 is the version value, 13 the
// PDU tag, and 36 and 44 to 46 fall inside the identifier.
Bytes Patched(std::size_t at, std::uint8_t value) {
    Bytes p = EncodeTunnelRequest(kDefaultCommunity, Hex("564902000100"));
    p[at] = value;
    return p;
}

// "cut" ends the packet at 40 bytes, inside the identifier. In arc_above_255, 84 00 is the
// sub-identifier 4×128 + 0 = 512.
INSTANTIATE_TEST_SUITE_P(Packets, TunnelReject, ::testing::Values(
    RejectCase{"empty", {}},
    RejectCase{"version2c", Patched(4, 1)},
    RejectCase{"SetRequest", Patched(13, 0xA3)},
    RejectCase{"foreign_prefix", Patched(36, 0x03)},
    RejectCase{"payload_tag", Patched(45, 0x07)},
    RejectCase{"count_mismatch", Patched(46, 0x05)},
    RejectCase{"length_byte_mismatch", Patched(44, 0x0A)},
    RejectCase{"cut", [] { Bytes p = EncodeTunnelRequest(kDefaultCommunity, Hex("564902000100")); p.resize(40); return p; }()},
    RejectCase{"trailing_bytes", [] { Bytes p = EncodeTunnelRequest(kDefaultCommunity, Hex("564902000100")); p.push_back(0); return p; }()},
    RejectCase{"arc_above_255", GetRequestWithIdentifier(Hex("2B06010401B919010202280101 02 05080001 8400"))}
), [](const auto& p) { return std::string(p.param.what); });

struct ResponseCase {
    const char* what;
    std::size_t textLength;
};

class TunnelResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(TunnelResponse, CarriesTheReplyAfterTheMarker) {
    // The response is built from a decoded request, the way a reply to a real datagram would be.
    const TunnelRequest request = DecodeTunnelRequest(EncodeTunnelRequest(kDefaultCommunity, Hex("45580700010000001D0100")));
    ASSERT_TRUE(request.ok);
    const Bytes value = ToBytes(kReplyMarker + std::string(GetParam().textLength, 'A') + ";");
    const Bytes datagram = EncodeTunnelResponse(request, value);
    Bytes decoded;
    ASSERT_TRUE(DecodeTunnelResponse(datagram, decoded));
    EXPECT_EQ(decoded, value);
    EXPECT_EQ(datagram[0], 0x30);
    // The marker sits inside the datagram, never at its start.
    const std::string text(datagram.begin(), datagram.end());
    EXPECT_GT(text.find(kReplyMarker), 0u);
}

// BER lengths under 128 take one byte, up to 255 take 0x81 plus one byte, and larger ones take
// 0x82 plus two. Texts of 200 and 300 push the value past 127 and past 255 bytes.
INSTANTIATE_TEST_SUITE_P(Lengths, TunnelResponse, ::testing::Values(
    ResponseCase{"short", 10}, ResponseCase{"one_byte_long_form", 200}, ResponseCase{"two_byte_long_form", 300}
), [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace lx9
