/*
 * Runs whole streams, from text and voice to audio frames, and checks how many frames come, how
 * they are numbered and how the stream ends. A test builds a voice that makes speech end at a
 * chosen position, opens a stream while the model store is bound, then pulls frames with next() or
 * drain(). The frames come from a producing thread that holds on to the models, so the tests on
 * stopping watch the reference counts of those models to learn when the thread is gone. The last
 * test repeats the essentials for the stateful placement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/PocketTtsStreamCases.h"
#include "aurivox/tts/pockettts/PocketTtsStreamTestPack.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerStreaming.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using PocketTtsSynthesizer::AudioFrame;
using PocketTtsSynthesizer::FrameStream;
using mirelo::testing::thrownBy;

// Shared default for the token limit of a chunk; the tests with two chunks pass a smaller one to
// force a split.
constexpr std::int64_t maxTokens = PocketTtsConstants::maxTokensPerChunk;
using testing::drain;
using testing::exhausted;
using testing::neverEnds;
using testing::oneWord;
using testing::sixWords;
using testing::tenWords;
using testing::threeWords;

class PocketTtsFrameStreamTest : public ::testing::Test {
protected:
    // The store is bound just while the stream is being created. Frames are pulled after the
    // binding has ended, so a stream that looked up the store later would fail in these tests.
    std::shared_ptr<FrameStream> stream(const std::string& text, const PocketTtsVoiceData& voice, float temperature,
                                        std::optional<std::uint64_t> seed, std::int64_t tokens = maxTokens,
                                        std::stop_token stop = {}) {
        return PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
            return PocketTtsSynthesizer::synthesizeStreaming(text, voice, temperature, seed, tokens,
                                                             PocketTtsLanguage::english, stop);
        });
    }

    // Waits until the producing thread has released the generator and its models.
    void expectProducerGone(long baseline) {
        // This handle counts as one reference itself, hence the + 1. If the store alone holds the
        // model, the baseline is 1 and the wait ends at 2.
        const auto model = pack.store->flowlmStep();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The deadline turns a producer that does not stop into a failed check below instead of a
        // test run that hangs.
        while (model.use_count() > baseline + 1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_EQ(model.use_count(), baseline + 1);
    }

    testing::PocketTtsStreamTestPack pack;
};

TEST_F(PocketTtsFrameStreamTest, EndOfSpeechTailAndBudget) {
    for (const auto& c : testing::eosCases()) {
        SCOPED_TRACE(c.name);
        // Case offsets count from the start position, while the voice wants an absolute one:
        // position 100 and offset 3 become 103. The marker for speech without an end is passed on
        // unchanged, since adding a position to it would turn it into another number.
        const float offset = c.offset >= neverEnds ? neverEnds : static_cast<float>(c.position) + c.offset;
        const auto voice = pack.voiceEndingAt(c.text, c.position, offset);
        const auto out = drain(*stream(c.text, voice, 0.7F, 7));
        ASSERT_EQ(out.frames.size(), static_cast<std::size_t>(c.frames));
        for (std::size_t i = 0; i < out.frames.size(); ++i) {
            EXPECT_EQ(out.frames[i].frameIndex, static_cast<int>(i));
            EXPECT_EQ(out.frames[i].chunkIndex, 0);
            EXPECT_EQ(out.frames[i].chunkCount, 1);
            // Without a session there is no utterance to number; the stateful test further down
            // expects 0 here.
            EXPECT_FALSE(out.frames[i].utteranceIndex.has_value());
            EXPECT_EQ(out.frames[i].samples.size(), 1920U);
        }
        // Frames made before the cache ran out are still delivered, and the error follows them.
        // That is why the count is checked in both branches.
        if (c.exhaustedAt) {
            EXPECT_EQ(out.error, exhausted(*c.exhaustedAt));
        } else {
            EXPECT_EQ(out.error, std::nullopt);
        }
    }
}

TEST_F(PocketTtsFrameStreamTest, SameSeedGivesBitIdenticalFramesAndAnotherSeedDiffers) {
    // Speech ends 23 steps after the start at position 100, which gives 23 frames.
    const auto voice = pack.voiceEndingAt(tenWords, 100, 100 + 20 + 3);
    const auto first = drain(*stream(tenWords, voice, 0.7F, 42));
    const auto second = drain(*stream(tenWords, voice, 0.7F, 42));
    const auto other = drain(*stream(tenWords, voice, 0.7F, 43));
    // The counts are settled first, because the loop indexes both lists and compares 1920 samples
    // of each frame.
    ASSERT_EQ(first.frames.size(), 23U);
    ASSERT_EQ(second.frames.size(), first.frames.size());
    ASSERT_EQ(other.frames.size(), first.frames.size());
    for (std::size_t i = 0; i < first.frames.size(); ++i) {
        EXPECT_EQ(0, std::memcmp(first.frames[i].samples.data(), second.frames[i].samples.data(), 1920 * sizeof(float)));
    }
    // The very first frame has to differ, so the seed takes effect from the first latent and not
    // just later on.
    EXPECT_NE(first.frames[0].samples, other.frames[0].samples);

    // Without a seed every stream draws its own from the system.
    const auto quick = pack.voiceEndingAt(tenWords, 100, 100 + 3);
    const auto unseeded = drain(*stream(tenWords, quick, 0.7F, std::nullopt));
    const auto again = drain(*stream(tenWords, quick, 0.7F, std::nullopt));
    ASSERT_EQ(unseeded.frames.size(), 3U);
    ASSERT_EQ(again.frames.size(), 3U);
    EXPECT_NE(unseeded.frames[0].samples, again.frames[0].samples);
}

// The cache restarts from the voice in every chunk, the Mimi state runs on: at temperature 0 the
// second chunk's frames are those of the second sentence spoken alone, shifted by the Mimi
// counter the first chunk advanced.
TEST_F(PocketTtsFrameStreamTest, TwoChunksRestartTheCacheButNotTheMimiState) {
    const std::string firstSentence = "One two three four five.";
    const std::string secondSentence = "Six seven eight nine ten eleven.";
    // The longer sentence sets the limit, so either sentence fits into one chunk while both
    // together do not. That gives exactly the two chunks expected below.
    const std::int64_t limit = std::max(pack.tokens(firstSentence), pack.tokens(secondSentence));
    // Speech ends a few steps into each chunk: at absolute position voice + limit + 3.
    const std::int64_t voicePosition = 100;
    const auto voice = pack.voiceEndingAt("", voicePosition + pack.tokens(""), voicePosition + limit + 6);
    const auto both = drain(*stream(firstSentence + " " + secondSentence, voice, 0.0F, 1, limit));
    // Same voice, limit and temperature as above, so the sentence before it is the one difference
    // between the streams.
    const auto alone = drain(*stream(secondSentence, voice, 0.0F, 1, limit));
    ASSERT_EQ(both.error, std::nullopt);
    ASSERT_EQ(alone.error, std::nullopt);
    // Counts the frames of chunk 0 and then uses the number as the index where chunk 1 begins.
    // This holds if the chunks come one after the other, which the loop below confirms frame by
    // frame.
    const auto firstChunk = static_cast<std::size_t>(
        std::count_if(both.frames.begin(), both.frames.end(), [](const AudioFrame& f) { return f.chunkIndex == 0; }));
    ASSERT_GE(firstChunk, 3U);
    ASSERT_GE(alone.frames.size(), 3U);
    // The second chunk is as long as the sentence spoken alone. Leftover cache positions from the
    // first chunk would move the end of speech and change this count.
    ASSERT_EQ(both.frames.size(), firstChunk + alone.frames.size());
    for (std::size_t i = 0; i < both.frames.size(); ++i) {
        const bool second = i >= firstChunk;
        EXPECT_EQ(both.frames[i].chunkIndex, second ? 1 : 0);
        EXPECT_EQ(both.frames[i].chunkCount, 2);
        // The frame index starts again at 0 in each chunk, so a frame is identified by chunk and
        // frame index together.
        EXPECT_EQ(both.frames[i].frameIndex, static_cast<int>(second ? i - firstChunk : i));
    }
    // One sample sets the shift, and the loop requires it everywhere. It has to be above zero: a
    // Mimi state that was reset between chunks would give a shift of 0.
    const float shift = both.frames[firstChunk].samples[0] - alone.frames[0].samples[0];
    EXPECT_GT(shift, 0.0F);
    for (std::size_t i = 0; i < alone.frames.size(); ++i) {
        // Looks at 20 samples a frame, 0 to 1843. The step is 3 x 32 + 1, so each one falls on a
        // different place within a group of 32 samples.
        for (std::size_t j = 0; j < 1920; j += 97) {
            // Half-precision audio: each value is off by up to half a step of its magnitude.
            const float tolerance = std::fabs(alone.frames[i].samples[j]) / 512.0F + 1.0F;
            EXPECT_NEAR(both.frames[firstChunk + i].samples[j] - alone.frames[i].samples[j], shift, tolerance) << i;
        }
    }
}

// With noise, the second chunk draws where the first left off, so it is no longer the second
// sentence alone shifted by the Mimi counter.
TEST_F(PocketTtsFrameStreamTest, TheNoiseRunsOnIntoTheNextChunk) {
    const std::string firstSentence = "One two three four five.";
    const std::string secondSentence = "Six seven eight nine ten eleven.";
    const std::int64_t limit = std::max(pack.tokens(firstSentence), pack.tokens(secondSentence));
    const auto voice = pack.voiceEndingAt("", 100 + pack.tokens(""), 100 + limit + 6);
    const auto both = drain(*stream(firstSentence + " " + secondSentence, voice, 0.7F, 1, limit));
    const auto alone = drain(*stream(secondSentence, voice, 0.7F, 1, limit));
    const auto second = std::find_if(both.frames.begin(), both.frames.end(),
                                     [](const AudioFrame& f) { return f.chunkIndex == 1; });
    // Has to hold before the iterator is read; a text that was not split would leave it at the
    // end.
    ASSERT_NE(second, both.frames.end());
    ASSERT_FALSE(alone.frames.empty());
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    // A mere counter shift would change these 32 samples by nearly the same amount, leaving just
    // rounding between the smallest and the largest difference. Different noise changes each
    // latent value by its own amount and pulls the two apart.
    for (std::size_t j = 0; j < 32; ++j) {
        const float difference = second->samples[j] - alone.frames[0].samples[j];
        low = std::min(low, difference);
        high = std::max(high, difference);
    }
    EXPECT_GT(high - low, 1.0F);
}

// Left alone, this chunk runs into the end of the cache (about 390 steps) and ends with the
// exhaustion error; stopped after its first frame it ends without one.
TEST_F(PocketTtsFrameStreamTest, DroppingOrStoppingMidChunkEndsWithoutErrorAndStopsTheProducer) {
    // Four copies of the ten-word text in a row, 40 words in all.
    std::string longText = tenWords;
    for (int i = 0; i < 3; ++i) longText += " " + tenWords;
    const auto voice = pack.voiceEndingAt(longText, 120, neverEnds);
    // The handle used for asking is a reference too, so it is taken off. The count is read before
    // a stream exists and stands for the idle state.
    const long baseline = pack.store->flowlmStep().use_count() - 1;
    {
        // The block ends the life of the stream while its producer is still at work; dropping the
        // handle is the one signal the producer gets.
        auto frames = stream(longText, voice, 0.7F, 3);
        ASSERT_TRUE(frames->next().has_value());
    }
    expectProducerGone(baseline);

    std::stop_source stop;
    auto frames = stream(longText, voice, 0.7F, 3, maxTokens, stop.get_token());
    ASSERT_TRUE(frames->next().has_value());
    stop.request_stop();
    // Frames already finished when the stop came may still arrive, so the test allows some but no
    // error.
    const auto rest = drain(*frames);
    EXPECT_EQ(rest.error, std::nullopt);
    // From position 120 a cache of 512 leaves 392 steps, and one frame has already been taken.
    // Fewer than 391 more means that the chunk was cut short.
    EXPECT_LT(rest.frames.size(), 392U - 1);
    expectProducerGone(baseline);
}

TEST_F(PocketTtsFrameStreamTest, SetUpRefusesAMissingStoreAndABadTemperature) {
    const auto voice = pack.voiceEndingAt(tenWords, 100, neverEnds);
    // Called directly, outside withModelStore, so that no store is bound. The second call uses a
    // voice name instead of voice data and has to fail with the same text.
    const auto noStore = thrownBy<PocketTTSError>([&] {
        PocketTtsSynthesizer::synthesizeStreaming(tenWords, voice, 0.7F, 1, maxTokens, PocketTtsLanguage::english);
    });
    EXPECT_EQ(noStore.text(), "PocketTtsSynthesizer requires a model store context.");
    const auto byName = thrownBy<PocketTTSError>([&] {
        PocketTtsSynthesizer::synthesizeStreaming(tenWords, std::string("alba"), 0.7F, 1, maxTokens,
                                                  PocketTtsLanguage::english);
    });
    EXPECT_EQ(byName.text(), "PocketTtsSynthesizer requires a model store context.");
    // NaN is not less than zero, so a plain `temperature < 0` would let it through. Both values
    // are refused when the stream is created, before a frame is asked for.
    for (const float temperature : {-0.1F, std::numeric_limits<float>::quiet_NaN()}) {
        const auto error = thrownBy<PocketTTSError>([&] { stream(tenWords, voice, temperature, 1); });
        EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
        EXPECT_EQ(error.text(), "PocketTTS temperature must not be negative");
    }
    // The failures above left withModelStore by an exception, and the binding has to be undone on
    // that path as well.
    EXPECT_EQ(PocketTtsSynthesizer::boundModelStore(), nullptr);
}

// With the stateful placement the text is one piece of a session: its frames carry the
// utterance index, and stopping or dropping the stream ends generation within a step (the chunk
// would otherwise run its 150 steps).
TEST(PocketTtsStatefulFrameStream, FramesComeFromASessionAndStopWithTheStream) {
    testing::PocketTtsStreamTestPack pack({.placement = PocketTtsModelPlacement::aneState});
    const auto stream = [&](const PocketTtsVoiceData& voice, std::stop_token stop) {
        return PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
            return PocketTtsSynthesizer::synthesizeStreaming(tenWords, voice, 0.7F, 3, maxTokens,
                                                             PocketTtsLanguage::english, stop);
        });
    };
    // Here the handle is kept, so the baseline already includes it and the wait below needs no +
    // 1.
    const auto steps = pack.store->stateModels().generate;
    const long baseline = steps.use_count();
    // The end is given here as 13 steps and not as an absolute position; 13 frames come out.
    const auto out = drain(*stream(pack.stateVoiceEndingAt(tenWords, 100, 10 + 3), {}));
    EXPECT_EQ(out.error, std::nullopt);
    ASSERT_EQ(out.frames.size(), 13U);
    for (std::size_t i = 0; i < out.frames.size(); ++i) {
        EXPECT_EQ(out.frames[i].frameIndex, static_cast<int>(i));
        EXPECT_EQ(out.frames[i].utteranceIndex, 0);
    }

    const auto never = pack.stateVoiceEndingAt(tenWords, 100, neverEnds);
    // Counts the predictions made so far, so that the bound at the end covers just the two
    // interrupted streams.
    const auto before = steps->predictionStatistics().count;
    {
        const auto frames = stream(never, {});
        ASSERT_TRUE(frames->next().has_value());
    }
    std::stop_source stop;
    const auto frames = stream(never, stop.get_token());
    ASSERT_TRUE(frames->next().has_value());
    stop.request_stop();
    const auto rest = drain(*frames);
    EXPECT_EQ(rest.error, std::nullopt);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (steps.use_count() > baseline && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(steps.use_count(), baseline);
    // Two full runs would make 2 x 150 = 300 predictions, and together the two streams have to
    // stay below 298. The number is read after the producers are gone, since it could still grow
    // before that.
    EXPECT_LT(steps->predictionStatistics().count - before, 2U * 150U - 2U);
}

}  // namespace
}  // namespace aurivox
