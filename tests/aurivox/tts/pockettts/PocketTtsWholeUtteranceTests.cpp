/*
 * Runs whole-utterance synthesis on a test pack and compares the result with the frames of the
 * streaming call and with filter arithmetic worked out in the test itself. The fixture holds the
 * pack, and its store is put in place by withModelStore around each synthesis, except in the one
 * case that expects the error for a missing store. Log output is caught by creating a LogCapture
 * before the call and reading it with release afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/shared/AudioWAV.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/PocketTtsStreamTestPack.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerStreaming.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerUtterance.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using PocketTtsSynthesizer::SynthesisResult;
using mirelo::testing::thrownBy;

const std::string text = "one two three four five six";

class PocketTtsWholeUtteranceTest : public ::testing::Test {
protected:
    // Two calls with the same voice differ only in deEss and stop, because the text and the other
    // arguments are fixed here; the de-essing test relies on this. A default stop_token has no
    // stop state, so it never reports a stop request.
    SynthesisResult synthesize(const PocketTtsVoiceData& voice, bool deEss, std::stop_token stop = {}) {
        return PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
            return PocketTtsSynthesizer::synthesize(text, voice, 0.7F, 11, deEss, PocketTtsConstants::maxTokensPerChunk,
                                                    PocketTtsLanguage::english, stop);
        });
    }

    testing::PocketTtsStreamTestPack pack;
};

TEST_F(PocketTtsWholeUtteranceTest, FramesAreJoinedInOrderAndWrappedAsNormalisedWav) {
    // The last two arguments lie 8 + 3 = 11 apart, which is the frame count expected below.
    const auto voice = pack.voiceEndingAt(text, 100, 100 + 8 + 3);
    testing::LogCapture log;
    const auto result = synthesize(voice, false);
    std::vector<float> joined;
    // The stream is created inside withModelStore but pulled after the callback has returned, so
    // it has to go on working outside it.
    const auto frames = PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
        return PocketTtsSynthesizer::synthesizeStreaming(text, voice, 0.7F, 11, PocketTtsConstants::maxTokensPerChunk,
                                                         PocketTtsLanguage::english);
    });
    int count = 0;
    while (auto frame = frames->next()) {
        joined.insert(joined.end(), frame->samples.begin(), frame->samples.end());
        ++count;
    }
    EXPECT_EQ(result.frameCount, 11);
    EXPECT_EQ(count, 11);
    // An assertion rather than an expectation, since the memcmp below would read past the shorter
    // buffer if the sizes differed.
    ASSERT_EQ(result.samples.size(), joined.size());
    // Compares bits, not values: 0.0 and -0.0 would count as different.
    EXPECT_EQ(0, std::memcmp(result.samples.data(), joined.data(), joined.size() * sizeof(float)));
    EXPECT_EQ(result.audio, AudioWAV::data(joined, 24'000, true));
    EXPECT_FALSE(result.eosStep.has_value());
    const std::string logged = log.release();
    EXPECT_NE(logged.find("PocketTTS synthesizing with custom voice: '" + text + "'"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Generated 11 frames in "), std::string::npos) << logged;
    // 0.88 s over 11 frames is 0.08 s a frame, or 1920 samples at 24 kHz.
    EXPECT_NE(logged.find("Audio duration: 0.88s"), std::string::npos) << logged;
}

TEST_F(PocketTtsWholeUtteranceTest, AStreamWithoutFramesGivesAHeaderOnlyWav) {
    const auto voice = pack.voiceEndingAt(text, 100, 100 + 8 + 3);
    std::stop_source stop;
    // Requested before synthesis starts, so no frame is made. With deEss on, the clean-up also has
    // to cope with empty input.
    stop.request_stop();
    const auto result = synthesize(voice, true, stop.get_token());
    EXPECT_EQ(result.frameCount, 0);
    EXPECT_TRUE(result.samples.empty());
    // Stops here on a shorter buffer, because the next checks index bytes 36 to 43: the chunk
    // name, then its four-byte size.
    ASSERT_EQ(result.audio.size(), 44U);
    EXPECT_EQ(std::string(result.audio.begin() + 36, result.audio.begin() + 40), "data");
    // The OR is zero only if all four size bytes are zero.
    EXPECT_EQ(result.audio[40] | result.audio[41] | result.audio[42] | result.audio[43], 0);
}

// The clean-up computed here from the filter definitions: a first-order 80 Hz high-pass, then
// the 6 kHz high shelf (RBJ, unit slope) at -3 dB, in single precision.
TEST_F(PocketTtsWholeUtteranceTest, DeEssingIsTheHighPassThenTheShelf) {
    const auto voice = pack.voiceEndingAt(text, 100, 100 + 8 + 3);
    const auto plain = synthesize(voice, false);
    const auto cleaned = synthesize(voice, true);
    ASSERT_EQ(plain.samples.size(), cleaned.samples.size());
    ASSERT_GT(plain.samples.size(), 2U);

    std::vector<float> expected = plain.samples;
    const float pi2 = 6.283185F;
    const float rc = 1.0F / (80.0F * pi2);
    const float dt = 1.0F / 24'000.0F;
    // rc is about 0.001989 and dt about 0.0000417, which makes alpha about 0.9795.
    const float alpha = rc / (rc + dt);
    // The first sample passes through unchanged while the output memory starts at 0, so the second
    // becomes alpha * (x[1] - x[0]).
    float previousInput = expected[0];
    float previousOutput = 0.0F;
    for (std::size_t i = 1; i < expected.size(); ++i) {
        // Kept aside because the next line overwrites the sample in place, and the following step
        // needs the unfiltered value.
        const float input = expected[i];
        expected[i] = alpha * (previousOutput + input - previousInput);
        previousInput = input;
        previousOutput = expected[i];
    }
    // Dividing by 40 gives the square root of the amplitude gain, about 0.841; the shelf's full
    // effect is a * a, about 0.708 or -3 dB.
    const float a = std::pow(10.0F, -3.0F / 40.0F);
    const float w0 = pi2 * 6000.0F / 24'000.0F;
    const float cosW0 = std::cos(w0);
    const float beta = 2.0F * std::sqrt(a) * std::sin(w0) / 1.414F;
    // The other coefficients are divided by a0, so the loop below needs no scaling of its own.
    const float a0 = (a + 1) - (a - 1) * cosW0 + beta;
    const float b0 = a * ((a + 1) + (a - 1) * cosW0 + beta) / a0;
    const float b1 = -2.0F * a * ((a - 1) + (a + 1) * cosW0) / a0;
    const float b2 = a * ((a + 1) + (a - 1) * cosW0 - beta) / a0;
    const float a1 = 2.0F * ((a - 1) - (a + 1) * cosW0) / a0;
    const float a2 = ((a + 1) - (a - 1) * cosW0 - beta) / a0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (float& sample : expected) {
        const float x = sample;
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value moves first; the other order would lose x1 before it reached x2.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        sample = y;
    }
    // The tolerance grows with the loudest expected sample, and the fixed 1e-3 keeps it above zero
    // for a silent signal.
    float peak = 0;
    for (const float v : expected) peak = std::max(peak, std::fabs(v));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NEAR(cleaned.samples[i], expected[i], peak * 1e-4F + 1e-3F) << i;
    }
    // Without this, a flag that did nothing could pass if the filter's effect stayed within the
    // tolerance.
    EXPECT_NE(cleaned.samples, plain.samples);
    EXPECT_EQ(cleaned.audio, AudioWAV::data(cleaned.samples, 24'000, true));
}

TEST_F(PocketTtsWholeUtteranceTest, ANamedVoiceNeedsTheStoreAndItsLookup) {
    // Called outside withModelStore, so the missing store is reported before the voice name
    // matters.
    const auto noStore = thrownBy<PocketTTSError>([&] {
        PocketTtsSynthesizer::synthesize(text, std::string("alba"), 0.7F, 1, false,
                                         PocketTtsConstants::maxTokensPerChunk, PocketTtsLanguage::english);
    });
    EXPECT_EQ(noStore.text(), "PocketTtsSynthesizer requires a model store context.");
    testing::LogCapture log;
    EXPECT_ANY_THROW(PocketTtsSynthesizer::withModelStore(*pack.store, [&] {
        return PocketTtsSynthesizer::synthesize(text, std::string("nobody"), 0.7F, 1, false,
                                                PocketTtsConstants::maxTokensPerChunk, PocketTtsLanguage::english);
    }));
    // The announcement must not appear for an unknown name: the lookup has to fail before it is
    // logged.
    EXPECT_EQ(log.release().find("PocketTTS synthesizing"), std::string::npos);
}

}  // namespace
}  // namespace aurivox
