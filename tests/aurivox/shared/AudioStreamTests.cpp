/*
 * Writes numbered samples into an audio stream and checks which chunks come out, with which start
 * times. Chunks leave in two ways: a bound callback gets them during a write, or a caller polls
 * for them when no callback is bound. Both ways consume the same buffer, so the order of writes,
 * binds and reads decides what each expectation sees. Most cases use 16,000 Hz, or a rate of 4 so
 * that a chunk is four samples that can be checked by hand. The last test polls on one thread
 * while another writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "aurivox/shared/AudioConverterError.h"
#include "aurivox/shared/AudioStream.h"
#include "aurivox/shared/AudioStreamError.h"

using aurivox::AudioStream;
using aurivox::AudioStreamError;
using Chunking = aurivox::AudioStreamChunkingStrategy;
using Startup = aurivox::AudioStreamStartupStrategy;
using namespace platform::avfoundation;

namespace {

// Gives every sample a value that tells its place in the signal, so a lost, repeated or shifted
// sample shows in a plain comparison. Whole numbers up to 2^24 are exact in a float, which the
// largest ramp here stays well below, so the tests can compare with equality.
std::vector<float> ramp(float from, std::size_t count) {
    std::vector<float> v(count);
    std::iota(v.begin(), v.end(), from);
    return v;
}

// What a bound callback received.
struct Received {
    std::vector<std::vector<float>> chunks;
    std::vector<double> times;
    // The returned function holds a pointer to this object, so the object must stay in place and
    // outlive the binding.
    AudioStream::Callback callback() {
        return [this](const std::vector<float>& chunk, double time) {
            chunks.push_back(chunk);
            times.push_back(time);
        };
    }
};

// One set of durations with the sample counts expected from them. An empty skip means a skip as
// long as the chunk, hence no overlap.
struct SizeCase {
    double rate, chunk;
    std::optional<double> skip;
    std::int64_t chunkSize, skipSize, overlapSize;
    double overlap;
    std::int64_t capacity;
};

class StreamSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(StreamSizes, DerivesSamplesAndDefaultCapacityFromTheDurations) {
    const SizeCase& c = GetParam();
    // The last case tells rounding of the whole from adding rounded parts: 44,100 × 0.00003 is
    // 1.323, so chunk and skip are 1 sample each, yet the capacity is 3, from 44,100 × 0.00006 =
    // 2.646.
    AudioStream stream(c.chunk, c.skip, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, c.rate);
    EXPECT_EQ(stream.chunkSize(), c.chunkSize);
    EXPECT_EQ(stream.skipSize(), c.skipSize);
    EXPECT_EQ(stream.overlapSize(), c.overlapSize);
    EXPECT_DOUBLE_EQ(stream.chunkOverlap(), c.overlap);
    EXPECT_EQ(stream.sampleRate(), c.rate);
    EXPECT_EQ(stream.chunkDuration(), c.chunk);
    EXPECT_EQ(stream.chunkingStrategy(), Chunking::useFixedSkip);

    // The capacity shows in what an overflow keeps: the newest `capacity` samples.
    const std::size_t written = static_cast<std::size_t>(c.capacity) + 1000;
    // Without a callback nothing is taken out during the write, so the 1,000 oldest samples have
    // to give way. The first chunk then starts with value 1000, and its time moves on by the same
    // 1,000 samples.
    stream.write(ramp(0, written));
    const auto first = stream.readChunkIfAvailable();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->chunk.front(), 1000.0f);
    EXPECT_DOUBLE_EQ(first->chunkStartTime, 1000 / c.rate);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamSizes,
                         ::testing::Values(SizeCase{16000, 1.0, std::nullopt, 16000, 16000, 0, 0.0, 32000},
                                           SizeCase{16000, 1.0, 0.25, 16000, 4000, 12000, 0.75, 20000},
                                           SizeCase{16000, 0.5, 0.5, 8000, 8000, 0, 0.0, 16000},
                                           SizeCase{4, 1.0, 0.5, 4, 2, 2, 0.5, 6},
                                           SizeCase{44100, 0.00003, std::nullopt, 1, 1, 0, 0.0, 3}));

TEST(AudioStream, RefusesSettingsItCannotWorkWith) {
    // Turns the outcome of a construction into a value: the error's case, or an empty optional
    // when the settings were accepted.
    const auto caseOf = [](double chunk, std::optional<double> skip, std::optional<double> capacity) {
        try {
            AudioStream(chunk, skip, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 16000, capacity);
        } catch (const AudioStreamError& error) {
            return std::optional(error.errorCase());
        }
        return std::optional<AudioStreamError::Case>();
    };
    using Case = AudioStreamError::Case;
    EXPECT_EQ(caseOf(0.00001, std::nullopt, std::nullopt), Case::invalidChunkDuration);  // 0.16 samples
    EXPECT_EQ(caseOf(std::nan(""), std::nullopt, std::nullopt), Case::invalidChunkDuration);
    // The skip must be above zero and no longer than the chunk; 0.0 and 1.5 lie on either side of
    // that range.
    EXPECT_EQ(caseOf(1.0, 0.0, std::nullopt), Case::invalidChunkSkip);
    EXPECT_EQ(caseOf(1.0, 1.5, std::nullopt), Case::invalidChunkSkip);
    // The buffer must hold at least one whole chunk: 0.5 s is too short for a 1 s chunk, while
    // exactly 1.0 s is accepted on the next line.
    EXPECT_EQ(caseOf(1.0, 0.5, 0.5), Case::bufferTooSmall);
    EXPECT_EQ(caseOf(1.0, 0.5, 1.0), std::nullopt);
    // The text carries a number for the case, so renumbering the cases would change the message
    // that callers see.
    EXPECT_STREQ(AudioStreamError(Case::bufferTooSmall).what(),
                 "The operation couldn\u2019t be completed. (Aurivox.AudioStreamError error 0.)");
    EXPECT_STREQ(AudioStreamError(Case::invalidChunkDuration).what(),
                 "The operation couldn\u2019t be completed. (Aurivox.AudioStreamError error 2.)");
}

TEST(AudioStream, StartsSilentWithALeadInOfZeros) {
    // The silent lead-in is one chunk less one skip, 16,000 - 4,000 = 12,000 zeros, so the first
    // chunk is complete after a single skip of real audio.
    AudioStream stream(1.0, 0.25, 10.0, Chunking::useFixedSkip, Startup::startSilent, 16000);
    Received got;
    stream.bind(got.callback());
    // One sample short of the skip, so nothing may be delivered yet; the single sample written
    // next completes the chunk.
    stream.write(ramp(1, 3999));
    EXPECT_TRUE(got.chunks.empty());
    stream.write(ramp(4000, 1));
    ASSERT_EQ(got.chunks.size(), 1u);
    std::vector<float> expected(12000, 0.0f);
    const auto audio = ramp(1, 4000);
    expected.insert(expected.end(), audio.begin(), audio.end());
    EXPECT_EQ(got.chunks[0], expected);
    // The zeros lie before the stream start, so the first time is 10.0 - 0.75 = 9.25.
    EXPECT_DOUBLE_EQ(got.times[0], 9.25);
    stream.write(ramp(4001, 4000));
    ASSERT_EQ(got.chunks.size(), 2u);
    // The second chunk starts 4,000 samples later, which leaves 8,000 of the zeros in front;
    // sample 1 therefore sits at index 8,000.
    EXPECT_EQ(got.chunks[1].front(), 0.0f);
    EXPECT_EQ(got.chunks[1][8000], 1.0f);
    EXPECT_EQ(got.chunks[1].back(), 8000.0f);
    EXPECT_DOUBLE_EQ(got.times[1], 9.5);
}

// The chunks and times that one pair of strategies should give for the same eight samples.
struct OneAtATimeCase {
    const char* name;
    Chunking chunking;
    Startup startup;
    std::vector<std::vector<float>> chunks;
    std::vector<double> offsets;  // chunk start times after the stream start
};

class OneSampleAtATime : public ::testing::TestWithParam<OneAtATimeCase> {};

// Rate 4, 1-s chunks (4 samples), 0.5-s skip (2): samples 1 … 8 written one at a time.
TEST_P(OneSampleAtATime, DeliversTheChunksOfItsStrategies) {
    const auto& c = GetParam();
    AudioStream stream(1.0, 0.5, 100.0, c.chunking, c.startup, 4);
    Received got;
    stream.bind(got.callback());
    // Each write completes at most one chunk, so no backlog forms and the two chunking strategies
    // have to agree when ramping up.
    for (float v = 1; v <= 8; ++v) stream.write(std::vector<float>{v});
    EXPECT_EQ(got.chunks, c.chunks);
    // An assertion rather than an expectation, because the loop below indexes the received times
    // by the expected count.
    ASSERT_EQ(got.times.size(), c.offsets.size());
    for (std::size_t i = 0; i < c.offsets.size(); ++i) EXPECT_DOUBLE_EQ(got.times[i], 100.0 + c.offsets[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, OneSampleAtATime,
    ::testing::Values(
        OneAtATimeCase{"rampUpFixedSkip", Chunking::useFixedSkip, Startup::rampUpChunkSize, {{1, 2}, {1, 2, 3, 4}, {3, 4, 5, 6}, {5, 6, 7, 8}}, {0, 0, 0.5, 1.0}},
        OneAtATimeCase{"rampUpMostRecent", Chunking::useMostRecent, Startup::rampUpChunkSize, {{1, 2}, {1, 2, 3, 4}, {3, 4, 5, 6}, {5, 6, 7, 8}}, {0, 0, 0.5, 1.0}},
        OneAtATimeCase{"waitFixedSkip", Chunking::useFixedSkip, Startup::waitForFullChunk, {{1, 2, 3, 4}, {3, 4, 5, 6}, {5, 6, 7, 8}}, {0, 0.5, 1.0}},
        OneAtATimeCase{"silentFixedSkip", Chunking::useFixedSkip, Startup::startSilent, {{0, 0, 1, 2}, {1, 2, 3, 4}, {3, 4, 5, 6}, {5, 6, 7, 8}}, {-0.5, 0, 0.5, 1.0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two strategies differ once a single write leaves more than one full chunk in the buffer.
TEST(AudioStream, ABacklogGivesTheNewestChunkOrEveryChunkByStrategy) {
    for (const Chunking chunking : {Chunking::useMostRecent, Chunking::useFixedSkip}) {
        AudioStream stream(1.0, std::nullopt, 5.0, chunking, Startup::waitForFullChunk, 16000);
        Received got;
        stream.bind(got.callback());
        // Three seconds go into a default capacity of two, chunk plus skip, so samples 0 to 15,999
        // are dropped first. Fixed skip then delivers the chunks at 6.0 and 7.0, while most recent
        // jumps straight to the one at 7.0.
        stream.write(ramp(0, 48000));
        if (chunking == Chunking::useMostRecent) {
            ASSERT_EQ(got.chunks.size(), 1u);
            EXPECT_EQ(got.chunks[0], ramp(32000, 16000));
            EXPECT_DOUBLE_EQ(got.times[0], 7.0);
        } else {
            ASSERT_EQ(got.chunks.size(), 2u);
            EXPECT_EQ(got.chunks[0], ramp(16000, 16000));
            EXPECT_EQ(got.chunks[1], ramp(32000, 16000));
            EXPECT_DOUBLE_EQ(got.times[0], 6.0);
            EXPECT_DOUBLE_EQ(got.times[1], 7.0);
        }
        // Jumping to the newest chunk also discards the older one; it does not stay behind for a
        // later read.
        EXPECT_FALSE(stream.hasNewChunk());
    }
}

TEST(AudioStream, TimedWritesFillGapsWithSilenceAndOverwriteOverlaps) {
    {
        AudioStream stream(1.0, std::nullopt, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 16000);
        stream.write(ramp(1, 8000), 0.5);  // ends where the buffer ends: no gap
        stream.write(ramp(10001, 8000), 1.5);  // half a second later: 8,000 zeros first
        const auto first = stream.readChunkIfAvailable();
        ASSERT_TRUE(first);
        std::vector<float> expected = ramp(1, 8000);
        // Growing the vector appends the zeros expected for the gap from 0.5 s to 1.0 s.
        expected.resize(16000, 0.0f);
        EXPECT_EQ(first->chunk, expected);
        EXPECT_EQ(first->chunkStartTime, 0.0);
        // 24,000 were buffered: 8,000 remain.
        EXPECT_FALSE(stream.readChunkIfAvailable());
        // A write without a time continues where the buffer ends, so it completes the chunk that
        // began with the later timed write.
        stream.write(ramp(30001, 8000));
        const auto second = stream.readChunkIfAvailable();
        ASSERT_TRUE(second);
        EXPECT_EQ(second->chunk.front(), 10001.0f);
        EXPECT_DOUBLE_EQ(second->chunkStartTime, 1.0);
    }
    {
        AudioStream stream(1.0, std::nullopt, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 16000);
        stream.write(ramp(1, 8000), 0.5);
        // Its samples begin at 0.75 - 0.5 = 0.25 s, which is sample 4,000. The first 4,000 stay,
        // the rest are replaced, and 4,000 + 8,000 leaves 12,000, too few for a chunk.
        stream.write(ramp(10001, 8000), 0.75);  // overlaps the last 4,000 samples of the first
        EXPECT_FALSE(stream.hasNewChunk());     // 12,000 buffered
        stream.write(ramp(20001, 4000));
        const auto chunk = stream.readChunkIfAvailable();
        ASSERT_TRUE(chunk);
        std::vector<float> expected = ramp(1, 4000);
        for (const auto& part : {ramp(10001, 8000), ramp(20001, 4000)}) expected.insert(expected.end(), part.begin(), part.end());
        EXPECT_EQ(chunk->chunk, expected);
    }
    {
        // An overlap reaching before the buffer's start moves the start back.
        AudioStream stream(1.0, std::nullopt, 10.0, Chunking::useFixedSkip, Startup::waitForFullChunk, 16000);
        // One second of audio ending at 10.5 begins at 9.5, before the stream start of 10.0.
        stream.write(ramp(1, 16000), 10.5);  // ends half a second after the stream start
        const auto chunk = stream.readChunkIfAvailable();
        ASSERT_TRUE(chunk);
        EXPECT_DOUBLE_EQ(chunk->chunkStartTime, 9.5);
        EXPECT_EQ(chunk->chunk, ramp(1, 16000));
    }
}

// Binding alone does not deliver a chunk that is already waiting; the next write with samples
// does.
TEST(AudioStream, AnEmptyWriteDoesNothingAndPollingTakesOverAfterUnbind) {
    AudioStream stream(1.0, 0.5, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 4);
    stream.write(ramp(1, 4));  // a chunk waits; no callback yet
    Received got;
    stream.bind(got.callback());
    stream.write(std::vector<float>{});
    EXPECT_TRUE(got.chunks.empty());
    EXPECT_TRUE(stream.hasNewChunk());
    // Samples 1 to 6 are now buffered, which is exactly the default capacity, and give the chunks
    // 1 to 4 and 3 to 6.
    stream.write(ramp(5, 2));  // delivers the waiting chunk and the next
    ASSERT_EQ(got.chunks.size(), 2u);
    EXPECT_EQ(got.chunks[1], ramp(3, 4));

    stream.unbind();
    // Samples 5 and 6 were left over, so the buffer holds 5 to 10. Polling gives 5 to 8 and then 7
    // to 10, which starts at sample index 6, or 6 / 4 = 1.5 s.
    stream.write(ramp(7, 4));
    EXPECT_EQ(got.chunks.size(), 2u);
    const auto a = stream.readChunkIfAvailable();
    const auto b = stream.readChunkIfAvailable();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->chunk, ramp(5, 4));
    EXPECT_EQ(b->chunk, ramp(7, 4));
    EXPECT_DOUBLE_EQ(b->chunkStartTime, 1.5);
    // Samples 9 and 10 remain, two short of a full chunk.
    EXPECT_FALSE(stream.readChunkIfAvailable());
}

TEST(AudioStream, AFailingCallbackFailsItsWriteAndLeavesTheLaterChunksBuffered) {
    AudioStream stream(1.0, 0.5, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 4);
    int calls = 0;
    // Throws on the first call and accepts later ones, so the test can show that the binding
    // survives a failure.
    stream.bind([&calls](const std::vector<float>&, double) {
        if (++calls == 1) throw std::runtime_error("consumer busy");
    });
    EXPECT_THROW(stream.write(ramp(1, 6)), std::runtime_error);  // two chunks ready, the first fails
    EXPECT_EQ(calls, 1);
    // Polling works while a callback is bound, and here it takes the chunk that the failed write
    // left behind.
    const auto next = stream.readChunkIfAvailable();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->chunk, ramp(3, 4));  // the failed one was consumed, the next stayed
    // Samples 5 and 6 were still buffered as overlap, so two more complete another chunk and the
    // callback runs again.
    stream.write(ramp(7, 2));            // the stream stays usable
    EXPECT_EQ(calls, 2);
}

TEST(AudioStream, BindsCollectionsAndAsynchronousCallbacks) {
    AudioStream stream(1.0, std::nullopt, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 4);
    std::vector<std::deque<float>> deques;
    // The element type chosen here decides which container the callback gets, whatever container
    // the samples were written from.
    stream.bind<std::deque<float>>([&deques](std::deque<float> chunk, double) { deques.push_back(std::move(chunk)); });
    stream.write(std::list<float>{1, 2, 3, 4});  // not contiguous: copied first
    ASSERT_EQ(deques.size(), 1u);
    EXPECT_EQ(deques[0], (std::deque<float>{1, 2, 3, 4}));

    std::mutex lock;
    std::vector<std::pair<std::vector<float>, double>> async;
    std::promise<void> twoArrived;
    // These calls can run on other threads and in either order, so the list is guarded. The
    // promise is set once the second entry is in, because setting it twice would throw.
    stream.bind(platform::foundation::TaskPriority::utility, [&](std::vector<float> chunk, double time) {
        std::lock_guard guard(lock);
        async.emplace_back(std::move(chunk), time);
        if (async.size() == 2) twoArrived.set_value();
    });
    // Eight samples make two chunks in one write, starting at 1.0 s and 2.0 s.
    stream.write(ramp(5, 8));
    ASSERT_EQ(twoArrived.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Sorting by start time removes the arrival order. Reading without the lock is fine here,
    // since both entries were added before the promise was set.
    std::sort(async.begin(), async.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(async[0].first, ramp(5, 4));
    EXPECT_DOUBLE_EQ(async[0].second, 1.0);
    EXPECT_EQ(async[1].first, ramp(9, 4));

    std::promise<std::list<float>> asList;
    // Binding again replaces the earlier callback, and the empty optional leaves out a task
    // priority.
    stream.bind<std::list<float>>(std::nullopt, [&asList](std::list<float> chunk, double) { asList.set_value(chunk); });
    stream.write(ramp(13, 4));
    auto arrived = asList.get_future();
    ASSERT_EQ(arrived.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(arrived.get(), (std::list<float>{13, 14, 15, 16}));

    // From here on chunks stay buffered, so the next one can be taken by hand.
    stream.unbind();
    stream.write(ramp(17, 4));
    const auto sum = stream.withChunkIfAvailable<std::deque<float>>(
        [](std::deque<float> chunk, double time) { return std::accumulate(chunk.begin(), chunk.end(), 0.0f) + static_cast<float>(time); });
    ASSERT_TRUE(sum);
    // Sixteen samples came before this chunk, so its time is 16 / 4 = 4.0 s, and that is added to
    // the sum of the samples.
    EXPECT_EQ(*sum, 17 + 18 + 19 + 20 + 4.0f);
    // No full chunk is left, so both forms, with a returned value and with none, must report that
    // nothing was taken.
    EXPECT_FALSE(stream.withChunkIfAvailable([](std::vector<float>, double) { return 1; }));
    EXPECT_FALSE(stream.withChunkIfAvailable([](std::vector<float>, double) {}));
}

TEST(AudioStream, ConvertsPlatformBuffersToItsRate) {
    AudioStream stream(0.5, std::nullopt, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 16000);
    // Half a second of 48 kHz stereo, a 500 Hz tone.
    auto pcm = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(48000, 2), 24000);
    // Creating the buffer sets how many frames it can hold; the number of valid frames is set
    // separately.
    pcm.setFrameLength(24000);
    // Both channels carry the same tone, so the expected mono signal has the same amplitude.
    for (unsigned c = 0; c < 2; ++c)
        for (AVAudioFrameCount i = 0; i < 24000; ++i)
            pcm.floatChannelData()[c][i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 500 * i / 48000.0));
    stream.write(pcm);
    const auto chunk = stream.readChunkIfAvailable();
    ASSERT_TRUE(chunk);
    // 24,000 frames at 48 kHz last 0.5 s, which is 8,000 samples at 16 kHz and exactly one chunk.
    EXPECT_EQ(chunk->chunk.size(), 8000u);
    // Sample 2,000 is 0.125 s in, after 62.5 periods, at a zero crossing well away from both ends.
    // The tone is steepest there: a shift of one sample would change the value by about 0.1, far
    // beyond the tolerance.
    EXPECT_NEAR(chunk->chunk[2000], 0.5 * std::sin(2 * M_PI * 500 * 2000 / 16000.0), 1e-3);

    // A media sample buffer already in the stream's format still goes through the converter.
    auto mono = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(16000, 1), 8000);
    mono.setFrameLength(8000);
    std::copy(chunk->chunk.begin(), chunk->chunk.end(), mono.floatChannelData()[0]);
    stream.write(CMSampleBuffer::make(mono));
    const auto again = stream.readChunkIfAvailable();
    ASSERT_TRUE(again);
    // With equal rates and one channel the conversion must leave every sample unchanged, so
    // equality is expected.
    EXPECT_EQ(again->chunk, chunk->chunk);
    EXPECT_DOUBLE_EQ(again->chunkStartTime, 0.5);

    // The conversion error reaches the writer, and no chunk becomes ready from the failed write.
    EXPECT_THROW(stream.write(CMSampleBuffer(std::nullopt, 10, {})), aurivox::AudioConverterError);
    EXPECT_FALSE(stream.hasNewChunk());
}

TEST(AudioStream, AWriterAndAPollingReaderOnTwoThreadsSeeEveryChunkInOrder) {
    // The 60 s capacity holds 960,000 samples, more than the 166,500 written, so a slow reader
    // cannot lose any to an overflow.
    AudioStream stream(0.01, std::nullopt, 0, Chunking::useFixedSkip, Startup::waitForFullChunk, 16000, 60.0);
    // Blocks of 333 do not line up with chunks of 160, so many chunks are put together from two
    // writes.
    const std::size_t blocks = 500, blockSize = 333;
    std::thread writer([&] {
        for (std::size_t b = 0; b < blocks; ++b) stream.write(ramp(static_cast<float>(b * blockSize), blockSize));
    });
    std::vector<float> seen;
    std::vector<double> times;
    // Whole chunks only: 166,500 / 160 gives 1,040, and the last 100 samples stay in the buffer.
    // Waiting for more chunks than this would never end.
    const std::size_t chunks = blocks * blockSize / 160;
    while (times.size() < chunks) {
        if (auto chunk = stream.readChunkIfAvailable()) {
            seen.insert(seen.end(), chunk->chunk.begin(), chunk->chunk.end());
            times.push_back(chunk->chunkStartTime);
        } else {
            std::this_thread::yield();
        }
    }
    // The thread has to be joined before its object is destroyed, or the program would terminate.
    writer.join();
    EXPECT_EQ(seen, ramp(0, chunks * 160));
    for (std::size_t i = 0; i < times.size(); ++i) ASSERT_NEAR(times[i], static_cast<double>(i) * 0.01, 1e-9) << i;
}

}  // namespace
