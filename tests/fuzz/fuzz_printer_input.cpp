// What the virtual printer takes from outside: raw print streams and SNMP packets.
#include <cstddef>
#include <cstdint>

#include "SnmpCodec.h"
#include "StreamParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lx9::ByteView bytes(data, size);
    lx9::ParseStream(bytes);
    lx9::DecodeTunnelRequest(bytes);
    lx9::Bytes value;
    lx9::DecodeTunnelResponse(bytes, value);
    std::string name;
    lx9::Bytes params;
    lx9::ParseSingleCommand(bytes, name, params);
    return 0;
}
