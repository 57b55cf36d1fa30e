/*
 * Pins the contracts of the value types around sliding-window recognition: the configuration, its
 * error and the update sent to listeners. No audio or model is involved. Configurations come from
 * the presets, from a custom chunk length or from changing a copy, and are then compared whole,
 * measured in samples and validated. A failed validation surfaces as the error type, whose texts
 * are pinned on their own further down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrConfig.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrError.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowTranscriptionUpdate.h"

using namespace aurivox;
using Error = SlidingWindowAsrError;

namespace {

// Takes the durations in stream order (left, chunk, right), whereas the aggregate starts with
// chunk, hypothesis, left, right. The other fields keep the values of the default preset, which
// passes validation, so a refusal comes from these three.
SlidingWindowAsrConfig withWindow(double left, double chunk, double right) {
    SlidingWindowAsrConfig config = SlidingWindowAsrConfig::defaultConfig();
    config.leftContextSeconds = left;
    config.chunkSeconds = chunk;
    config.rightContextSeconds = right;
    return config;
}

TEST(SlidingWindowAsrConfigTest, PresetsAndCustom) {
    const SlidingWindowAsrConfig standard = SlidingWindowAsrConfig::defaultConfig();
    const SlidingWindowAsrConfig streaming = SlidingWindowAsrConfig::streaming();
    EXPECT_EQ(standard, (SlidingWindowAsrConfig{11.0, 2.0, 2.0, 2.0, 10.0, 0.85, std::nullopt, std::nullopt}));
    EXPECT_EQ(streaming, (SlidingWindowAsrConfig{11.0, 1.0, 2.0, 2.0, 10.0, 0.80, std::nullopt, std::nullopt}));
    // Both presets fill the model's input exactly: 2 + 11 + 2 = 15 s, times 16000 is 240000
    // samples. Lengthening a chunk or a context in either would make validate() throw.
    for (const SlidingWindowAsrConfig& preset : {standard, streaming}) {
        EXPECT_EQ(preset.windowSamples(), 240000);
        EXPECT_NO_THROW(preset.validate());
    }
    // Pairs of a chunk length and the hypothesis length custom() gives it. The values agree with
    // half the chunk capped at 1 s: 1 gives 0.5, 4 gives 1 instead of 2, 11 gives 1 instead of
    // 5.5.
    const std::vector<std::pair<double, double>> custom{{1.0, 0.5}, {4.0, 1.0}, {11.0, 1.0}};
    for (const auto& [chunk, hypothesis] : custom) {
        const SlidingWindowAsrConfig made = SlidingWindowAsrConfig::custom(chunk, 0.9);
        EXPECT_EQ(made, (SlidingWindowAsrConfig{chunk, hypothesis, 2.0, 2.0, 10.0, 0.9, std::nullopt, std::nullopt})) << chunk;
    }
}

TEST(SlidingWindowAsrConfigTest, WindowSamplesTruncateEachTermAndValidateAgainstTheModel) {
    struct Case {
        double left, chunk, right;
        std::int64_t samples;
        std::optional<std::string> message;
    };
    // The limit is checked in samples, not in seconds. With 2.00001 s on the left, 32000.16
    // truncates to 32000, and 32000 + 176000 + 32000 = 240000 is just allowed although the seconds
    // add up to more than 15.
    const std::vector<Case> cases{
        {2, 11.5, 2, 248000,
         "leftContextSeconds + chunkSeconds + rightContextSeconds = 15.5s (248000 samples) exceeds the model's "
         "maximum input of 15.0s (240000 samples at 16 kHz)"},
        {2.00001, 11, 2, 240000, std::nullopt},
        {2, 11, 2, 240000, std::nullopt},
        {3, 11, 2, 256000,
         "leftContextSeconds + chunkSeconds + rightContextSeconds = 16.0s (256000 samples) exceeds the model's "
         "maximum input of 15.0s (240000 samples at 16 kHz)"},
        {0.1, 0.1, 0.1, 4800, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        const SlidingWindowAsrConfig config = withWindow(c.left, c.chunk, c.right);
        EXPECT_EQ(config.windowSamples(), c.samples);
        if (!c.message) {
            EXPECT_NO_THROW(config.validate());
            continue;
        }
        try {
            config.validate();
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_EQ(error.errorCase(), Error::Case::invalidConfiguration);
            EXPECT_EQ(error.message(), *c.message);
            // message() holds the bare detail, while what() puts the description of the error case
            // in front of it.
            EXPECT_EQ(std::string(error.what()), "Invalid configuration: " + *c.message);
        }
    }
    // Durations no sample count can be made of are refused by name.
    for (const double bad : {-1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        // Converting a double outside the integer's range is undefined in C++, so such values have
        // to be refused before the sample count is computed. Finding the text at position 0 makes
        // the message check a prefix test that leaves the printed number open.
        try {
            withWindow(2, bad, 2).validate();
            ADD_FAILURE() << bad;
        } catch (const Error& error) {
            EXPECT_EQ(error.errorCase(), Error::Case::invalidConfiguration);
            EXPECT_EQ(error.message().rfind("chunkSeconds = ", 0), 0u) << error.message();
        }
    }
}

TEST(SlidingWindowAsrConfigTest, ApplyingAndTheRecognizerConfiguration) {
    const SlidingWindowAsrConfig base = SlidingWindowAsrConfig::defaultConfig();
    EXPECT_EQ(base.asrConfig(), ASRConfig::defaultConfig());
    TdtConfig tdt;
    tdt.blankId = 1024;
    const SlidingWindowAsrConfig withTdt = base.applying(tdt);
    EXPECT_EQ(withTdt.tdtConfig, tdt);
    EXPECT_EQ(withTdt.asrConfig().tdtConfig(), tdt);
    const ASRConfig& standard = ASRConfig::defaultConfig();
    // The expected value copies the remaining arguments from the default, so a setting that
    // asrConfig() failed to carry over would show up as a difference.
    EXPECT_EQ(withTdt.asrConfig(),
              ASRConfig(standard.sampleRate(), tdt, standard.encoderHiddenSize(), standard.parallelChunkConcurrency(),
                        standard.streamingEnabled(), standard.streamingThreshold(), standard.melChunkContextOverride(),
                        standard.dualDecodeArbitration(), standard.seamGapRepair(),
                        standard.seamGapRepairMinGapSeconds()))
        << "only the decoder settings differ";
    // The optional wrapper selects the language overload of applying(). Calls chain without losing
    // earlier changes: the decoder settings applied above survive.
    const SlidingWindowAsrConfig french = withTdt.applying(std::optional<Language>(Language::french));
    EXPECT_EQ(french.language, Language::french);
    EXPECT_EQ(french.tdtConfig, tdt);
    EXPECT_EQ(french.applying(std::optional<Language>()).language, std::nullopt) << "an absent hint clears it";
}

TEST(SlidingWindowAsrErrorTest, Descriptions) {
    struct Case {
        Error error;
        std::string text;
    };
    const auto cause = std::make_exception_ptr(std::runtime_error("disk on fire"));
    const std::vector<Case> cases{
        {Error::streamAlreadyExists(AudioSource::microphone), "A stream already exists for source: microphone"},
        {Error::streamAlreadyExists(AudioSource::system), "A stream already exists for source: system"},
        {Error::audioBufferProcessingFailed(cause), "Audio buffer processing failed: disk on fire"},
        {Error::audioConversionFailed(cause), "Audio conversion failed: disk on fire"},
        {Error::modelProcessingFailed(cause), "Model processing failed: disk on fire"},
        {Error::invalidConfiguration("too long"), "Invalid configuration: too long"},
        {Error::modelsNotLoaded(), "ASR models have not been loaded"},
        {Error::bufferOverflow(), "Audio buffer overflow occurred"},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(c.error.what()), c.text);
    EXPECT_EQ(Error::streamAlreadyExists(AudioSource::system).source(), AudioSource::system);
    // Exception pointers compare equal when they refer to the same exception object, so the error
    // has to keep the pointer it was given.
    EXPECT_EQ(Error::modelProcessingFailed(cause).underlyingError(), cause);
}

TEST(SlidingWindowTranscriptionUpdateTest, TokensAreTheTimingsPieces) {
    // Two token ids but no timings: tokens() is built from the timings, so it is empty until they
    // are filled in.
    SlidingWindowTranscriptionUpdate update{"hello", true, 0.9f, {}, {1, 2}, {}, std::nullopt, std::nullopt};
    EXPECT_TRUE(update.tokens().empty());
    update.tokenTimings = {{"\u2581hel", 1, 0.0, 0.08, 0.9f}, {"lo", 2, 0.08, 0.16, 0.9f}};
    EXPECT_EQ(update.tokens(), (std::vector<std::string>{"\u2581hel", "lo"}));
}

}  // namespace
