// Broken input must be logged and ignored: every cut and every single-byte change of
// valid streams and packets goes through the parsers and the device.
#include "Forward.h"
#include "LinkProtocol.h"
#include "Lx9Device.h"
#include "SnmpCodec.h"
#include "TestStreams.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace lx9 {
namespace {

using namespace test;

// Passes only if every item from ParseStream starts at or after the end of the one before it and
// ends within the input, so items never overlap or run past the buffer; an empty parse passes
// trivially.
void ExpectItemsInsideInput(const Bytes& input) {
    std::size_t previousEnd = 0;
    for (const StreamItem& item : ParseStream(input)) {
        EXPECT_GE(item.offset, previousEnd);
        EXPECT_LE(item.offset + item.length, input.size());
        previousEnd = item.offset + item.length;
    }
}

// Each stream here is a seed for the cut and byte-change loops below, so any stream added widens
// both of them.
std::vector<Bytes> ValidStreams() {
    return {
        Cat({kEnter, Hex("4E4302000000"), Hex("564902000001"), kExit, kEndOfJob}),
        Cat({kEnter, RegistrationCommand(2, "Film", 3), Hex("53560000"), kExit}),
        EscBar(1),
        Cat({Bytes(64, 0x11), FirmwareHeader(), MakeFirmwareFile("I01010", Bytes(40, 7))}),
    };
}

// Nothing checks what the device does with each input: the test fails only on a crash or on an
// item outside its input. One device and one log serve every input, so state left by an earlier
// broken stream meets the later ones.
TEST(MalformedStreams, EveryCutAndEveryByteChange) {
    std::ostringstream sink;
    EventLog log(&sink);
    Lx9Device device({}, &log);
    for (const Bytes& valid : ValidStreams()) {
        // Prefix lengths run from 0 to size-1, so the empty input is tried and the whole stream is
        // not; a 36-byte stream gives 36 prefixes.
        for (std::size_t cut = 0; cut < valid.size(); ++cut) {
            const Bytes part(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(cut));
            ExpectItemsInsideInput(part);
            device.ApplyStream(part, 0);
        }
        for (std::size_t at = 0; at < valid.size(); ++at) {
            // Four replacement values per position turn a 36-byte stream into 144 variants; where
            // a byte already holds the value, the copy equals the original.
            for (const std::uint8_t value : Bytes{0x00, 0x1B, 0x7F, 0xFF}) {
                Bytes changed = valid;
                changed[at] = value;
                ExpectItemsInsideInput(changed);
                device.ApplyStream(changed, 0);
            }
        }
    }
}

// The fixed seed makes the noise the same on every run, and lengths from 0 to 300 include empty
// inputs.
TEST(MalformedStreams, OversizedLengthsAndRandomBytes) {
    Lx9Device device({}, nullptr);
    ExpectItemsInsideInput(Cat({kEnter, Hex("4E43FFFF00")}));
    ExpectItemsInsideInput(Cat({FirmwareHeader(), Hex("0000000000000000FFFFFFFF")}));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
    for (int round = 0; round < 500; ++round) {
        Bytes noise(static_cast<std::size_t>(length(random)));
        for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(byte(random));
        const Bytes withEnter = Cat({kEnter, noise});
        ExpectItemsInsideInput(noise);
        ExpectItemsInsideInput(withEnter);
        device.ApplyStream(withEnter, 0);
        device.Query(noise, 0, "test");
        // A decode that succeeds must never yield a command longer than the packet it came from.
        EXPECT_FALSE(DecodeTunnelRequest(noise).ok && DecodeTunnelRequest(noise).command.size() > noise.size());
        link::FrameReader reader;
        reader.Feed(noise);
        // Frames are drained until none is left; the loop only has to end.
        while (reader.Next()) {
        }
    }
}

TEST(MalformedPackets, EveryCutAndByteChangeOfAGetRequest) {
    const Bytes valid = EncodeTunnelRequest(kDefaultCommunity, Hex("45580700010000001B8300"));
    // Every proper prefix of a valid request must fail to decode.
    for (std::size_t cut = 0; cut < valid.size(); ++cut)
        EXPECT_FALSE(DecodeTunnelRequest(ByteView(valid).first(cut)).ok) << "cut at " << cut;
    for (std::size_t at = 0; at < valid.size(); ++at) {
        for (const std::uint8_t value : Bytes{0x00, 0x7F, 0x80, 0x84, 0xFF}) {
            Bytes changed = valid;
            changed[at] = value;
            const TunnelRequest request = DecodeTunnelRequest(changed);
            // A changed packet may still decode; then only the command's size is bounded.
            if (request.ok) {
                EXPECT_LE(request.command.size(), changed.size());
            }
        }
    }
}

// The ports of the command line and the port commands' forward target: a port option
// may be 0 (any free port), a forward target may not.
TEST(MalformedArguments, PortsAndForwardTargets) {
    // The two flags give the expected results of ParsePort and of ParseForwardTarget for the same
    // text.
    struct Case {
        const char* text;
        bool port, target;
    };
    const Case cases[] = {
        {"0", true, false},          {"65535", true, false},       {"65536", false, false},
        {"-1", false, false},        {"12x", false, false},        {"", false, false},
        {"h:0", false, false},       {"h:1", false, true},         {"h:65535", false, true},
        {"h:65536", false, false},   {":80", false, false},        {"h:", false, false},
        {"a:b:8080", false, true},   {"127.0.0.1:9100", false, true},
    };
    for (const Case& c : cases) {
        // The value -7 is never a valid port, so it shows whether a refused target still wrote its
        // output; ParsePort's output is not checked.
        int port = -7;
        EXPECT_EQ(ParsePort(c.text, port), c.port) << c.text;
        std::string host;
        int target = -7;
        EXPECT_EQ(ParseForwardTarget(c.text, host, target), c.target) << c.text;
        if (!c.target) {
            EXPECT_EQ(target, -7) << c.text;  // a refused target changes nothing
        }
    }
    std::string host;
    int port = 0;
    ASSERT_TRUE(ParseForwardTarget("a:b:8080", host, port));
    // "a:b:8080" splits at its last colon: host "a:b", port 8080.
    EXPECT_EQ(host, "a:b");
    EXPECT_EQ(port, 8080);
}

}  // namespace
}  // namespace lx9
