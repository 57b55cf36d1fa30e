/*
 * Checks a fixed-capacity sample queue that gives samples back in the order they came, also when
 * the storage wraps around. Chunks are removed whole or, on request, partially, while peeking
 * leaves the contents in place. An append that does not fit is refused as a whole, and one
 * producer and one consumer may work on different threads.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <numeric>
#include <thread>

#include "aurivox/shared/AudioBuffer.h"
#include "aurivox/shared/AudioBufferError.h"
#include "support/FdCapture.h"
#include "support/SyslogScope.h"

using aurivox::AudioBuffer;
using aurivox::AudioBufferError;
using mirelo::testing::FdCapture;
using mirelo::testing::SyslogScope;

namespace {

// Consecutive values make order and position visible: ramp(3, 5) is 3, 4, 5, 6, 7.
std::vector<float> ramp(float from, int count) {
    std::vector<float> samples(static_cast<size_t>(count));
    std::iota(samples.begin(), samples.end(), from);
    return samples;
}

TEST(AudioBuffer, ChunksComeOutOldestFirstAcrossTheWrap) {
    AudioBuffer buffer(5);
    buffer.append(ramp(0, 4));
    // Leaves one sample, 3, in five slots, so the next four exactly fill the buffer and must wrap.
    EXPECT_EQ(buffer.getChunk(3), ramp(0, 3));
    buffer.append(ramp(4, 4));  // wraps around the end of the store
    EXPECT_EQ(buffer.availableSamples(), 5);
    EXPECT_FLOAT_EQ(buffer.utilization(), 1.0f);
    EXPECT_EQ(buffer.peekAvailable(), ramp(3, 5));
    // Asking for more than is stored removes nothing, as the full chunk on the next line shows.
    EXPECT_EQ(buffer.getChunk(6), std::nullopt);
    EXPECT_EQ(buffer.getChunk(5), ramp(3, 5));
    EXPECT_EQ(buffer.availableSamples(), 0);
    EXPECT_EQ(buffer.getChunk(1), std::nullopt);
    // A zero-length request gives no chunk rather than an empty one.
    EXPECT_EQ(buffer.getChunk(0), std::nullopt);
}

TEST(AudioBuffer, PartialChunksOnlyWhenAllowed) {
    AudioBuffer buffer(8);
    buffer.append(ramp(0, 3));
    // Three samples cannot fill four and are left alone. The next call takes 0 and 1, which leaves
    // the single sample 2 for the partial chunk.
    EXPECT_EQ(buffer.getChunkWithPartial(4, false), std::nullopt);
    EXPECT_EQ(buffer.getChunkWithPartial(2, false), ramp(0, 2));
    EXPECT_EQ(buffer.getChunkWithPartial(4, true), ramp(2, 1));
    EXPECT_EQ(buffer.getChunkWithPartial(4, true), std::nullopt);  // nothing stored
    EXPECT_EQ(buffer.getChunkWithPartial(0, true), std::nullopt);
}

TEST(AudioBuffer, AnOverflowThrowsAndKeepsWhatWasStored) {
    SyslogScope quiet(0);
    AudioBuffer buffer(4);
    buffer.append(ramp(0, 3));
    FdCapture err(STDERR_FILENO);
    try {
        // Two samples meet one free slot. Not even the first is stored, so the contents stay 0, 1,
        // 2 and the later append of 3 still fits.
        buffer.append(ramp(10, 2));
        FAIL() << "no overflow";
    } catch (const AudioBufferError& error) {
        EXPECT_EQ(error.offered(), 2u);
        EXPECT_EQ(error.free(), 1u);
        EXPECT_STREQ(error.what(), "Audio buffer overflow: 2 samples offered, 1 slots free.");
    }
    EXPECT_NE(err.release().find("[WARN] [Aurivox.AudioBuffer] Dropping 2 samples"), std::string::npos);
    EXPECT_EQ(buffer.peekAvailable(), ramp(0, 3));
    buffer.append(ramp(3, 1));
    EXPECT_EQ(buffer.getChunk(4), ramp(0, 4));

    // A negative capacity behaves as zero: utilization is 0 rather than a division by zero, an
    // empty append passes and a single sample overflows.
    AudioBuffer none(-1);
    EXPECT_FLOAT_EQ(none.utilization(), 0.0f);
    none.append({});
    // Keeps the warning of the expected overflow out of the test output.
    FdCapture quietErr(STDERR_FILENO);
    EXPECT_THROW(none.append({1.0f}), AudioBufferError);
}

TEST(AudioBuffer, ClearEmptiesIt) {
    AudioBuffer buffer(4);
    buffer.append(ramp(0, 4));
    buffer.clear();
    EXPECT_EQ(buffer.availableSamples(), 0);
    EXPECT_TRUE(buffer.peekAvailable().empty());
    // Four samples fit again after clearing, so the whole capacity is back.
    buffer.append(ramp(7, 4));
    EXPECT_EQ(buffer.getChunk(4), ramp(7, 4));
}

TEST(AudioBuffer, AProducerAndAConsumerOnTwoThreadsKeepEverySampleInOrder) {
    AudioBuffer buffer(1000);
    constexpr int total = 100000;
    std::vector<float> received;
    std::thread consumer([&] {
        while (static_cast<int>(received.size()) < total) {
            if (auto chunk = buffer.getChunkWithPartial(256, true))
                received.insert(received.end(), chunk->begin(), chunk->end());
            else
                std::this_thread::yield();
        }
    });
    // This thread is the sole producer, so space seen as free can only grow before the append, and
    // the check rules out an overflow. Sample values stay below 2^24, where a float holds each
    // integer exactly.
    for (int sent = 0; sent < total;) {
        const int size = std::min(100, total - sent);
        if (buffer.availableSamples() + size > 1000) {
            std::this_thread::yield();
            continue;
        }
        buffer.append(ramp(static_cast<float>(sent), size));
        sent += size;
    }
    // The received samples may be read here only once the consumer has finished.
    consumer.join();
    EXPECT_EQ(received, ramp(0, total));
}

}  // namespace
