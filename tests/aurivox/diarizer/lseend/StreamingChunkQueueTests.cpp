#include <gtest/gtest.h>

#include <vector>

#include "aurivox/diarizer/lseend/StreamingChunkQueue.h"

namespace aurivox {
namespace {

std::vector<float> range(float from, float to) {
    std::vector<float> v;
    for (float x = from; x <= to; ++x) v.push_back(x);
    return v;
}

TEST(StreamingChunkQueue, HandsOutOverlappingChunks) {
    // Chunks of 3 steps of 2 floats, with 1 step of left and 1 of right context.
    StreamingChunkQueue queue(3, 1, 1, 2);
    EXPECT_EQ(queue.paddedChunkFloats(), 10);
    EXPECT_EQ(queue.unreadFloats(), 2);  // the left context, as zeros
    EXPECT_FALSE(queue.isEmpty());
    EXPECT_FALSE(queue.popNextChunk());

    queue.append(range(1, 14));
    EXPECT_EQ(queue.readyChunks(), 2);
    EXPECT_TRUE(queue.hasChunk());
    EXPECT_EQ(*queue.popNextChunk(), (std::vector<float>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(*queue.popNextChunk(), (std::vector<float>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(queue.readyChunks(), 0);
    EXPECT_FALSE(queue.popNextChunk());
    EXPECT_EQ(queue.unreadFloats(), 4);  // the context the next chunk starts with
}

TEST(StreamingChunkQueue, PopsEveryWholeChunkAtOnce) {
    StreamingChunkQueue queue(4, 2, 1, 1);
    queue.append(range(1, 13));  // 15 unread: three chunks of 4 and context 3
    EXPECT_EQ(queue.readyChunks(), 3);
    EXPECT_EQ(*queue.popAllChunks(), (std::vector<float>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(queue.head(), 12);
    EXPECT_FALSE(queue.popAllChunks());
    queue.append(range(14, 16));  // 6 unread: not one padded chunk yet
    EXPECT_FALSE(queue.popAllChunks());
    queue.append(1, 17.0f);
    EXPECT_EQ(*queue.popAllChunks(), range(11, 17));
}

TEST(StreamingChunkQueue, DropsConsumedFloatsOnlyWhenGrowing) {
    StreamingChunkQueue queue(3, 1, 1, 1);  // padded chunk 5: room for 10
    ASSERT_GE(queue.buffer().capacity(), 10u);
    const std::size_t capacity = queue.buffer().capacity();
    queue.append(range(1, 6));
    queue.popNextChunk();
    EXPECT_EQ(queue.head(), 3);
    queue.append(std::int64_t(capacity) - 7, 0.5f);  // exactly fills the room
    EXPECT_EQ(queue.head(), 3);
    EXPECT_EQ(queue.buffer().size(), capacity);
    queue.append(1, 9.0f);  // would grow: the three consumed floats go first
    EXPECT_EQ(queue.head(), 0);
    EXPECT_EQ(queue.buffer().size(), capacity - 2);
    EXPECT_EQ(queue.buffer().front(), 3.0f);
    EXPECT_EQ(queue.buffer().back(), 9.0f);

    queue.reset();
    EXPECT_EQ(queue.buffer(), std::vector<float>{0.0f});
    EXPECT_EQ(queue.head(), 0);
    EXPECT_GE(queue.buffer().capacity(), capacity);
    queue.append(std::vector<float>{});
    EXPECT_EQ(queue.unreadFloats(), 1);
}

}  // namespace
}  // namespace aurivox
