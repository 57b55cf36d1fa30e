/*
 * Tests the synthesizer at two levels. The sampler tests pass hand-made logits to sampleTopK and
 * fix its slot order, edge cases and use of the random generator. The synthesis tests run prompt,
 * prefill, decode loop and codec on predictable test models, so token counts and sample values can
 * be worked out in advance from a voice's last code. Refusal tests compare the prefill model's run
 * count before and after a call to show that bad input is caught before a model runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/neutts/NeuTtsPrompt.h"
#include "aurivox/tts/neutts/NeuTtsSynthesizer.h"
#include "aurivox/tts/neutts/NeuTtsTestModels.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using SynthesisError = NeuTtsSynthesizer::SynthesisError;
using NeuTtsSynthesizerModels = testing::NeuTtsTestModels;

constexpr float neuTtsSynthesizerInf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

// Starts a fresh generator for each call, so the result depends on the arguments alone. Tests that
// watch the generator's state call sampleTopK directly.
std::int64_t draw(const std::vector<float>& logits, std::int64_t k, std::uint64_t seed, float temperature = 1.0f,
                  std::optional<std::int64_t> excluding = std::nullopt) {
    SplitMix64 rng(seed);
    return NeuTtsSynthesizer::sampleTopK(logits, k, temperature, excluding, rng);
}

// The first seed whose first uniform draw lies in [low, high).
std::uint64_t seedDrawing(double low, double high) {
    // The search has no upper bound, so the range must be one that uniform can hit; an empty one
    // would loop forever. The narrowest range used here is 0.06 wide, so a seed turns up quickly.
    for (std::uint64_t seed = 0;; ++seed) {
        const double u = SplitMix64(seed).uniform();
        if (u >= low && u < high) return seed;
    }
}

TEST(NeuTtsSamplerTest, CandidatesAreWalkedInSlotOrderNotByValueOrIndex) {
    // k = 3 over [1, 5, 3, 5, 2] leaves the slots (3: 5), (1: 5), (2: 3): index 3 replaced the
    // first slot's 1. Weights e^0, e^0, e^-2 over their sum: 0.468, 0.468, 0.063.
    const std::vector<float> logits{1, 5, 3, 5, 2};
    // The running sums of the weights are about 0.468, 0.937 and 1. The ranges stop short of these
    // borders, so rounding cannot move a draw into the neighbouring slot.
    EXPECT_EQ(draw(logits, 3, seedDrawing(0.0, 0.46)), 3);
    EXPECT_EQ(draw(logits, 3, seedDrawing(0.47, 0.93)), 1);
    EXPECT_EQ(draw(logits, 3, seedDrawing(0.94, 1.0)), 2);
}

// The results follow from the arithmetic. Temperature 0 becomes 1e-6, so a gap of 1 between logits
// turns into a factor of e^-1000000, which is zero in floating point. Two infinite logits give
// infinity minus infinity, which is NaN, so the weights have no positive sum and slot 0 is taken.
// NaN compares false with everything and so never displaces a candidate.
TEST(NeuTtsSamplerTest, EdgeCasesOfTheDraw) {
    const struct {
        const char* name;
        std::vector<float> logits;
        std::int64_t k;
        float temperature;
        std::optional<std::int64_t> excluding;
        std::int64_t token;
    } cases[] = {
        {"equal values never displace a candidate", {2, 2, 2, 2}, 1, 1.0f, std::nullopt, 0},
        {"NaN never enters", {nan, 1, nan}, 1, 1.0f, std::nullopt, 1},
        {"the excluded id is skipped", {0, 9, 1}, 1, 1.0f, 1, 2},
        {"top-1 is the highest allowed", {0.5f, 3, 7, -1}, 1, 5.0f, std::nullopt, 2},
        {"temperature 0 acts as 1e-6", {0, 1}, 2, 0.0f, std::nullopt, 1},
        {"a negative temperature too", {1, 0}, 2, -3.0f, std::nullopt, 0},
        {"empty slots weigh nothing", {-neuTtsSynthesizerInf, 4}, 5, 1.0f, std::nullopt, 1},
        {"weights without a positive sum give slot 0", {neuTtsSynthesizerInf, neuTtsSynthesizerInf, 1}, 2, 1.0f, std::nullopt, 0},
    };
    for (const auto& item : cases) {
        // Several seeds per case show that the outcome does not hang on the random value.
        for (std::uint64_t seed : {0u, 1u, 2u, 99u}) {
            EXPECT_EQ(draw(item.logits, item.k, seed, item.temperature, item.excluding), item.token) << item.name;
        }
    }
    // Ties among several slots: both are drawn, the others never.
    EXPECT_EQ(draw({2, 2, 2, 2}, 2, seedDrawing(0.0, 0.49)), 0);
    EXPECT_EQ(draw({2, 2, 2, 2}, 2, seedDrawing(0.51, 1.0)), 1);
}

TEST(NeuTtsSamplerTest, EachDrawTakesOneValueAndAnUnweightedOneNone) {
    SplitMix64 rng(5);
    SplitMix64 reference(5);
    NeuTtsSynthesizer::sampleTopK(std::vector<float>{1, 2, 3}, 2, 1.0f, std::nullopt, rng);
    // Both generators began at seed 5, so equal states after one step here mean that the weighted
    // draw used exactly one value.
    reference.next();
    EXPECT_EQ(rng.state, reference.state);
    NeuTtsSynthesizer::sampleTopK(std::vector<float>{neuTtsSynthesizerInf, neuTtsSynthesizerInf}, 2, 1.0f, std::nullopt, rng);
    // The reference has not moved since, so the draw without usable weights left the generator
    // untouched. This keeps the values that later draws of a seeded run receive predictable.
    EXPECT_EQ(rng.state, reference.state);
}

TEST(NeuTtsSamplerTest, NoCandidateOrNoSlotIsRefused) {
    for (const auto& logits : {std::vector<float>{-neuTtsSynthesizerInf, nan}, std::vector<float>{-neuTtsSynthesizerInf, 3}, std::vector<float>{}}) {
        // Id 1 is excluded throughout: the first list then has just negative infinity, which is no
        // candidate, the second loses its one finite value, and the third is empty.
        const auto error = thrownBy<SynthesisError>([&] { draw(logits, 2, 0, 1.0f, 1); });
        EXPECT_EQ(error.errorDescription(), "Model output 'logits' missing or has unexpected type");
    }
    // A k of 0 is the caller's mistake, so it gets a different error type from unusable model
    // output.
    EXPECT_THROW(draw({1, 2}, 0, 0), std::invalid_argument);
}

TEST(NeuTtsSamplerTest, FloatBufferReadsHalvesAndFloatsOnly) {
    const auto halves = MLMultiArray::make({2}, MLMultiArrayDataType::float16);
    static_cast<std::uint16_t*>(halves->dataPointer())[0] = 0x3C00;  // 1
    static_cast<std::uint16_t*>(halves->dataPointer())[1] = 0xC000;  // -2
    EXPECT_EQ(NeuTtsSynthesizer::floatBuffer(*halves), (std::vector<float>{1, -2}));
    const auto ints = MLMultiArray::make({2}, MLMultiArrayDataType::int32);
    // An array of another type is refused, not converted, and the type's number stands where an
    // output name usually does.
    EXPECT_EQ(thrownBy<SynthesisError>([&] { NeuTtsSynthesizer::floatBuffer(*ints); }).errorDescription(),
              "Model output 'unexpected dataType 131104' missing or has unexpected type");
}

// Syntheses on the stand-ins: each token is the last one plus 1 (the fed id decides), and a
// speech code of 60,000 or more asks to stop.
class NeuTtsSynthesizerTest : public ::testing::Test {
protected:
    static NeuTtsSynthesizer::Result speak(const std::string& text, const std::string& speaker,
                                           float temperature = 1.0f, std::int64_t topK = 50, std::uint64_t seed = 1,
                                           const std::string& emotion = "neutral") {
        return NeuTtsSynthesizer(NeuTtsSynthesizerModels::load()).synthesize(text, speaker, emotion, temperature, topK, seed);
    }
    // Reads the run count of the prefill model that speak uses. Tests compare two readings, as
    // earlier syntheses may already have raised the count.
    static std::uint64_t prefills() { return NeuTtsSynthesizerModels::load()->prefill->predictionStatistics().count; }
    // The value the test codec gives to the 480 samples of a code. Dividing by a power of two is
    // exact in float for these codes, so tests can compare with plain equality.
    static float codeSample(std::int64_t code) { return static_cast<float>(code) / 65536.0f; }

    // A copy of the loaded set with one model replaced by a broken bundle.
    static std::shared_ptr<const NeuTtsModels> with(const std::string& broken) {
        // Copies the set before changing it, so the loaded models stay intact for other tests. The
        // bundle's name must begin with prefill, decode or codec, or nothing is replaced.
        auto models = std::make_shared<NeuTtsModels>(*NeuTtsSynthesizerModels::load());
        const auto bundle = MLModel::load(NeuTtsSynthesizerModels::broken(broken));
        if (broken.starts_with("prefill")) models->prefill = bundle;
        if (broken.starts_with("decode")) models->decode = bundle;
        if (broken.starts_with("codec")) models->codec = bundle;
        return models;
    }
};

TEST_F(NeuTtsSynthesizerTest, WithoutAnEndTheLastDecodeStepIsAtPosition2046AndTheCodecGets2000Codes) {
    // emily: "Hi." and codes 10, 11, 12. A 36-byte text makes 46 prompt ids, so 2047 − 46 = 2001
    // tokens are drawn, codes 13 to 2013.
    const auto result = speak(std::string(36, 'a'), "emily");
    EXPECT_EQ(result.decodedTokens, 2001);
    EXPECT_EQ(result.codeCount, 2001);
    // The count above includes all 2001 codes, but the codec receives 2000, so code 2013 is not
    // heard. The last audible one is 2012, whose samples begin at 1999 * 480 = 959520.
    ASSERT_EQ(result.samples.size(), 2000u * 480u);
    EXPECT_EQ(result.samples[0], codeSample(13));
    EXPECT_EQ(result.samples[479], codeSample(13));
    EXPECT_EQ(result.samples[1999 * 480], codeSample(2012));
    EXPECT_GE(result.prefillSeconds, 0.0);
    EXPECT_GT(result.decodeSeconds, 0.0);
    EXPECT_GE(result.codecSeconds, 0.0);
}

TEST_F(NeuTtsSynthesizerTest, TheEndIsBarredForTheFirst50DrawsAndIsNeverDecoded) {
    // steven's code 60,000 asks to stop at once: the end wins the 51st draw; codes 60001-60050.
    // At temperature 0.01 the end (scored 1 above the next code) outweighs it by e^100.
    const auto result = speak("Go.", "steven", 0.01f, 50, 3, "happy");
    // The end token counts as a decoded token but not as a code, hence 51 against 50. The last
    // sample comes from code 60050, so the end added no audio.
    EXPECT_EQ(result.decodedTokens, 51);
    EXPECT_EQ(result.codeCount, 50);
    ASSERT_EQ(result.samples.size(), 50u * 480u);
    EXPECT_EQ(result.samples.front(), codeSample(60001));
    EXPECT_EQ(result.samples.back(), codeSample(60050));
}

TEST_F(NeuTtsSynthesizerTest, APromptOf768IdsRunsAnd769FailBeforeAnyModel) {
    // steven: 3 special ids, "Steven. " (8 bytes), the text, 1 code.
    const std::string text(768 - 12, 'b');
    EXPECT_EQ(speak(text, "steven", 0.01f).decodedTokens, 51);
    // Read after the successful run above, so that run's prefill is not mistaken for one made by
    // the refused prompt.
    const auto before = prefills();
    const auto error = thrownBy<NeuTtsPrompt::PromptError>([&] { speak(text + "b", "steven"); });
    EXPECT_EQ(error.errorDescription(), "Prompt is 769 tokens; prefill window is 768. Use shorter text.");
    EXPECT_EQ(prefills(), before);
}

TEST_F(NeuTtsSynthesizerTest, TheSameSeedDrawsTheSameTokens) {
    // From the 51st draw on, steven's end (1,001) and next code (1,000) compete: at temperature 3
    // the end wins a draw with odds 1 : e^(−1/3), so where the speech stops depends on the seed.
    const auto first = speak("Go.", "steven", 3.0f, 50, 11);
    const auto again = speak("Go.", "steven", 3.0f, 50, 11);
    EXPECT_EQ(first.samples, again.samples);
    EXPECT_EQ(first.decodedTokens, again.decodedTokens);
    // Speech here stops at the end token, which is the one decoded token that is not a code.
    EXPECT_EQ(first.codeCount, first.decodedTokens - 1);
    bool varied = false;
    // The end's share of a draw is about 1 / (1 + 0.717) = 0.58, so a different seed can easily
    // stop at the same place. Eight more seeds are allowed, and the || skips the remaining
    // syntheses once one differs.
    for (std::uint64_t seed = 12; seed < 20; ++seed) varied = varied || speak("Go.", "steven", 3.0f, 50, seed).decodedTokens != first.decodedTokens;
    EXPECT_TRUE(varied);
}

TEST_F(NeuTtsSynthesizerTest, OnlyNonSpeechTokensFailTheCall) {
    // sophie has no codes: the prompt ends at <|SPEECH_GENERATION_START|> (258), whose successor
    // is the barred end; top-1 then walks 0, 1, ..., 258 and draws the end: no speech at all.
    const auto error = thrownBy<SynthesisError>([&] { speak("", "sophie", 1.0f, 1); });
    EXPECT_EQ(error.errorCase(), SynthesisError::Case::noSpeechGenerated);
    EXPECT_EQ(error.errorDescription(), "The language model produced no speech tokens");
}

TEST_F(NeuTtsSynthesizerTest, VoicesAndTopKAreCheckedBeforeAnyModelRuns) {
    const auto before = prefills();
    for (const char* voice : {"Emily", "EMILY", "anna", ""}) {
        const auto error = thrownBy<NeuTtsPrompt::PromptError>([&] { speak("x", voice); });
        EXPECT_EQ(error.errorCase(), NeuTtsPrompt::PromptError::Case::unknownSpeaker);
        EXPECT_EQ(error.name(), voice);
    }
    const auto vocab = NeuTtsSynthesizerModels::info()["vocab"].get<std::int64_t>();
    // topK must be at least 1 and below the vocabulary size; the size itself is already refused.
    for (const std::int64_t k : {std::int64_t{0}, std::int64_t{-3}, vocab, vocab + 1}) {
        EXPECT_THROW(speak("x", "emily", 1.0f, k), std::invalid_argument) << k;
    }
    EXPECT_THROW(speak("x", "emily", 1.0f, 50, 1, "Happy"), NeuTtsPrompt::PromptError);
    // One comparison covers the bad voices, topK values and emotion together, since the first
    // reading was taken before them.
    EXPECT_EQ(prefills(), before);
}

TEST_F(NeuTtsSynthesizerTest, AMissingOrBrokenVoiceReferenceFailsWithItsError) {
    mirelo::testing::TempDir folder;
    NeuTtsSynthesizerModels::linkCache(folder.path());
    auto models = std::make_shared<NeuTtsModels>(*NeuTtsSynthesizerModels::load());
    // References are read from repoDir at synthesis time, so pointing the copy at the temporary
    // folder changes the voices while the loaded models stay in use.
    models->repoDir = folder.path() / "neutts-vel";
    std::filesystem::remove(models->repoDir / "samples" / "paul.json");
    platform::foundation::FileIO::write(models->repoDir / "samples" / "emily.json", R"({"codes": [1]})");
    const NeuTtsSynthesizer synthesizer(models);
    EXPECT_THROW(synthesizer.synthesize("x", "paul", "neutral", 1.0f, 50, 1), platform::foundation::FileError);
    // The file exists but lacks the text key, so it fails as JSON, while the absent file above
    // fails as a file error; neither is wrapped in a synthesis error.
    EXPECT_THROW(synthesizer.synthesize("x", "emily", "neutral", 1.0f, 50, 1), platform::foundation::JsonError);
}

// A missing prefill output is reported with the names of all three outputs, not just the absent
// one. The expected 65802 logits are the 266 ids below the speech tokens plus 65536 speech codes.
TEST_F(NeuTtsSynthesizerTest, MissingOrShortOutputsNameTheOutput) {
    const struct {
        const char* bundle;
        const char* detail;
    } cases[] = {
        {"prefill_no_kv_v", "logits_last/kv_k/kv_v"},
        {"prefill_short_logits", "logits_last holds 6000 values, expected 65802"},
        {"decode_no_logits", "logits"},
        {"codec_no_audio", "audio"},
    };
    for (const auto& item : cases) {
        const NeuTtsSynthesizer synthesizer(with(item.bundle));
        // The codec runs after the whole decode loop, so steven at temperature 0.01 keeps that
        // case short: the end comes at the 51st draw.
        const auto error = thrownBy<SynthesisError>([&] { synthesizer.synthesize("x", "steven", "neutral", 0.01f, 50, 1); });
        EXPECT_EQ(error.errorCase(), SynthesisError::Case::missingOutput) << item.bundle;
        EXPECT_EQ(error.errorDescription(), std::string("Model output '") + item.detail + "' missing or has unexpected type");
    }
}

}  // namespace
}  // namespace aurivox
