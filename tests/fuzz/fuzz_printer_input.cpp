// What the virtual printer takes from outside: raw print streams and SNMP packets. A raw
// job is read in pieces as it arrives; whatever the bytes and wherever the pieces end,
// the items are those of the whole job, and a PostScript document's bytes come out whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FirmwareImage.h"
#include "SnmpCodec.h"
#include "StreamParser.h"

namespace {

std::string Describe(const lx9::StreamItem& item) {
    std::string out = std::string(lx9::KindName(item.kind)) + "@" + std::to_string(item.offset) + "+" +
                      std::to_string(item.length) + ":" + item.name + ":" + lx9::ToHex(item.params) + ":" +
                      (item.guardOk ? "g" : "-") + ":" + item.note + ":";
    if (item.kind == lx9::StreamItem::Kind::Firmware)
        out += std::string(lx9::VerdictName(item.firmware.verdict)) + ":" + std::to_string(item.firmware.fileSize) + ":" +
               std::to_string(item.firmware.computedSum) + ":" + item.firmware.version;
    return out + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const lx9::ByteView bytes(data, size);
    std::string whole;
    std::size_t documentAt = size;
    lx9::ForEachStreamItem(bytes, [&](const lx9::StreamItem& item) {
        if (item.offset > size || item.length > size - item.offset) std::abort();
        whole += Describe(item);
        if (item.kind == lx9::StreamItem::Kind::PostScript) documentAt = item.offset;
    });
    const std::size_t piece = size == 0 ? 1 : 1 + data[size / 2] % 64;
    std::string pieced;
    std::string document;
    lx9::StreamParser parser([&pieced](const lx9::StreamItem& item) { pieced += Describe(item); },
                             [&document](lx9::ByteView part) { document.append(lx9::AsText(part)); });
    for (std::size_t at = 0; at < size; at += piece) parser.Feed(bytes.subspan(at, std::min(piece, size - at)));
    parser.Finish();
    if (pieced != whole) std::abort();
    if (document != lx9::AsText(bytes.subspan(documentAt))) std::abort();

    lx9::DecodeTunnelRequest(bytes);
    lx9::Bytes value;
    lx9::DecodeTunnelResponse(bytes, value);
    std::string name;
    lx9::Bytes params;
    lx9::ParseSingleCommand(bytes, name, params);
    return 0;
}
