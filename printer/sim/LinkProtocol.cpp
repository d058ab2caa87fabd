/*
 * Encodes and decodes link frames. Each frame is a 4-byte little-endian length, covering opcode,
 * sequence and payload, then the opcode, the sequence and the payload. FrameReader appends fed
 * bytes to buffer_ and hands out frames from start_. Only Feed drops the bytes already handed out.
 */
#include "LinkProtocol.h"

namespace lx9::link {

Bytes EncodeFrame(std::uint8_t opcode, std::uint32_t sequence, ByteView payload) {
    Bytes out;
    out.reserve(kHeaderSize + payload.size());
    // The length counts the opcode and sequence too: a 3-byte payload gives 8, for a 12-byte
    // frame.
    AppendLe32(out, static_cast<std::uint32_t>(5 + payload.size()));
    out.push_back(opcode);
    AppendLe32(out, sequence);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void FrameReader::Feed(ByteView bytes) {
    if (broken_) return;
    // When everything was handed out, the buffer is simply emptied.
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ >= 4096 && start_ >= buffer_.size() - start_) {
        // Compact: what is dropped is at least as much as what is kept.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameReader::Next() {
    if (broken_ || Buffered() < 4) return std::nullopt;
    const std::uint32_t length = ReadLe32(buffer_, start_);
    // Below 5 there is no room for opcode and sequence. Either bad length breaks the reader for
    // good and frees its memory.
    if (length < 5 || length > kMaxFrameLength) {
        broken_ = true;
        buffer_.clear();
        buffer_.shrink_to_fit();
        start_ = 0;
        return std::nullopt;
    }
    // Waits for the whole frame: a length of 8 needs 12 buffered bytes.
    if (Buffered() < 4u + length) return std::nullopt;
    const auto at = buffer_.begin() + static_cast<std::ptrdiff_t>(start_);
    Frame frame;
    frame.opcode = buffer_[start_ + 4];
    frame.sequence = ReadLe32(buffer_, start_ + 5);
    frame.payload.assign(at + kHeaderSize, at + 4 + length);
    start_ += 4u + length;
    return frame;
}

}  // namespace lx9::link
