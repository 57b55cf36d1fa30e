/*
 * Pins the fixed facts of the Plivet engine that callers and stored files depend on: variant names
 * and folders, numeric limits, and error messages. The cases need no models, files or network,
 * since they read constants and build values in place. A failure here means that a constant or
 * message changed, not that synthesis broke.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "aurivox/tts/plivet/PlivetConstants.h"
#include "aurivox/tts/plivet/PlivetError.h"
#include "aurivox/tts/plivet/PlivetVariant.h"

namespace aurivox {
namespace {

TEST(PlivetVariantTest, RawValuesFoldersChannelsAndRepositories) {
    EXPECT_EQ(PlivetVariant::fromRawValue("micro"), PlivetVariant(PlivetVariant::micro));
    EXPECT_EQ(PlivetVariant::fromRawValue("nano"), PlivetVariant(PlivetVariant::nano));
    // Parsing is exact: other letter case, a leading space and the empty string give no variant
    // instead of a default.
    for (const char* other : {"Micro", "NANO", "", " micro", "pico"}) {
        EXPECT_FALSE(PlivetVariant::fromRawValue(other).has_value()) << other;
    }
    ASSERT_EQ(PlivetVariant::allCases.size(), 2u);
    EXPECT_EQ(PlivetVariant::allCases[0], PlivetVariant::micro);
    EXPECT_EQ(PlivetVariant::allCases[1], PlivetVariant::nano);
    EXPECT_EQ(PlivetVariant(PlivetVariant::nano).subdirectory(), "nano");
    EXPECT_EQ(PlivetConstants::interChannels(PlivetVariant::micro), 192);
    EXPECT_EQ(PlivetConstants::interChannels(PlivetVariant::nano), 128);
    EXPECT_EQ(PlivetVariant(PlivetVariant::micro).repo().folderName(), "plivet-v2-coreml/micro");
    EXPECT_EQ(PlivetVariant(PlivetVariant::nano).repo().folderName(), "plivet-v2-coreml/nano");
    // Three values with one repeated leave two entries, so the hash and the equality of a variant
    // must agree.
    const std::unordered_set<PlivetVariant> set{PlivetVariant::micro, PlivetVariant::nano, PlivetVariant::micro};
    EXPECT_EQ(set.size(), 2u);
}

TEST(PlivetConstantsTest, TheLimitsFitTogether) {
    EXPECT_EQ(PlivetConstants::sampleRate, 24000);
    EXPECT_EQ(PlivetConstants::frameBuckets.back(), PlivetConstants::maxFrames);
    // Blanks are put between and around the ids, so n symbols become 2n + 1 ids. The longest chunk
    // must still fit the encoder's input after that; raising the chunk limit alone can break this.
    EXPECT_LE(2 * PlivetConstants::maxPhonemeChunkChars + 1, PlivetConstants::encoderTokens);
    // The fade is 120 samples: 5 ms × 24,000 / 1,000. The sample tests of the synthesizer use the
    // number 120 directly.
    EXPECT_EQ(PlivetConstants::edgeFadeMs * PlivetConstants::sampleRate / 1000, 120);
    EXPECT_FLOAT_EQ(PlivetConstants::defaultNoiseScale, 0.667f);
    EXPECT_FLOAT_EQ(PlivetConstants::defaultSpeed, 1.0f);
}

TEST(PlivetErrorTest, EveryCaseHasItsText) {
    const std::vector<std::pair<PlivetError, std::string>> cases = {
        {PlivetError::downloadFailed("offline"), "Plivet model download failed: offline"},
        {PlivetError::modelFileNotFound("encoder.mlmodelc"), "Plivet model file not found: encoder.mlmodelc"},
        {PlivetError::corruptedModel("encoder.mlmodelc", "x"), "Plivet model encoder.mlmodelc failed to load: x"},
        {PlivetError::phonemizationFailed("p"), "Plivet phonemization failed: p"},
        {PlivetError::inputProcessingFailed("q"), "Plivet input processing failed: q"},
        {PlivetError::durationOverflow(2100, 2048),
         "Predicted duration 2100 frames exceeds the largest bucket (2048); shorten the input chunk."},
        {PlivetError::predictionFailed("r"), "Plivet CoreML prediction failed: r"},
        {PlivetError::notInitialized(), "Plivet backend is not initialized; call initialize() first."},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.what(), text);
        EXPECT_EQ(error.errorDescription(), text);
    }
    // The numbers are kept as fields beside the text, so a caller can read 2100 and 2048 without
    // parsing the message.
    const auto overflow = PlivetError::durationOverflow(2100, 2048);
    EXPECT_EQ(overflow.errorCase(), PlivetError::Case::durationOverflow);
    EXPECT_EQ(overflow.frames(), 2100);
    EXPECT_EQ(overflow.maxFrames(), 2048);
    EXPECT_EQ(PlivetError::corruptedModel("a", "b").underlying(), "b");
}

}  // namespace
}  // namespace aurivox
