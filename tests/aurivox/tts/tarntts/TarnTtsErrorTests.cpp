/*
 * Pins the wording and payloads of the engine's errors and the values of its model constants. Each
 * error is built by a named factory, which sets its case and arguments; the description is
 * composed from those and must read the same through `errorDescription()` and `what()`. The
 * constants are checked partly by value and partly by the relations that must hold between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"

namespace aurivox {
namespace {

using TarnTtsErrorCase = TarnTtsError::Case;

// One row per factory: the error it builds, the case it must report and the complete message,
// arguments included.
struct DescriptionCase {
    TarnTtsError error;
    TarnTtsErrorCase errorCase;
    std::string description;
};

TEST(TarnTtsError, EachCaseHasItsFixedText) {
    const std::vector<DescriptionCase> cases = {
        {TarnTtsError::downloadFailed("hub unreachable"), TarnTtsErrorCase::downloadFailed,
         "TarnTTS model download failed: hub unreachable"},
        {TarnTtsError::modelFileNotFound("gpu/TextEncoder.mlmodelc"), TarnTtsErrorCase::modelFileNotFound,
         "TarnTTS model file not found: gpu/TextEncoder.mlmodelc"},
        {TarnTtsError::corruptedModel("ane/FmDecoder.mlmodelc", "bad network"), TarnTtsErrorCase::corruptedModel,
         "TarnTTS model ane/FmDecoder.mlmodelc failed to load: bad network"},
        {TarnTtsError::tokenizerFailed("duplicate token: a"), TarnTtsErrorCase::tokenizerFailed,
         "TarnTTS tokenizer failure: duplicate token: a"},
        {TarnTtsError::invalidPromptAudio("no samples"), TarnTtsErrorCase::invalidPromptAudio,
         "TarnTTS prompt audio invalid: no samples"},
        {TarnTtsError::inputTooLong("prompt + text tokens 256 + pad slot > 256"), TarnTtsErrorCase::inputTooLong,
         "TarnTTS input exceeds the fixed CoreML shape bucket: prompt + text tokens 256 + pad slot > 256"},
        {TarnTtsError::degenerateDuration(40, 50), TarnTtsErrorCase::degenerateDuration,
         "TarnTTS duration estimate is degenerate: features length 40 < token count 50 yields < 1 frame per "
         "token, which would collapse every frame onto the pad slot (prompt too short or too many tokens)"},
        {TarnTtsError::inferenceFailed("FmDecoder step 2", "no v output"), TarnTtsErrorCase::inferenceFailed,
         "TarnTTS inference failed at FmDecoder step 2: no v output"},
        {TarnTtsError::notInitialized(), TarnTtsErrorCase::notInitialized, "TarnTTS is not initialized. Call initialize() first."},
    };
    // `what()` has to match as well, since code that catches the error as a plain std::exception
    // sees only that string.
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorCase(), c.errorCase) << c.description;
        EXPECT_EQ(c.error.errorDescription(), c.description);
        EXPECT_EQ(std::string(c.error.what()), c.description);
    }
}

TEST(TarnTtsError, PayloadsStayReadable) {
    // The two numbers stay available as integers, so a caller need not parse them out of the
    // message. They also keep their order: 40 frames first, 50 tokens second.
    const auto degenerate = TarnTtsError::degenerateDuration(40, 50);
    EXPECT_EQ(degenerate.featuresLength(), 40);
    EXPECT_EQ(degenerate.tokensCount(), 50);
    const auto inference = TarnTtsError::inferenceFailed("Vocoder282", "no audio output");
    // With two arguments, `text()` is the first, the stage or file, and `underlying()` is the
    // second, the reason.
    EXPECT_EQ(inference.text(), "Vocoder282");
    EXPECT_EQ(inference.underlying(), "no audio output");
    const auto corrupted = TarnTtsError::corruptedModel("vocoder/Vocoder555.mlmodelc", "io");
    EXPECT_EQ(corrupted.text(), "vocoder/Vocoder555.mlmodelc");
    EXPECT_EQ(corrupted.underlying(), "io");
    // A case built without arguments leaves `text()` empty.
    EXPECT_TRUE(TarnTtsError::notInitialized().text().empty());
}

TEST(TarnTtsConstants, TheModelContract) {
    EXPECT_EQ(TarnTtsConstants::vocoderBuckets, (std::array<std::int64_t, 2>{282, 555}));
    // The longest prompt expressed in samples: at 24,000 samples a second, 120,000 is five
    // seconds.
    EXPECT_EQ(TarnTtsConstants::maxPromptSeconds * static_cast<double>(TarnTtsConstants::melSampleRate), 120000.0);
    // A mel frame must last equally long at both rates, so the hops scale with the sample rates:
    // 512 * 24000 / 256 = 48000. Changing one of these four constants alone breaks the relation.
    EXPECT_EQ(TarnTtsConstants::outputSampleRate,
              TarnTtsConstants::hop48k * TarnTtsConstants::melSampleRate / TarnTtsConstants::hopLength);
    // Pinned because a different default seed or speed would change the audio of callers that rely
    // on the defaults.
    EXPECT_EQ(TarnTtsConstants::defaultSeed, 42u);
    EXPECT_EQ(TarnTtsConstants::defaultSpeed, 1.0F);
}

}  // namespace
}  // namespace aurivox
