// How a job arrives on the raw port. A plain job is everything the client sends until it
// closes its sending side, so a job cut short by a failing sender looks whole. The
// forwarder therefore frames its documents: a preamble, pieces with their length, and an
// empty piece at the end of the document; the printer answers whether it took the job.
// A framed job without its end is discarded.
#pragma once

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace lx9 {

// Sent first; no print data starts with it.
inline constexpr std::string_view kFramedJobPreamble = "LX9JOB/1\n";
// Each piece: LE32 length, then that many bytes of the document; length 0 ends it.
inline constexpr std::size_t kMaxFramePiece = 1u << 20;
// The printer's answer once the end came, one line: "ok BYTES" or "dropped WHY".
inline constexpr std::string_view kAnswerTaken = "ok";
inline constexpr std::string_view kAnswerDropped = "dropped";

// The printer's side: tells a plain job from a framed one and takes the frames off.
class RawJobDecoder {
public:
    enum class Form { Undecided, Plain, Framed };
    enum class Status { More, Complete, Broken };
    using JobBytes = std::function<void(ByteView)>;

    // Bytes as received; the job's own bytes go to onJob. Complete once a framed job's
    // end came (bytes after it are not read); Broken for a bad piece length.
    Status Feed(ByteView bytes, const JobBytes& onJob);
    // The client closed its sending side: a plain job is complete, a framed job without
    // its end is cut (Broken).
    Status Close(const JobBytes& onJob);
    Form GetForm() const { return form_; }

private:
    Form form_ = Form::Undecided;
    Status status_ = Status::More;
    std::size_t preambleSeen_ = 0;   // Undecided: bytes that matched the preamble so far
    std::uint8_t lengthBytes_[4] = {};
    std::size_t lengthSeen_ = 0;     // Framed: bytes of the next piece's length
    std::size_t pieceLeft_ = 0;      // Framed: bytes of the current piece still to come
};

}  // namespace lx9
