/*
 * Checks the mel front end against stored reference features and against properties that can be
 * worked out by hand: frame counts, normalisation, window placement and fixed-width padding.
 * Samples go through compute, which returns one row per band plus the number of valid frames;
 * padOrTruncate then brings the rows to the width the encoder takes. The valid count matters
 * throughout, since normalisation uses those frames alone and everything behind them is zero. The
 * last test covers the languages and the prompt ids built from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "../OfflineAsrTestSupport.h"
#include "aurivox/asr/cohere/CohereAsrConfig.h"
#include "aurivox/asr/cohere/CohereMelSpectrogram.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/FloatFiles.h"

using namespace aurivox;

namespace {

using Config = CohereMelSpectrogram::Config;

// The defaults are the settings most tests share; the parameters are the four values that the
// reference cases or single tests vary.
Config modelConfig(int winLength = 400, float magPower = 2.0f, float guard = 5.9604645e-8f, float epsilon = 1e-5f) {
    return Config(16000, winLength, 160, 128, 0.0f, 8000.0f, 0.97f, magPower, guard, epsilon);
}

using mirelo::testing::readFloats;

TEST(CohereMelSpectrogram, MatchesTheNumpyReferenceOnSpeech) {
    const auto folder = aurivox::testing::offlineAsrData() / "speech";
    const auto samples = readFloats(folder / "front_center.f32");
    const auto cases = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(folder / "references.json"));
    ASSERT_EQ(cases.size(), 2u);
    // Each case brings its own window length, power, guard and epsilon, and its features lie in a
    // file named after it.
    for (const auto& reference : cases) {
        const std::string name = reference["name"].get<std::string>();
        const CohereMelSpectrogram mel(modelConfig(reference["winLength"].get<int>(), reference["magPower"].get<float>(),
                                                   reference["logZeroGuard"].get<float>(),
                                                   reference["cmvnEpsilon"].get<float>()));
        const auto output = mel.compute(samples);
        const auto expected = readFloats(folder / (name + ".f32"));
        // Sizes are asserted before the comparison, because the loops below index the rows by this
        // frame count.
        const int frames = reference["frames"].get<int>();
        ASSERT_EQ(output.mel.size(), 128u) << name;
        ASSERT_EQ(output.mel[0].size(), static_cast<std::size_t>(frames)) << name;
        EXPECT_EQ(output.validFrames, static_cast<int>(samples.size()) / 160) << name;
        double worst = 0;
        for (std::size_t band = 0; band < 128; ++band)
            for (int t = 0; t < frames; ++t)
                worst = std::max(worst, std::abs(double(output.mel[band][t]) - expected[band * frames + t]));
        // The largest deviation over all bands and frames is what counts, so a single bad value
        // fails the case. The reference file stores band after band, with frame t of a band at
        // band × frames + t.
        EXPECT_LT(worst, 2e-3) << name;
    }
}

TEST(CohereMelSpectrogram, ARecycledResultIsRefilledAsIfFresh) {
    // A longer window's rows (and a row too many) handed back for a shorter one, then the
    // short result handed back for the long one: each equals its fresh computation.
    const CohereMelSpectrogram mel(modelConfig());
    const auto speech = readFloats(aurivox::testing::offlineAsrData() / "speech" / "front_center.f32");
    // The speech has to be longer than the short excerpt, or the recycled rows would not be too
    // long and the shrinking path would go untested.
    ASSERT_GT(speech.size(), 16000u);
    const std::vector<float> shorter(speech.begin(), speech.begin() + 16000);
    CohereMelSpectrogram::Output recycled = mel.compute(speech);
    // A 129th row of odd length and a negative frame count stand for leftovers that must not reach
    // the refilled result. The excerpt has 16000 / 160 = 100 valid frames and 101 in total, so the
    // rows must shrink as well.
    recycled.mel.emplace_back(7, 1.0f);
    recycled.validFrames = -1;
    const auto refilled = mel.compute(shorter, std::move(recycled));
    const auto fresh = mel.compute(shorter);
    EXPECT_EQ(refilled.mel, fresh.mel);
    EXPECT_EQ(refilled.validFrames, fresh.validFrames);
    // In the other direction the rows have to grow, and the zeros behind the short excerpt's valid
    // frames must be overwritten.
    const auto grown = mel.compute(speech, mel.compute(shorter));
    EXPECT_EQ(grown.mel, mel.compute(speech).mel);
}

TEST(CohereMelSpectrogram, ZeroSumsWithoutAGuardKeepTheirLogarithm) {
    // One valid frame of silence and no guard: no band is normalised, and log 0 is minus
    // infinity in every band, as the library's logarithm gives it.
    const CohereMelSpectrogram mel(modelConfig(400, 2.0f, 0.0f));
    const auto output = mel.compute(std::vector<float>(160, 0.0f));
    ASSERT_EQ(output.validFrames, 1);
    for (const auto& band : output.mel) {
        ASSERT_EQ(band.size(), 2u);
        // Normalising a lone infinite value would subtract infinity from infinity and give NaN, so
        // an intact minus infinity shows that the step was skipped. The second frame is past the
        // valid one and is zeroed.
        EXPECT_EQ(band[0], -std::numeric_limits<float>::infinity());
        EXPECT_EQ(band[1], 0.0f);
    }
}

TEST(CohereMelSpectrogram, FramesValidFramesAndTheZeroedTail) {
    const CohereMelSpectrogram mel(modelConfig());
    struct Row {
        std::size_t samples;
        std::size_t frames;
        int valid;
    };
    // Valid frames are samples / 160 rounded down, and one more frame is always produced: 560000
    // samples give 3500 and 3501. Both 159 samples and none at all give a single frame that is not
    // valid.
    const Row table[] = {{560000, 3501, 3500}, {600000, 3751, 3750}, {160, 2, 1}, {159, 1, 0}, {0, 1, 0}, {1600, 11, 10}};
    for (const Row& row : table) {
        std::vector<float> audio(row.samples);
        // Two sines of different pitch make the band values vary over time, so the deviation
        // checked below is not zero.
        for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = 0.3f * std::sin(0.05f * i) + 0.1f * std::sin(1.3f * i);
        const auto output = mel.compute(audio);
        ASSERT_EQ(output.mel.size(), 128u);
        ASSERT_EQ(output.mel[0].size(), row.frames) << row.samples;
        EXPECT_EQ(output.validFrames, row.valid) << row.samples;
        EXPECT_EQ(mel.validFrameCount(static_cast<long long>(row.samples)), row.valid);
        // Frames from the valid count on must be exactly 0 in every band, not merely small.
        for (const auto& band : output.mel)
            for (std::size_t t = static_cast<std::size_t>(row.valid); t < row.frames; ++t)
                ASSERT_EQ(band[t], 0.0f) << row.samples << " samples, frame " << t;
        // The unbiased deviation divides by the valid count less one, which needs at least two
        // frames.
        if (row.valid > 1) {
            // Normalised over the valid frames: mean 0, unbiased deviation about 1.
            double sum = 0, squares = 0;
            for (int t = 0; t < row.valid; ++t) sum += output.mel[10][t];
            for (int t = 0; t < row.valid; ++t) squares += std::pow(output.mel[10][t] - sum / row.valid, 2);
            EXPECT_NEAR(sum / row.valid, 0.0, 1e-3) << row.samples;
            EXPECT_NEAR(std::sqrt(squares / (row.valid - 1)), 1.0, 1e-3) << row.samples;
        }
    }
    // One valid frame stays unnormalised: the logarithm itself, never 0 for sound.
    EXPECT_NE(mel.compute(std::vector<float>(160, 0.25f)).mel[5][0], 0.0f);
    EXPECT_EQ(mel.validFrameCount(-5), 0);
}

TEST(CohereMelSpectrogram, ABandOfEqualValuesNormalisesToZero) {
    // Silence gives the same logarithm in every valid frame, so the deviation is 0. The result has
    // to be 0 and not the NaN of 0 / 0.
    const auto output = CohereMelSpectrogram(modelConfig()).compute(std::vector<float>(3200, 0.0f));
    for (const auto& band : output.mel)
        for (const float value : band) ASSERT_EQ(value, 0.0f);
}

TEST(CohereMelSpectrogram, TheWindowSitsInTheMiddleOfItsFrame) {
    struct Row {
        int winLength;
        int nFFT;
        int zerosBefore;
    };
    // The transform size is the next power of two that holds the window: 400 gives 512, and 513
    // gives 1024. The spare zeros are halved rounding down, so 1024 - 513 = 511 puts 255 in front
    // and 256 behind.
    for (const Row& row : {Row{400, 512, 56}, Row{512, 512, 0}, Row{513, 1024, 255}, Row{257, 512, 127}}) {
        const CohereMelSpectrogram mel(modelConfig(row.winLength));
        EXPECT_EQ(mel.nFFT(), row.nFFT);
        const auto& window = mel.paddedWindow();
        ASSERT_EQ(window.size(), static_cast<std::size_t>(row.nFFT));
        const int zerosAfter = row.nFFT - row.winLength - row.zerosBefore;
        for (int i = 0; i < row.zerosBefore; ++i) ASSERT_EQ(window[i], 0.0f) << row.winLength;
        for (int i = 0; i < zerosAfter; ++i) ASSERT_EQ(window[row.nFFT - 1 - i], 0.0f) << row.winLength;
        // A symmetric Hann window: 0 at both ends, 1 in the middle.
        EXPECT_EQ(window[row.zerosBefore], 0.0f);
        // An even window has no sample exactly at its centre. For 400 the nearest is half a sample
        // off and about 1.5e-5 below 1, which the tolerance allows.
        EXPECT_NEAR(window[row.zerosBefore + (row.winLength - 1) / 2], 1.0f, 1e-4) << row.winLength;
        EXPECT_EQ(mel.melFilter().size(), 128u);
        // A real transform of nFFT points has nFFT / 2 + 1 bins, 257 for 512, and each filter row
        // needs one weight per bin.
        EXPECT_EQ(mel.melFilter()[0].size(), static_cast<std::size_t>(row.nFFT / 2 + 1));
    }
}

TEST(CohereMelSpectrogram, PadsOrCutsEveryRowToTheFixedWidth) {
    struct Row {
        std::size_t width;
        int valid;
        int featureLength;
    };
    // The width decides between cutting and padding, and the valid count is capped separately:
    // 4000 columns with 3999 valid become 3500 and 3500, while 200 with 199 valid keep 199 and
    // gain zeros.
    for (const Row& row : {Row{3501, 3500, 3500}, Row{200, 199, 199}, Row{3500, 3500, 3500}, Row{4000, 3999, 3500}}) {
        std::vector<std::vector<float>> mel(3, std::vector<float>(row.width, 1.5f));
        const auto [fixed, featureLength] = CohereMelSpectrogram::padOrTruncate(mel, row.valid, 3500);
        EXPECT_EQ(featureLength, row.featureLength) << row.width;
        for (const auto& band : fixed) {
            ASSERT_EQ(band.size(), 3500u);
            for (std::size_t t = 0; t < 3500; ++t) ASSERT_EQ(band[t], t < row.width ? 1.5f : 0.0f) << row.width;
        }
    }
    // Without rows there are no features, so the length is 0 even though 12 valid frames were
    // claimed.
    const auto [empty, length] = CohereMelSpectrogram::padOrTruncate({}, 12, 3500);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(length, 0);
}

TEST(CohereAsrConfig, LanguagesAndTheirPrompt) {
    ASSERT_EQ(CohereAsrConfig::Language::allCases.size(), 14u);
    // Codes and token ids are listed in the order of allCases, so moving a language there breaks
    // this test.
    const char* codes[] = {"en", "fr", "de", "es", "it", "pt", "nl", "pl", "el", "ar", "ja", "zh", "vi", "ko"};
    const int tokens[] = {62, 69, 76, 169, 97, 149, 60, 148, 77, 28, 98, 50, 194, 110};
    for (std::size_t i = 0; i < 14; ++i) {
        const CohereAsrConfig::Language language = CohereAsrConfig::Language::allCases[i];
        EXPECT_EQ(language.rawValue(), codes[i]);
        EXPECT_EQ(CohereAsrConfig::Language::fromRawValue(codes[i]), language);
        EXPECT_EQ(language.tokenId(), tokens[i]);
        // The language's token stands twice in the ten prompt ids, at positions 4 and 5; the other
        // eight are the same for every language.
        EXPECT_EQ(language.promptSequence(),
                  (std::vector<int>{13764, 7, 4, 16, tokens[i], tokens[i], 5, 9, 11, 13}));
    }
    EXPECT_EQ(CohereAsrConfig::Language(CohereAsrConfig::Language::korean).englishName(), "Korean");
    // Codes match exactly: case counts, and neither a region suffix nor a prefix of a code is
    // accepted.
    for (const char* text : {"EN", "en-US", "", "e"}) EXPECT_FALSE(CohereAsrConfig::Language::fromRawValue(text)) << text;
}

}  // namespace
