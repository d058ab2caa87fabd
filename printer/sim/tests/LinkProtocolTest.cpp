#include "LinkProtocol.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lx9::link
