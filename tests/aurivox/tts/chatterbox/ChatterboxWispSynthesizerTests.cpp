#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxStandInSamples.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispSynthesizer.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispTokenizer.h"
#include "aurivox/tts/chatterbox/ChatterboxWispTestModels.h"
#include "platform/coreml/MLModel.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using Capacity = ChatterboxWispOutputCapacity;
using ChatterboxWispSynthesizerModels = testing::ChatterboxWispTestModels;

constexpr std::int64_t start = 6561;
// The last id of the vocabulary: ids 0 to 6562 give the 6563 logits that the broken-model test
// expects.
constexpr std::int64_t stop = 6562;
constexpr std::uint64_t seed = 20240611;

// A copy of the loaded models whose speech table the test scripts: column 0 of row t is the
// token that follows t, column 1 what follows per position.
struct Scripted {
    explicit Scripted(Capacity capacity) : models(*ChatterboxWispSynthesizerModels::load(capacity)) {}
    // The flat table has 768 values per row, so token t owns the values from t * 768 on. The model
    // adds perPosition times the position to next, which lets one token lead to different
    // successors depending on where it is fed.
    void follow(std::int64_t token, double next, double perPosition = 0) {
        auto& row = models.tables.speechEmb.values;
        row[static_cast<std::size_t>(token * 768)] = static_cast<float>(next);
        row[static_cast<std::size_t>(token * 768 + 1)] = static_cast<float>(perPosition);
    }
    // start -> first -> first + 1 -> ... (count tokens) -> stop.
    void chain(std::int64_t first, std::int64_t count) {
        // chain(0, 3) writes start to 0, 0 to 1, 1 to 2 and 2 to stop. The count must be at least
        // 1, as the last write goes to row first + count - 1.
        follow(start, static_cast<double>(first));
        for (std::int64_t t = first; t < first + count - 1; ++t) follow(t, static_cast<double>(t + 1));
        follow(first + count - 1, stop);
    }
    // Copies the models for this run, so one Scripted can be run repeatedly and edited in between.
    // The numbers are temperature, top-k, top-p and repetition penalty, in the order the sampler
    // takes them.
    ChatterboxWispSynthesizer::Result run(const std::string& text, std::uint64_t withSeed = seed) const {
        return ChatterboxWispSynthesizer(std::make_shared<const ChatterboxWispModels>(models))
            .synthesize(text, 0.8f, 1000, 0.95f, 1.2f, withSeed);
    }
    ChatterboxWispModels models;
};

class ChatterboxWispSynthesizerTest : public ::testing::TestWithParam<Capacity::Case> {};

TEST_P(ChatterboxWispSynthesizerTest, ScriptedTokensBecomeTheStandInsSamplesInTheFixedDrawOrder) {
    const Scripted scripted{Capacity(GetParam())};
    const auto result = scripted.run("hello world");
    const auto chain = ChatterboxWispSynthesizerModels::info()["chain"].get<std::vector<std::int64_t>>();
    ASSERT_EQ(chain.size(), 60u);
    EXPECT_EQ(result.tokenCount, 63);  // 60 speech tokens and the silence tail
    EXPECT_EQ(result.decodeSteps, 61);  // the stop token included
    std::vector<std::int64_t> speech = chain;
    // The expected samples must be built from the tokens with the silence tail, since the tail
    // goes through the later stages like speech.
    speech.insert(speech.end(), 3, 4299);
    // The number of decode steps is passed because each one advances the generator, and the noise
    // for the later stages is drawn after them. A different step count would give different noise
    // from the same seed.
    const auto expected = testing::standInSamples(scripted.models.voice, speech, result.decodeSteps, seed,
                                                  scripted.models.capacity.melFrameBucket());
    ASSERT_EQ(result.samples.size(), 960u * 63u);
    ASSERT_EQ(expected.size(), result.samples.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NEAR(result.samples[i], expected[i], 2e-3) << "sample " << i;
    }
    // Exact zeros, with no tolerance: the first 480 samples are half of one token's 960.
    for (std::size_t i = 0; i < 480; ++i) ASSERT_EQ(result.samples[i], 0.0f);
    EXPECT_GE(result.prefillSeconds, 0);
    EXPECT_GE(result.vocoderSeconds, 0);

    // Same seed, same samples; another seed, other noise.
    EXPECT_EQ(scripted.run("hello world").samples, result.samples);
    EXPECT_NE(scripted.run("hello world", seed + 1).samples, result.samples);
}

INSTANTIATE_TEST_SUITE_P(BothCapacities, ChatterboxWispSynthesizerTest,
                         ::testing::Values(Capacity::standard, Capacity::extended),
                         [](const auto& info) { return std::string(Capacity(info.param).rawValue()); });

TEST(ChatterboxWispSynthesizer, PrefillRowsHoldConditioningTextAndStart) {
    Scripted scripted{Capacity::standard};
    // The prefill stand-in adds every row's column 2 to the first token: 10 conditioning rows
    // and the one "." of the text.
    for (std::int64_t row = 0; row < scripted.models.voice.condEmb.rows; ++row) {
        scripted.models.voice.condEmb.values[static_cast<std::size_t>(row * 768 + 2)] = 1;
    }
    scripted.models.tables.textEmb.values[13 * 768 + 2] = 1;  // "."
    const auto result = scripted.run("Hello world");
    // The column-2 sum is 10 + 1 = 11, so a chain of 60 tokens is entered 11 places in and 49 are
    // left. A row missing from the prefill, or one too many, would change this count.
    EXPECT_EQ(result.tokenCount, 49 + 3);  // the chain entered at 100 + 11
}

TEST(ChatterboxWispSynthesizer, StopAsTheFirstTokenIsNoSpeech) {
    Scripted scripted{Capacity::standard};
    scripted.follow(start, stop);
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { scripted.run("Hello."); }).errorDescription(),
              "Chatterbox synthesis failed: no speech tokens generated");
}

TEST(ChatterboxWispSynthesizer, AStartOfSpeechTokenIsFedBackButNotKept) {
    Scripted scripted{Capacity::standard};
    const std::string text = "Hello.";
    const auto ids = scripted.models.tokenizer->encode(ChatterboxWispTokenizer::puncNorm(text));
    // Prefill length L: the conditioning rows, the normalised text's tokens and one start row.
    const std::int64_t length = scripted.models.voice.condEmb.rows + static_cast<std::int64_t>(ids.size()) + 1;
    // The start row leads to 10 after the prefill (position L - 1) and to 20 when it is fed at L + 1.
    scripted.follow(start, 10.0 - 5.0 * static_cast<double>(length - 1), 5.0);
    scripted.follow(10, start);
    scripted.follow(20, stop);
    const auto result = scripted.run(text);
    // The steps yield 10, start, 20 and stop. Two of them are speech, so the count below is 2 plus
    // the tail.
    EXPECT_EQ(result.decodeSteps, 4);
    EXPECT_EQ(result.tokenCount, 2 + 3);
}

TEST(ChatterboxWispSynthesizer, GenerationBudgetOfBothCapacities) {
    const auto prompt = static_cast<std::int64_t>(ChatterboxWispSynthesizerModels::info()["promptTokens"].size());
    for (const auto capacity : Capacity::allCases) {
        const std::int64_t budget = Capacity(capacity).generationBudget(prompt);
        // Prompt, speech and the 3 tail tokens together fill 500 or 1000 tokens, so a longer voice
        // prompt leaves less room for speech.
        EXPECT_EQ(budget, (capacity == Capacity::standard ? 497 : 997) - prompt);
        Scripted fits{Capacity(capacity)};
        fits.chain(0, budget);
        EXPECT_EQ(fits.run("Hello.").tokenCount, budget + 3);
        Scripted over{Capacity(capacity)};
        // One token past the budget must raise an error carrying both numbers, not return audio
        // that was cut short.
        over.chain(0, budget + 1);
        const auto error = thrownBy<ChatterboxError>([&] { over.run("Hello."); });
        EXPECT_EQ(error.errorCase(), ChatterboxError::Case::generationTooLong);
        EXPECT_EQ(error.tokens(), budget + 1);
        EXPECT_EQ(error.max(), budget);
    }
}

TEST(ChatterboxWispSynthesizer, TextBudgetIsThePrefillWindowBesideTheConditioning) {
    const Scripted scripted{Capacity::standard};
    const std::int64_t conditioning = scripted.models.voice.condEmb.rows;
    // "A", " a" (n - 2 times) and ".": n tokens, left alone by the normalisation.
    const auto text = [](std::int64_t n) {
        // text(4) gives "A a a.", which is four tokens: "A", " a", " a" and ".". It needs n of at
        // least 2, because the first and last tokens are always there.
        std::string built = "A";
        for (std::int64_t i = 0; i < n - 2; ++i) built += " a";
        return built + ".";
    };
    // Conditioning, text and the start row share 512 positions; taking one for the start row
    // leaves 511 for the other two.
    const std::int64_t most = 511 - conditioning;
    // Checks the helper first: if the text did not make exactly this many tokens, the limit below
    // would be tested in the wrong place.
    ASSERT_EQ(scripted.models.tokenizer->encode(ChatterboxWispTokenizer::puncNorm(text(most))).size(),
              static_cast<std::size_t>(most));
    EXPECT_EQ(scripted.run(text(most)).tokenCount, 63);
    const auto error = thrownBy<ChatterboxError>([&] { scripted.run(text(most + 1)); });
    EXPECT_EQ(error.errorDescription(), ChatterboxError::textTooLong(most + 1, most).errorDescription());
    // Only white space: the prefill holds the conditioning and the start row alone.
    EXPECT_EQ(scripted.run("   ").tokenCount, 63);
}

TEST(ChatterboxWispSynthesizer, MissingOrShortModelOutputsFailTheirStage) {
    const auto broken = [](const char* name) {
        return platform::coreml::MLModel::load(std::filesystem::path(AURIVOX_CHATTERBOX_TEST_MODELS) / "broken" /
                                               (std::string(name) + ".mlmodelc"));
    };
    struct Case {
        const char* bundle;
        // A pointer to the member, so a table row can name which of the four models to replace.
        std::shared_ptr<platform::coreml::MLModel> ChatterboxWispModels::*model;
        std::string message;
    };
    const Case cases[] = {
        {"prefill_no_kv_v", &ChatterboxWispModels::prefill, "prefill outputs missing"},
        {"prefill_short_logits", &ChatterboxWispModels::prefill, "prefill output logits holds 6000 values, expected 6563"},
        {"decode_no_logits", &ChatterboxWispModels::decode, "decode outputs missing"},
        {"flow_no_mel", &ChatterboxWispModels::flow, "flow output missing"},
        {"vocoder_no_audio", &ChatterboxWispModels::vocoder, "vocoder output missing"},
    };
    for (const auto& c : cases) {
        Scripted scripted{Capacity::standard};
        // Swaps one model in this case's own copy; the other stages keep working, so the message
        // must come from the stage under test.
        scripted.models.*c.model = broken(c.bundle);
        const auto error = thrownBy<ChatterboxError>([&] { scripted.run("Hello."); });
        EXPECT_EQ(error.errorDescription(), "Chatterbox synthesis failed: " + c.message) << c.bundle;
    }
}

TEST(ChatterboxWispSynthesizer, DecodingEndsAfterTheMostNewTokensWithoutAStop) {
    Scripted scripted{Capacity::standard};
    // Fed, a start-of-speech token leads to itself; the prefill, through its column-2 sum over
    // the conditioning rows, to 10, which leads back to start-of-speech: one speech token, then
    // start tokens until the step limit.
    scripted.follow(start, start);
    scripted.follow(10, start);
    // Row 0, column 2 becomes 10 - 6561 = -6551. The prefill adds it to the 6561 that the start
    // row asks for and gets 10; later steps do not add it, so start then leads to itself.
    scripted.models.voice.condEmb.values[2] = static_cast<float>(10 - start);
    const auto result = scripted.run("Hello.");
    // Step 1 gives 10 and steps 2 to 1000 give start tokens, which are not kept. Reaching the
    // limit is a normal end: the one speech token and the tail still become audio.
    EXPECT_EQ(result.decodeSteps, 1000);
    EXPECT_EQ(result.tokenCount, 1 + 3);
    EXPECT_EQ(result.samples.size(), 4u * 960u);
}

}  // namespace
}  // namespace aurivox
