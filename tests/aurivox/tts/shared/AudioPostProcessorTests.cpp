/*
 * Runs the speech clean-up filters on small hand-made buffers and on speech mixed with a low tone,
 * then checks the samples or the energy that come out. The filters work in place, so a copy of the
 * input is kept wherever before and after are compared. The last test measures both signals with
 * Spectrum, which sums power per frequency bin, and decibels turns two band sums into a gain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "aurivox/tts/shared/AudioPostProcessor.h"
#include "platform/accelerate/DFTSetup.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace Post = aurivox::AudioPostProcessor;
namespace AudioTools = mirelo::testing::AudioTools;
using mirelo::testing::TempDir;

namespace {

constexpr float rate = 24000.0f;

TEST(AudioPostProcessorTest, ShelfCoefficientsAt24kHzAndMinus3dB) {
    // The first argument is the corner in radians per sample: 2π times 6,000 Hz is 37699.11, and
    // dividing by 24,000 gives about 1.5708.
    const auto c = Post::shelfCoefficients(37699.11f / rate, -3.0f);
    EXPECT_NEAR(c.b0, 0.841395f, 2e-6f);
    EXPECT_NEAR(c.b1, 0.085032f, 2e-6f);
    EXPECT_NEAR(c.b2, 0.145819f, 2e-6f);
    EXPECT_NEAR(c.a1, -0.101060f, 2e-6f);
    EXPECT_NEAR(c.a2, 0.173306f, 2e-6f);
}

TEST(AudioPostProcessorTest, SampleCountGuards) {
    std::vector<float> one{0.5f};
    Post::removeRumble(one, rate, 80);
    Post::smoothHighFrequencies(one, rate, 10000);
    Post::deEss(one, rate, 6000, -6);
    Post::applyTtsPostProcessing(one, rate, -6, true);
    EXPECT_EQ(one, std::vector<float>{0.5f});

    // Two samples are still too few for the shelf, but the high-pass and low-pass already run:
    // they keep the first sample and change the second.
    const std::vector<float> two{0.5f, -0.25f};
    auto shelved = two;
    Post::deEss(shelved, rate, 6000, -6);
    EXPECT_EQ(shelved, two);
    auto highPassed = two;
    Post::removeRumble(highPassed, rate, 80);
    EXPECT_EQ(highPassed[0], 0.5f);
    EXPECT_NE(highPassed[1], -0.25f);
    auto lowPassed = two;
    Post::smoothHighFrequencies(lowPassed, rate, 10000);
    EXPECT_EQ(lowPassed[0], 0.5f);
    EXPECT_NE(lowPassed[1], -0.25f);
}

TEST(AudioPostProcessorTest, ConstantInputDecaysThroughTheHighPassAndPassesTheLowPass) {
    std::vector<float> constant(2400, 0.5f);
    auto highPassed = constant;
    Post::removeRumble(highPassed, rate, 80);
    EXPECT_EQ(highPassed[0], 0.5f);
    EXPECT_EQ(highPassed[1], 0.0f);  // no change between the first two inputs
    auto lowPassed = constant;
    Post::smoothHighFrequencies(lowPassed, rate, 10000);
    // A constant must hold its level from the first sample on, with no ramp up from zero.
    for (const float sample : lowPassed) EXPECT_FLOAT_EQ(sample, 0.5f);
}

TEST(AudioPostProcessorTest, ShelfAndSmoothingOnlyWhenAsked) {
    std::vector<float> noise(4800);
    unsigned state = 12345;
    for (auto& sample : noise) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same noise on every run. The
        // shift leaves 24 bits, which a float holds exactly, and the result lies in [-0.5, 0.5):
        // the first state is 87628868, shifted 342300, so the sample is about -0.4796.
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    auto rumbleOnly = noise;
    Post::removeRumble(rumbleOnly, rate, 80);
    // A gain of zero or above must skip the shelf entirely, hence the exact comparison with the
    // high-pass alone.
    for (const float gain : {0.0f, 3.0f}) {
        auto processed = noise;
        Post::applyTtsPostProcessing(processed, rate, gain, false);
        EXPECT_EQ(processed, rumbleOnly) << gain;
    }
    // The expected signal is built in the order high-pass, shelf, smoothing, with corners at 80,
    // 6,000 and 10,000 Hz.
    auto expected = rumbleOnly;
    Post::deEss(expected, rate, 6000, -3);
    Post::smoothHighFrequencies(expected, rate, 10000);
    auto processed = noise;
    Post::applyTtsPostProcessing(processed, rate, -3, true);
    ASSERT_EQ(processed.size(), expected.size());
    for (size_t i = 0; i < processed.size(); ++i) ASSERT_NEAR(processed[i], expected[i], 1e-6f) << i;
}

// Energy per frequency band, summed over frames of 4,800 samples (5 Hz per bin at 24 kHz).
class Spectrum {
public:
    explicit Spectrum(const std::vector<float>& samples) : power_(frame / 2 + 1, 0.0) {
        auto setup = platform::accelerate::DFTSetup::makeForward(frame);
        std::vector<float> framePower(frame / 2 + 1);
        // A tail shorter than one frame is left out of the sums.
        for (size_t start = 0; start + frame <= samples.size(); start += frame) {
            setup->executeRealPower(samples.data() + start, framePower.data());
            for (size_t k = 0; k < framePower.size(); ++k) power_[k] += framePower[k];
        }
    }
    double band(double fromHz, double toHz) const {
        double sum = 0;
        for (size_t k = 0; k < power_.size(); ++k) {
            const double hz = static_cast<double>(k) * rate / frame;
            // The upper edge is excluded, so adjoining bands share no bin: 10 to 30 Hz takes bins
            // 2 to 5, which are 10, 15, 20 and 25 Hz.
            if (hz >= fromHz && hz < toHz) sum += power_[k];
        }
        return sum;
    }

private:
    static constexpr size_t frame = 4800;
    std::vector<double> power_;
};

// The inputs are power sums, so the factor is 10 and not 20: half the energy gives about -3 dB.
double decibels(double after, double before) { return 10.0 * std::log10(after / before); }

TEST(AudioPostProcessorTest, SpeechWithRumbleLosesTheRumbleAndThreeDecibelsAtTheTop) {
    TempDir temp;
    AudioTools::speak(temp / "speech.wav",
                      "She sells sea shells by the sea shore, and the shells she sells are surely seashells.", "en",
                      24000);
    AudioTools::synth(temp / "rumble.wav", 24000, 1, 8, "sine 20 vol 0.3");
    const auto speech = AudioTools::decodeFirstChannel(temp / "speech.wav", 24000);
    const auto rumble = AudioTools::decodeFirstChannel(temp / "rumble.wav", 24000);
    std::vector<float> mixed(std::min(speech.size(), rumble.size()));
    ASSERT_GT(mixed.size(), 48000u);
    for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = speech[i] * 0.7f + rumble[i];

    auto processed = mixed;
    // Smoothing is off, so the loss measured at the top comes from the shelf and not from the
    // low-pass.
    Post::applyTtsPostProcessing(processed, rate, -3.0f, false);

    const Spectrum before(mixed);
    const Spectrum after(processed);
    // A first-order high-pass at 80 Hz takes about 12 dB off a 20 Hz tone.
    EXPECT_LT(decibels(after.band(10, 30), before.band(10, 30)), -9.0);
    // The shelf is -1.5 dB at 6 kHz and nearly -3 dB from 9 kHz up; speech in between is
    // barely touched.
    const double top = decibels(after.band(6000, 12000), before.band(6000, 12000));
    EXPECT_LT(top, -1.5);
    EXPECT_GT(top, -3.2);
    const double highest = decibels(after.band(9000, 12000), before.band(9000, 12000));
    EXPECT_NEAR(highest, -2.9, 0.3);
    EXPECT_NEAR(decibels(after.band(500, 2000), before.band(500, 2000)), 0.0, 0.3);
}

}  // namespace
