// Framing of the printer's link port (TCP), shared by the virtual printer and
// QLAPI.DLL. See LINK_PROTOCOL.md. Portable: no socket code here.
#pragma once

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace lx9::link {

enum Opcode : std::uint8_t {
    kGetDeviceId = 0x01,
    kGetStatus = 0x02,
    kSend = 0x03,      // no answer
    kReceive = 0x04,
    kAnswerFlag = 0x80,
    kError = 0xFF,
};

inline constexpr std::size_t kHeaderSize = 9;           // length(4) opcode(1) sequence(4)
inline constexpr std::uint32_t kMaxFrameLength = 65536;  // opcode + sequence + payload

struct Frame {
    std::uint8_t opcode = 0;
    std::uint32_t sequence = 0;
    Bytes payload;
};

Bytes EncodeFrame(std::uint8_t opcode, std::uint32_t sequence, ByteView payload);

// Collects bytes from a stream and hands out whole frames. Frames are read at an offset
// into the buffer; the bytes before it are dropped only when they are at least half of
// the buffer, so reading n bytes costs O(n) however many frames they hold.
class FrameReader {
public:
    void Feed(ByteView bytes);
    // The next whole frame, if any. After a frame with a bad length the reader is
    // broken for good (the peer does not speak the protocol) and returns nothing.
    std::optional<Frame> Next();
    bool Broken() const { return broken_; }
    // Bytes fed and not yet handed out as frames.
    std::size_t Buffered() const { return buffer_.size() - start_; }
    // Bytes held in memory: the buffered ones and read ones not yet dropped.
    std::size_t Held() const { return buffer_.size(); }

private:
    Bytes buffer_;
    std::size_t start_ = 0;  // first byte not yet handed out
    bool broken_ = false;
};

}  // namespace lx9::link
