/*
 * Checks the StreamingAsrUtils helpers on plain vectors, without any engine or model. The caller
 * owns the sample list and the helpers change it in place, so the tests look at what is left in
 * the list as well as at what was handed to the callback. Failing input gets the same attention: a
 * throwing callback or a failed conversion must not lose samples that were not yet processed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "StreamingTestSupport.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrUtils.h"
#include "aurivox/shared/AudioConverterError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using aurivox::StreamingAsrUtils;
using aurivox::Tokenizer;

namespace {

// Runs processRemainingAudio over `samples` and returns the chunks it was handed.
std::vector<std::vector<float>> flushed(std::vector<float>& samples, int chunk, bool& result, int failAt = 0) {
    std::vector<std::vector<float>> chunks;
    // Each piece is copied, since the span is only a view of samples that may be gone once the
    // callback returns. The copy is stored before the throw, so failAt counts from 1 and the
    // default 0 never matches. When the call throws, `result` keeps its earlier value and the
    // collected chunks are lost to the caller.
    result = StreamingAsrUtils::processRemainingAudio(samples, chunk, [&](std::span<const float> piece) {
        chunks.emplace_back(piece.begin(), piece.end());
        if (static_cast<int>(chunks.size()) == failAt) throw std::runtime_error("chunk failed");
    });
    return chunks;
}

// Values start at 1, not 0, so a real sample can't be mistaken for padding, and each value tells
// its position: index 439 holds 440.
std::vector<float> ramp(std::size_t count) {
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = static_cast<float>(i + 1);
    return values;
}

TEST(StreamingAsrUtils, RemainingAudioIsProcessedWholeChunksFirstThenPadded) {
    struct Case {
        std::size_t pending;
        std::vector<std::size_t> realSamples;  // per chunk handed over, the rest being zeros
    };
    const Case cases[] = {
        {1, {1}},                 // one sample: one chunk of it and 2559 zeros
        {3000, {2560, 440}},      // beyond one chunk nothing is dropped
        {5120, {2560, 2560}},     // two whole chunks and no padding
        {2560, {2560}},
    };
    for (const auto& c : cases) {
        std::vector<float> samples = ramp(c.pending);
        bool result = false;
        const auto chunks = flushed(samples, 2560, result);
        EXPECT_TRUE(result);
        EXPECT_TRUE(samples.empty());
        ASSERT_EQ(chunks.size(), c.realSamples.size()) << c.pending;
        // Carries the expected ramp value across chunks, which catches skipped or repeated
        // samples. For 3000 pending, the second chunk must start at 2561, run to 3000 at index 439
        // and be zero from index 440 on.
        float next = 1;
        for (std::size_t k = 0; k < chunks.size(); ++k) {
            ASSERT_EQ(chunks[k].size(), 2560u);
            for (std::size_t i = 0; i < 2560; ++i)
                ASSERT_EQ(chunks[k][i], i < c.realSamples[k] ? next + static_cast<float>(i) : 0.0f) << c.pending;
            next += static_cast<float>(c.realSamples[k]);
        }
    }
}

TEST(StreamingAsrUtils, NothingPendingCallsNothing) {
    std::vector<float> samples;
    // Starts as true so that the false below can only come from the call itself.
    bool result = true;
    EXPECT_TRUE(flushed(samples, 2560, result).empty());
    EXPECT_FALSE(result);
    // A chunk size of 0 is refused even when the list is empty, so the size check can't hide
    // behind the early return for nothing pending.
    EXPECT_THROW(StreamingAsrUtils::processRemainingAudio(samples, 0, [](std::span<const float>) {}),
                 std::invalid_argument);
}

TEST(StreamingAsrUtils, AFailingChunkStaysWithWhatFollows) {
    // The last chunk fails: it stays, padded.
    std::vector<float> samples = ramp(3000);
    bool result = false;
    EXPECT_THROW(flushed(samples, 2560, result, 2), std::runtime_error);
    // The first chunk succeeded and is gone. The 440 samples left were padded to 2560 inside the
    // list before the callback saw them, and the failure does not undo that.
    ASSERT_EQ(samples.size(), 2560u);
    EXPECT_EQ(samples[0], 2561.0f);
    EXPECT_EQ(samples[439], 3000.0f);
    EXPECT_EQ(samples[440], 0.0f);
    // A whole chunk fails: it and the rest stay unpadded.
    samples = ramp(6000);
    EXPECT_THROW(flushed(samples, 2560, result, 2), std::runtime_error);
    // After the first chunk 3440 samples remain, still more than a whole chunk, so the failing one
    // needed no padding and the list keeps its exact tail.
    ASSERT_EQ(samples.size(), 6000u - 2560u);
    EXPECT_EQ(samples.front(), 2561.0f);
    EXPECT_EQ(samples.back(), 6000.0f);
}

TEST(StreamingAsrUtils, AppendingConvertsOrLeavesTheListAlone) {
    std::vector<float> samples{0.5f};
    const aurivox::AudioConverter converter;
    StreamingAsrUtils::appendAudio(aurivox::testing::floatBuffer({0.25f, -0.25f}), converter, samples);
    EXPECT_EQ(samples, (std::vector<float>{0.5f, 0.25f, -0.25f}));
    StreamingAsrUtils::appendAudio(aurivox::testing::floatBuffer(std::vector<float>(4800, 0.1f), 48000), converter,
                                   samples);
    // 4800 samples at 48 kHz last 0.1 s, which is 1600 samples at 16 kHz, on top of the 3 already
    // there. The tolerance leaves room for the rate converter's edges.
    EXPECT_NEAR(static_cast<double>(samples.size()), 3 + 1600, 2);
    // The copy lets the check compare contents, not just the length, after the failed conversion.
    const auto before = samples;
    EXPECT_THROW(StreamingAsrUtils::appendAudio(aurivox::testing::unconvertibleBuffer(), converter, samples),
                 aurivox::AudioConverterError);
    EXPECT_EQ(samples, before);

    std::vector<int> ids{1, 2};
    int chunks = 7;
    StreamingAsrUtils::resetSharedState(samples, ids, chunks);
    EXPECT_TRUE(samples.empty());
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(chunks, 0);
}

TEST(StreamingAsrUtils, TokensDecodeToTrimmedText) {
    mirelo::testing::TempDir temp;
    platform::foundation::FileIO::write(
        temp / "vocab.json",
        R"({"0": "\u2581he", "1": "llo", "2": "\u2581world", "3": "\u00a0", "4": "\u3000\t", "5": "\n"})");
    const Tokenizer tokenizer(temp / "vocab.json");
    const struct {
        std::vector<int> ids;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{0, 1, 2}, "hello world"},
        {{0, 99, 1, 2, 99}, "hello world"},  // ids without a piece change nothing else
        {{3, 0, 1, 4}, "hello"},              // space separators and tabs are trimmed
        {{0, 5}, "he\n"},                     // line breaks are not
        {{0, 3, 2}, "he\u00a0 world"},       // inner spaces stay as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StreamingAsrUtils::decodeTokens(c.ids, tokenizer), c.text);
        // Ties the helper to Tokenizer::decode(), so the two can't drift apart in how they trim or
        // skip unknown ids.
        EXPECT_EQ(StreamingAsrUtils::decodeTokens(c.ids, tokenizer), tokenizer.decode(c.ids));
    }
}

}  // namespace
