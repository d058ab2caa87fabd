#include "LinkProtocol.h"

namespace lx9::link {

Bytes EncodeFrame(std::uint8_t opcode, std::uint32_t sequence, ByteView payload) {
    Bytes out;
    out.reserve(kHeaderSize + payload.size());
    AppendLe32(out, static_cast<std::uint32_t>(5 + payload.size()));
    out.push_back(opcode);
    AppendLe32(out, sequence);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

void FrameReader::Feed(ByteView bytes) {
    if (broken_) return;
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameReader::Next() {
    if (broken_ || buffer_.size() < 4) return std::nullopt;
    const std::uint32_t length = ReadLe32(buffer_, 0);
    if (length < 5 || length > kMaxFrameLength) {
        broken_ = true;
        buffer_.clear();
        return std::nullopt;
    }
    if (buffer_.size() < 4u + length) return std::nullopt;
    Frame frame;
    frame.opcode = buffer_[4];
    frame.sequence = ReadLe32(buffer_, 5);
    frame.payload.assign(buffer_.begin() + kHeaderSize, buffer_.begin() + 4 + length);
    buffer_.erase(buffer_.begin(), buffer_.begin() + 4 + length);
    return frame;
}

}  // namespace lx9::link
