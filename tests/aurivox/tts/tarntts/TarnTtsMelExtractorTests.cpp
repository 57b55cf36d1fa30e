/*
 * Checks the extractor that turns 24 kHz samples into frames of 100 log-mel bands. Real speech,
 * cut at lengths around the frame boundaries, is compared with values from a separate reference
 * computation. Small made-up inputs then show the rules one by one: reflected padding, the floor
 * for silence and the place of a pure tone among the bands. The speech fixture collects its
 * reference jobs, runs them together once and leaves the results for its tests to read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "aurivox/tts/tarntts/TarnTtsMelExtractor.h"
#include "aurivox/tts/tarntts/TarnTtsTestSupport.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace aurivox {
namespace {

using mirelo::testing::AudioTools::speak;
using Frames = std::vector<TarnTtsMelExtractor::Frame>;

// `name` also identifies the case in the reference results, so it must be unique. `frames` follows
// (samples + 128) / 256 rounded down: 383 gives 511 / 256 = 1, and 384 gives 512 / 256 = 2.
struct LengthCase {
    const char* name;
    std::size_t samples;
    std::size_t frames;
};

// The lengths at the frame boundaries, cut from one spoken recording.
const LengthCase lengthCases[] = {
    {"n127", 127, 0}, {"n128", 128, 1}, {"n383", 383, 1}, {"n384", 384, 2}, {"n1000", 1000, 4}, {"n24000", 24000, 94},
};

class TarnTtsMelExtractorTest : public ::testing::Test {
protected:
    // Runs once for the suite, since speaking and the reference run are slow. Every job has to be
    // added before `run()`, and results can be read only after it.
    static void SetUpTestSuite() {
        dir = std::make_unique<mirelo::testing::TempDir>();
        speak(*dir / "speech.wav", "The quick brown fox jumps over the lazy dog.", "en", 24000);
        speech = new std::vector<float>(AudioConverter(24000.0).resampleAudioFile((*dir / "speech.wav").string()));
        reference = std::make_unique<testing::TarnTtsReference>(*dir / "reference");
        for (const auto& c : lengthCases) {
            reference->mel(c.name, std::span(*speech).first(c.samples));
        }
        reference->pad("n1000", std::span(*speech).first(1000));
        reference->run();
    }
    // The folder goes last because the reference works inside it.
    static void TearDownTestSuite() {
        reference.reset();
        delete speech;
        dir.reset();
    }

    static inline std::unique_ptr<mirelo::testing::TempDir> dir;
    static inline std::vector<float>* speech = nullptr;
    static inline std::unique_ptr<testing::TarnTtsReference> reference;
};

TEST_F(TarnTtsMelExtractorTest, FramesMatchNumpyAtEveryBoundaryLength) {
    TarnTtsMelExtractor extractor;
    for (const auto& c : lengthCases) {
        ASSERT_GE(speech->size(), c.samples);
        // Fewer than 128 samples, half a hop, give no frame at all.
        EXPECT_EQ(TarnTtsMelExtractor::frameCount(static_cast<std::int64_t>(c.samples)),
                  c.samples < 128 ? 0 : static_cast<std::int64_t>(c.frames))
            << c.name;
        const Frames got = extractor.extract(std::span(*speech).first(c.samples));
        ASSERT_EQ(got.size(), c.frames) << c.name;
        const std::vector<float> want = reference->floats(c.name, "mel");
        // The reference is one flat list: band m of frame t is at t * 100 + m.
        ASSERT_EQ(want.size(), c.frames * 100) << c.name;
        // Single-precision transforms against double-precision ones. Their rounding is relative to
        // the frame's loudest band, so a band far below it may differ more in the logarithm.
        for (std::size_t t = 0; t < c.frames; ++t) {
            const double peak = *std::max_element(want.begin() + static_cast<std::ptrdiff_t>(t * 100),
                                                  want.begin() + static_cast<std::ptrdiff_t>(t * 100 + 100));
            for (std::size_t m = 0; m < 100; ++m) {
                const double expected = want[t * 100 + m];
                // A band at the peak may differ by about 0.001. One that lies 10 below it in
                // natural logarithm gets 0.001 + 0.000001 * 22026, about 0.023.
                const double tolerance = 1e-3 + 1e-6 * std::exp(peak - expected);
                ASSERT_NEAR(got[t][m], expected, tolerance) << c.name << " frame " << t << " band " << m;
            }
        }
    }
}

TEST_F(TarnTtsMelExtractorTest, PaddingReflectsWithoutRepeatingTheEdgeSample) {
    const auto audio = std::span(*speech).first(1000);
    const std::vector<float> padded = TarnTtsMelExtractor::reflectPadded(audio);
    // 512 samples are added at each end: 1000 + 2 * 512 = 2024.
    ASSERT_EQ(padded.size(), 2024u);
    // The input starts at index 512, so index 0 lies 512 places before it and mirrors to
    // audio[512]. The last index lies 512 places after audio[999] and mirrors to audio[487].
    EXPECT_EQ(padded.front(), audio[512]);
    EXPECT_EQ(padded.back(), audio[487]);
    EXPECT_EQ(padded[511], audio[1]);
    EXPECT_EQ(padded[512], audio[0]);
    EXPECT_EQ(padded[1511], audio[999]);
    EXPECT_EQ(padded[1512], audio[998]);
    EXPECT_EQ(padded, reference->floats("n1000", "pad"));
}

TEST(TarnTtsMelExtractor, ShortInputsClampTheirReflection) {
    // Fewer than 513 samples: the left edge repeats the last sample, the right one the first.
    const std::vector<float> audio{1, 2, 3};
    const std::vector<float> padded = TarnTtsMelExtractor::reflectPadded(audio);
    ASSERT_EQ(padded.size(), 1027u);
    // The three samples sit at indexes 512 to 514. Going left, 511 mirrors to audio[1] and 510 to
    // audio[2]; anything further would run past the end and stays at audio[2].
    EXPECT_EQ(padded[0], 3);
    EXPECT_EQ(padded[510], 3);
    EXPECT_EQ(padded[511], 2);
    EXPECT_EQ(padded[515], 2);
    EXPECT_EQ(padded[516], 1);
    EXPECT_EQ(padded[1026], 1);
    // Empty input gets no padding, as there is no sample to reflect, and so yields no frames.
    EXPECT_TRUE(TarnTtsMelExtractor::reflectPadded({}).empty());
    EXPECT_TRUE(TarnTtsMelExtractor().extract({}).empty());
}

TEST(TarnTtsMelExtractor, SilenceSitsAtTheFloor) {
    const std::vector<float> zeros(24000, 0.0F);
    const Frames frames = TarnTtsMelExtractor().extract(zeros);
    ASSERT_EQ(frames.size(), 94u);
    for (const auto& frame : frames) {
        // The floor keeps the logarithm finite when a band has no energy; -16.118095 is the
        // natural logarithm of about 1e-7.
        for (const float value : frame) ASSERT_NEAR(value, -16.118095F, 1e-5F);
    }
    EXPECT_NEAR(std::log(TarnTtsConstants::logMelFloor), TarnTtsConstants::logMelFloorValue, 1e-5);
}

TEST(TarnTtsMelExtractor, AThousandHertzSinePeaksInTheBandCentredNearest) {
    std::vector<float> sine(24000);
    for (std::size_t i = 0; i < sine.size(); ++i) {
        sine[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 24000.0));
    }
    // The bands' centres on the HTK scale, 0 Hz to 12 kHz in 101 equal mel steps.
    const double top = 2595 * std::log10(1 + 12000.0 / 700);
    std::size_t nearest = 0;
    double best = 1e9;
    for (std::size_t m = 0; m < 100; ++m) {
        // Band m is centred on step m + 1, as step 0 is the lower edge of the first band. Steps
        // are about 32.34 mel wide and 1000 Hz is about 1000 mel, so step 31 is nearest: band 30,
        // centred near 1004 Hz.
        const double centre = 700 * (std::pow(10.0, top * static_cast<double>(m + 1) / 101 / 2595) - 1);
        if (std::fabs(centre - 1000) < best) {
            best = std::fabs(centre - 1000);
            nearest = m;
        }
    }
    const Frames frames = TarnTtsMelExtractor().extract(sine);
    // Two frames are left out at each end. The 512 reflected samples there equal two hops of 256,
    // and mirroring breaks the sine's phase.
    for (std::size_t t = 2; t + 2 < frames.size(); ++t) {
        const auto peak = std::max_element(frames[t].begin(), frames[t].end()) - frames[t].begin();
        ASSERT_EQ(static_cast<std::size_t>(peak), nearest) << "frame " << t;
    }
}

}  // namespace
}  // namespace aurivox
