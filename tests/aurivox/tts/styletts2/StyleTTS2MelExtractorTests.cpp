/*
 * Checks the mel spectrogram extractor against NumPy reference values and against results that can
 * be worked out by hand. `engineExtractor` builds it with the engine's constants, and `expectMel`
 * runs a signal through it and compares the frame count, then each value. Separate tests look at
 * the stages inside: padding, window and filterbank, which helps locate the cause when a whole
 * spectrogram differs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/StyleTTS2TestSupport.h"
#include "aurivox/tts/styletts2/pipeline/preprocess/StyleTTS2MelExtractor.h"
#include "support/AudioTools.h"

namespace aurivox {
namespace {

using K = StyleTTS2Constants;
using testing::jsonValues;
using testing::styleTts2References;

StyleTTS2MelExtractor engineExtractor() {
    return StyleTTS2MelExtractor(K::melNFFT, K::melWinLength, K::melHopLength, K::melNMels, K::melFilterSampleRate,
                                 K::melLogMean, K::melLogStd, K::melLogEpsilon);
}

void expectMel(const std::vector<float>& signal, const platform::foundation::Json& reference, const std::string& name) {
    auto extractor = engineExtractor();
    const auto result = extractor.compute(signal);
    // Asserted, like the size below, because the loop indexes both arrays and must not run on
    // mismatched lengths.
    ASSERT_EQ(result.frames, reference["frames"].get<std::int64_t>()) << name;
    const auto expected = jsonValues<float>(reference["mel"]);
    ASSERT_EQ(result.mel.size(), expected.size()) << name;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(result.mel[i], expected[i], 2e-3f) << name << " " << i;
}

TEST(StyleTTS2MelExtractor, SpectrogramsMatchNumpy) {
    const auto& mels = styleTts2References()["mel"];
    // Expected frame counts are written out here as well as stored in the reference data, so
    // regenerated data with another framing is noticed. Even an empty signal counts as one frame.
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"second", 81}, {"hop", 2}, {"short", 1}, {"empty", 1}};
    for (const auto& [name, frames] : cases) {
        EXPECT_EQ(mels[name]["frames"].get<std::int64_t>(), frames) << name;
        expectMel(jsonValues<float>(mels[name]["signal"]), mels[name], name);
    }
}

TEST(StyleTTS2MelExtractor, ASpokenPhraseMatchesNumpy) {
    const auto samples = mirelo::testing::AudioTools::decodeFirstChannel(testing::styleTts2Data("speech.wav"), K::sampleRate);
    // Guards against a truncated decode before the values are compared.
    ASSERT_GT(samples.size(), 12000u);
    expectMel(samples, styleTts2References()["mel"]["speech"], "speech");
}

TEST(StyleTTS2MelExtractor, AnEmptySignalGivesOneFrameOfTheFloor) {
    auto extractor = engineExtractor();
    const auto result = extractor.compute({});
    ASSERT_EQ(result.frames, 1);
    ASSERT_EQ(result.mel.size(), 80u);
    // Silence has zero energy, so only the epsilon is left inside the logarithm: ln(0.00001) is
    // about -11.5129, adding 4 gives -7.5129, and dividing by 4 gives -1.87823.
    const float floor = (std::log(0.00001f) + 4.0f) / 4.0f;
    for (const float value : result.mel) EXPECT_FLOAT_EQ(value, floor);
    EXPECT_NEAR(floor, -1.87823f, 1e-5f);
}

TEST(StyleTTS2MelExtractor, ReflectPaddingTable) {
    using Pad = std::vector<float>;
    // The edge sample is not repeated: the left side mirrors indexes 2 and 1, giving 3, 2, and the
    // right side does the same from the other end. The length is 4 + 2 * 2 = 8.
    EXPECT_EQ(StyleTTS2MelExtractor::reflectPad({1, 2, 3, 4}, 2), (Pad{3, 2, 1, 2, 3, 4, 3, 2}));
    // Padding longer than the signal clamps the mirrored index instead of bouncing back. On the
    // left, indexes 3, 2, 1 all become 1 (value 2); on the right, 0, -1, -2 become 0 (value 1).
    EXPECT_EQ(StyleTTS2MelExtractor::reflectPad({1, 2}, 3), (Pad{2, 2, 2, 1, 2, 1, 1, 1}));
    EXPECT_EQ(StyleTTS2MelExtractor::reflectPad({5}, 2), (Pad{5, 5, 5, 5, 5}));
    // With no sample to mirror, the padding is zeros.
    EXPECT_EQ(StyleTTS2MelExtractor::reflectPad({}, 2), (Pad{0, 0, 0, 0}));
    EXPECT_EQ(StyleTTS2MelExtractor::reflectPad({1, 2, 3}, 0), (Pad{1, 2, 3}));
}

TEST(StyleTTS2MelExtractor, TheWindowIsCentredHannOfTwelveHundred) {
    const auto extractor = engineExtractor();
    const auto& window = extractor.window();
    ASSERT_EQ(window.size(), 2048u);
    // The 1200 samples sit at offset (2048 - 1200) / 2 = 424 and end at 1623. Index 424 is zero
    // too, because a Hann window starts at zero; the peak is at 424 + 600 = 1024.
    for (int i = 0; i <= 424; ++i) EXPECT_EQ(window[static_cast<std::size_t>(i)], 0.0f) << i;
    for (int i = 1624; i < 2048; ++i) EXPECT_EQ(window[static_cast<std::size_t>(i)], 0.0f) << i;
    EXPECT_FLOAT_EQ(window[1024], 1.0f);
    const auto expected = jsonValues<float>(styleTts2References()["window"]);
    for (std::size_t i = 0; i < window.size(); ++i) EXPECT_NEAR(window[i], expected[i], 1e-6f) << i;
    // A real FFT of 2048 points has 2048 / 2 + 1 = 1025 distinct bins, and 2048 is 2 to the power
    // 11.
    EXPECT_EQ(extractor.nFreqBins(), 1025);
    EXPECT_EQ(extractor.log2N(), 11u);
}

TEST(StyleTTS2MelExtractor, FiltersSpanZeroToEightKilohertzOnTheSixteenKilohertzGrid) {
    const auto extractor = engineExtractor();
    const auto& bank = extractor.melFilterbank();
    ASSERT_EQ(bank.size(), 80u * 1025u);
    for (const float weight : bank) {
        EXPECT_GE(weight, 0.0f);
        EXPECT_LE(weight, 1.0f);
    }
    // The bank is stored filter by filter, 1025 weights each, so the first and last filters are
    // the two ends of the array.
    const std::vector<float> first(bank.begin(), bank.begin() + 1025);
    const std::vector<float> last(bank.end() - 1025, bank.end());
    // Filter 0 rises from bin 0 (0 Hz); filter 79 falls to 0 at bin 1024 (8,000 Hz).
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_GT(first[1], 0.0f);
    EXPECT_GT(last[1023], 0.0f);
    EXPECT_NEAR(last[1024], 0.0f, 1e-4f);
    const auto expectedFirst = jsonValues<float>(styleTts2References()["filterbank"]["first"]);
    const auto expectedLast = jsonValues<float>(styleTts2References()["filterbank"]["last"]);
    for (std::size_t k = 0; k < 1025; ++k) {
        EXPECT_NEAR(first[k], expectedFirst[k], 1e-5f) << k;
        EXPECT_NEAR(last[k], expectedLast[k], 1e-5f) << k;
    }
}

TEST(StyleTTS2MelExtractor, AHopOfZeroIsRefused) {
    EXPECT_THROW(StyleTTS2MelExtractor(2048, 1200, 0, 80, 16000, -4, 4, 1e-5f), std::invalid_argument);
    // Here the hop is valid and the negative FFT length alone must be refused.
    EXPECT_THROW(StyleTTS2MelExtractor(-2, 1, 300, 80, 16000, -4, 4, 1e-5f), std::invalid_argument);
}

}  // namespace
}  // namespace aurivox
