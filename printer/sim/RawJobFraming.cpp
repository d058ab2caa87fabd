/*
 * Decodes the raw-port stream in pieces as they arrive. Feed first decides from the opening bytes
 * whether the job is plain or framed. It then passes plain bytes straight through, or strips the
 * length prefixes from framed pieces. Close settles a stream whose sender has stopped. Once the
 * status leaves More it is kept, and every later call returns it unchanged.
 */
#include "RawJobFraming.h"

#include <algorithm>

namespace lx9 {

RawJobDecoder::Status RawJobDecoder::Feed(ByteView bytes, const JobBytes& onJob) {
    if (status_ != Status::More) return status_;
    if (form_ == Form::Undecided) {
        // The preamble may be split across calls, so preambleSeen_ carries a partial match from
        // one call to the next.
        while (!bytes.empty() && preambleSeen_ < kFramedJobPreamble.size() &&
               bytes.front() == static_cast<std::uint8_t>(kFramedJobPreamble[preambleSeen_])) {
            ++preambleSeen_;
            bytes = bytes.subspan(1);
        }
        if (preambleSeen_ == kFramedJobPreamble.size()) {
            form_ = Form::Framed;
        } else if (!bytes.empty()) {
            // Not the preamble: a plain job, starting with what looked like it.
            form_ = Form::Plain;
            // The bytes that matched were already consumed, so they are handed back first; e.g.
            // three matching bytes followed by a mismatch give onJob those three bytes, then the
            // rest of the buffer.
            if (preambleSeen_ > 0) onJob(AsBytes(kFramedJobPreamble.substr(0, preambleSeen_)));
        } else {
            return status_;
        }
    }
    if (form_ == Form::Plain) {
        if (!bytes.empty()) onJob(bytes);
        return status_;
    }
    while (!bytes.empty()) {
        if (pieceLeft_ > 0) {
            const std::size_t take = std::min(pieceLeft_, bytes.size());
            onJob(bytes.first(take));
            pieceLeft_ -= take;
            bytes = bytes.subspan(take);
            continue;
        }
        // The four length bytes may also arrive split across calls.
        lengthBytes_[lengthSeen_++] = bytes.front();
        bytes = bytes.subspan(1);
        if (lengthSeen_ < sizeof lengthBytes_) continue;
        lengthSeen_ = 0;
        const std::uint32_t length = ReadLe32(ByteView(lengthBytes_, sizeof lengthBytes_), 0);
        // Any bytes after the end marker in this buffer are left unread.
        if (length == 0) return status_ = Status::Complete;
        if (length > kMaxFramePiece) return status_ = Status::Broken;
        pieceLeft_ = length;
    }
    return status_;
}

RawJobDecoder::Status RawJobDecoder::Close(const JobBytes& onJob) {
    if (status_ != Status::More) return status_;
    if (form_ == Form::Framed) return status_ = Status::Broken;
    // A plain job, or one too short to be anything else.
    if (form_ == Form::Undecided && preambleSeen_ > 0) onJob(AsBytes(kFramedJobPreamble.substr(0, preambleSeen_)));
    form_ = Form::Plain;
    return status_ = Status::Complete;
}

}  // namespace lx9
