// The link port's frame reader: what a peer sends on the framed TCP channel, arriving in
// pieces of any size. The one reader serves both ends: the virtual printer reads the
// program's requests with it, and QLAPI.DLL (which compiles the same LinkProtocol.cpp)
// reads the printer's answers with it, so this target covers both.
//
// Input: one byte for the size of the pieces the bytes arrive in, then the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "LinkProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lx9;
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 64 * (data[0] >= 128 ? 64 : 1);
    const ByteView stream(data + 1, size - 1);

    link::FrameReader reader;
    std::size_t handedOut = 0;  // bytes of the stream the frames so far came from
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::size_t unread = reader.Buffered();
        reader.Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
        // Read bytes are dropped once they are as many as the unread ones (and at least
        // 4 KiB), so what is held stays within about twice what is still to be read.
        if (reader.Held() - reader.Buffered() >= std::max<std::size_t>(4096, unread)) std::abort();
        while (auto frame = reader.Next()) {
            // Every frame is the next bytes of the stream, exactly: encoding it again
            // gives them back, so nothing was skipped, repeated or cut.
            const Bytes again = link::EncodeFrame(frame->opcode, frame->sequence, frame->payload);
            if (again.size() > stream.size() - handedOut) std::abort();
            for (std::size_t i = 0; i < again.size(); ++i)
                if (again[i] != stream[handedOut + i]) std::abort();
            handedOut += again.size();
        }
        const std::size_t fed = std::min(at + piece, stream.size());
        if (!reader.Broken() && reader.Buffered() != fed - handedOut) std::abort();
    }
    if (reader.Broken()) {
        // Only a length word out of range breaks the reader, and it is the next one.
        if (stream.size() - handedOut < 4) std::abort();
        const std::uint32_t length = ReadLe32(stream, handedOut);
        if (length >= 5 && length <= link::kMaxFrameLength) std::abort();
        if (reader.Next() || reader.Held() != 0) std::abort();
    }
    return 0;
}
