/*
 * Fixes the exact text of the StyleTTS 2 errors and the values of a few constants. Each error is
 * built by its named factory and must report the matching case, with the same message from what()
 * and errorDescription().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/styletts2/StyleTTS2Constants.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"

namespace aurivox {
namespace {

// One error with the case and the full message it must report.
struct MessageCase {
    StyleTTS2Error error;
    StyleTTS2Error::Case errorCase;
    std::string message;
};

TEST(StyleTTS2Error, EveryCaseHasItsMessage) {
    const std::vector<MessageCase> cases = {
        {StyleTTS2Error::modelFileNotFound("bert_fp16.mlmodelc"), StyleTTS2Error::Case::modelFileNotFound,
         "StyleTTS2 model file not found: bert_fp16.mlmodelc"},
        {StyleTTS2Error::corruptedModel("bert_fp16.mlmodelc", "bad network"), StyleTTS2Error::Case::corruptedModel,
         "StyleTTS2 model appears corrupted: bert_fp16.mlmodelc (bad network)"},
        {StyleTTS2Error::downloadFailed("bucket T=128 \u2014 offline"), StyleTTS2Error::Case::downloadFailed,
         "StyleTTS2 download failed: bucket T=128 \u2014 offline"},
        {StyleTTS2Error::unsupportedReferenceAudio("no such file"), StyleTTS2Error::Case::unsupportedReferenceAudio,
         "StyleTTS2 reference audio could not be loaded: no such file"},
        {StyleTTS2Error::noBucketAvailable(300), StyleTTS2Error::Case::noBucketAvailable,
         "No StyleTTS2 token-axis bucket fits 300 tokens (max bucket = 256)."},
        {StyleTTS2Error::phonemizationFailed("\"quoted\""), StyleTTS2Error::Case::phonemizationFailed,
         "StyleTTS2 phonemization failed: \"quoted\""},
        {StyleTTS2Error::inferenceFailed("bert", "expected 2 outputs, got 3"), StyleTTS2Error::Case::inferenceFailed,
         "StyleTTS2 bert inference failed: expected 2 outputs, got 3"},
        {StyleTTS2Error::invalidTensorShape("bert.d_en", "[1, C, 57]", "[2, 57]"),
         StyleTTS2Error::Case::invalidTensorShape,
         "StyleTTS2 bert.d_en tensor shape mismatch: expected [1, C, 57], got [2, 57]"},
        {StyleTTS2Error::notInitialized(), StyleTTS2Error::Case::notInitialized,
         "StyleTTS2 manager has not been initialized. Call initialize() first."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorCase(), c.errorCase);
        // Wrapped in a string so that the characters are compared and not two pointers.
        EXPECT_EQ(std::string(c.error.what()), c.message);
        EXPECT_EQ(c.error.errorDescription(), c.message);
    }
    // The values given to the factory stay readable on their own, so a caller need not take them
    // out of the message.
    EXPECT_EQ(StyleTTS2Error::noBucketAvailable(300).tokenCount(), 300);
    EXPECT_EQ(StyleTTS2Error::corruptedModel("a", "b").detail(), "b");
}

TEST(StyleTTS2Constants, TheLongestChunkLeavesRoomForThePadToken) {
    // Checked while compiling: 255 characters, at no more than one token each, plus the pad token
    // make 256, which just fills the largest bucket. Raising the first limit alone would let a
    // chunk outgrow it.
    static_assert(StyleTTS2Constants::maxPhonemeChunkChars == 255);
    static_assert(StyleTTS2Constants::largestBucketTokens == 256);
    // The comparison is exact, so the "f" matters: 0.3f and the double 0.3 are different numbers.
    EXPECT_EQ(StyleTTS2Constants::melLogEpsilon, 1e-5f);
    EXPECT_EQ(StyleTTS2Constants::defaultAlpha, 0.3f);
    EXPECT_EQ(StyleTTS2Constants::defaultBeta, 0.7f);
}

}  // namespace
}  // namespace aurivox
