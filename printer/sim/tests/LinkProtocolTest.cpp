#include "LinkProtocol.h"

#include <gtest/gtest.h>

#include <ctime>

namespace lx9::link {
namespace {

TEST(LinkFrames, SplitAndJoinedFeedsGiveWholeFrames) {
    const Bytes a = EncodeFrame(kSend, 7, Bytes{'V', 'I', 2, 0, 1, 0});
    const Bytes b = EncodeFrame(kReceive, 8, {});
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    for (std::size_t cut = 0; cut <= both.size(); ++cut) {
        FrameReader reader;
        reader.Feed(ByteView(both).first(cut));
        std::vector<Frame> frames;
        while (auto f = reader.Next()) frames.push_back(*f);
        reader.Feed(ByteView(both).subspan(cut));
        while (auto f = reader.Next()) frames.push_back(*f);
        ASSERT_EQ(frames.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(frames[0].opcode, kSend);
        EXPECT_EQ(frames[0].sequence, 7u);
        EXPECT_EQ(frames[0].payload, (Bytes{'V', 'I', 2, 0, 1, 0}));
        EXPECT_EQ(frames[1].opcode, kReceive);
        EXPECT_TRUE(frames[1].payload.empty());
    }
}

TEST(LinkFrames, ImpossibleLengthBreaksTheReader) {
    for (std::uint32_t length : {0u, 4u, kMaxFrameLength + 1}) {
        FrameReader reader;
        Bytes bytes;
        AppendLe32(bytes, length);
        bytes.resize(bytes.size() + 16, 0);
        reader.Feed(bytes);
        EXPECT_FALSE(reader.Next());
        EXPECT_TRUE(reader.Broken()) << length;
    }
}

// 100 000 frames in one stream, fed at once and in odd-sized pieces: every frame comes
// out once, in order, and the whole takes linear time (the former reader moved the rest
// of its buffer for every frame: some 6 * 10^10 byte moves here, many seconds).
TEST(LinkFrames, ManyFramesAreReadInLinearTime) {
    constexpr std::uint32_t kFrames = 100000;
    Bytes stream;
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        const Bytes frame = EncodeFrame(kSend, i, Bytes(i % 7, static_cast<std::uint8_t>(i)));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // The reading's own processor time: a loaded machine stretches the wall clock, not this.
    const auto cpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    const std::int64_t start = cpuMs();
    for (std::size_t piece : {stream.size(), std::size_t{4093}}) {
        FrameReader reader;
        std::uint32_t next = 0;
        bool inOrder = true;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(ByteView(stream).subspan(at, std::min(piece, stream.size() - at)));
            while (auto frame = reader.Next()) {
                inOrder = inOrder && frame->sequence == next && frame->payload.size() == next % 7;
                ++next;
            }
        }
        EXPECT_TRUE(inOrder) << "piece " << piece;
        EXPECT_EQ(next, kFrames) << "piece " << piece;
        EXPECT_EQ(reader.Buffered(), 0u);
        EXPECT_FALSE(reader.Broken());
    }
    EXPECT_LT(cpuMs() - start, 4000) << "frame reading is not linear";
}

// A reader that always holds the start of the next frame still drops what it has read.
TEST(LinkFrames, ReadBytesAreDropped) {
    FrameReader reader;
    const Bytes frame = EncodeFrame(kReceive, 1, Bytes(100, 0xAB));
    reader.Feed(ByteView(frame).first(3));
    for (int i = 0; i < 10000; ++i) {
        reader.Feed(ByteView(frame).subspan(3));
        reader.Feed(ByteView(frame).first(3));
        ASSERT_TRUE(reader.Next());
        ASSERT_EQ(reader.Buffered(), 3u);
        ASSERT_LT(reader.Held(), 3 * 4096u);
    }
}

}  // namespace
}  // namespace lx9::link
