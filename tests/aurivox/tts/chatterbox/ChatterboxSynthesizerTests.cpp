#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxStandInSamples.h"
#include "aurivox/tts/chatterbox/ChatterboxTestModels.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxSynthesizer.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxTokenizer.h"
#include "aurivox/tts/chatterbox/multilingual/detail/ChatterboxStages.h"
#include "platform/coreml/MLModel.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

using mirelo::testing::thrownBy;
using Ids = std::vector<std::int64_t>;
using ChatterboxSynthesizerModels = testing::ChatterboxTestModels;
namespace Stages = detail::ChatterboxStages;

constexpr std::int64_t start = 6561;
constexpr std::int64_t stop = 6562;
constexpr std::int64_t width = 1024;
constexpr std::uint64_t seed = 20251104;

// "b" k times: with the language tag and the final ".", k + 4 text ids.
std::string letters(std::int64_t k) { return std::string(static_cast<std::size_t>(k), 'b'); }

// A copy of the loaded models whose tables the test scripts. Speech row t, column 0: the token
// that follows t (the stop unless scripted). Speech position row j: column 0 is added to the token
// fed there; columns 3 and 4 say where the attention of the decode step that feeds position j
// peaks, min(column 3, cur_len - column 4), C + 0 being the first text position.
struct Scripted {
    Scripted() : models(ChatterboxSynthesizerModels::load()) {
        for (std::int64_t token = 0; token < models.tables.speechEmb.rows; ++token) follow(token, stop);
    }

    std::int64_t conditioning() const { return models.voice.condEmb.rows; }
    void follow(std::int64_t token, std::int64_t next) {
        models.tables.speechEmb.values[static_cast<std::size_t>(token * width)] = static_cast<float>(next);
    }
    // start -> tokens... -> stop.
    void chain(const Ids& tokens) {
        follow(start, tokens.front());
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) follow(tokens[i], tokens[i + 1]);
        follow(tokens.back(), stop);
    }
    // start -> token -> token: the token repeated, so the stop is forced after it.
    void repeat(std::int64_t token) {
        follow(start, token);
        follow(token, token);
    }
    // The attention peak fed at speech position j lies on text position position(j).
    void attention(const std::function<std::int64_t(std::int64_t)>& position) {
        auto& values = models.tables.speechPos.values;
        for (std::int64_t j = 0; j < models.tables.speechPos.rows; ++j) {
            values[static_cast<std::size_t>(j * width + 3)] = static_cast<float>(conditioning() + position(j));
            values[static_cast<std::size_t>(j * width + 4)] = -100000.0f;
        }
    }
    // For a chain of n tokens over T text ids: attention stays before the last three text
    // positions until the chain's last two tokens, then steps onto them, so the stop the chain
    // ends with is drawn (neither suppressed nor forced earlier).
    void attentionEndingWith(std::int64_t textCount, std::int64_t n) {
        attention([=](std::int64_t j) {
            if (j >= n) return textCount - 1;
            if (j == n - 1) return textCount - 2;
            if (j == n - 2) return textCount - 3;
            return std::min(std::max<std::int64_t>(j - 1, 0), textCount - 4);
        });
    }

    ChatterboxSynthesizer::Result run(const std::string& text, float cfgWeight = 0.5f, std::uint64_t withSeed = seed,
                                      const std::string& language = "en") const {
        return ChatterboxSynthesizer(std::make_shared<const ChatterboxModels>(models))
            .synthesize(text, language, cfgWeight, 0.8f, 2.0f, 0.05f, 1.0f, withSeed);
    }
    ChatterboxModels models;
};

Ids range(std::int64_t first, std::int64_t count) {
    Ids ids;
    for (std::int64_t i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

TEST(ChatterboxSynthesizerTest, ScriptedTokensBecomeTheStandInsSamplesWithoutTheIdsThatAreNoSpeech) {
    Scripted scripted;
    // 6563, 6561 and 8193 are drawn and fed back, but no speech. Fed back, 6561 is the start row
    // again: speech position 4, where it is fed, moves it on to 302.
    scripted.chain({300, 6563, 301, 6561});
    scripted.models.tables.speechPos.values[4 * width] = 2.0f;
    scripted.chain({302, 8193, 303, 304, 305, 306});
    scripted.follow(start, 300);
    const Ids drawn{300, 6563, 301, 6561, 302, 8193, 303, 304, 305, 306};
    scripted.attentionEndingWith(7, static_cast<std::int64_t>(drawn.size()));  // "Hello world.": 7 ids
    const auto result = scripted.run("Hello world", 0.5f, seed);
    const Ids speech{300, 301, 302, 303, 304, 305, 306};
    EXPECT_EQ(result.speechTokenCount, 7);
    EXPECT_EQ(result.decodedTokenCount, 11);  // the stop included
    const auto expected = testing::standInSamples(scripted.models.voice, speech, result.decodedTokenCount, seed, 1000);
    ASSERT_EQ(result.samples.size(), 960u * 7u);
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_NEAR(result.samples[i], expected[i], 2e-3) << i;
    for (std::size_t i = 0; i < 480; ++i) ASSERT_EQ(result.samples[i], 0.0f);
    EXPECT_GE(result.prefillSeconds, 0);
    EXPECT_GE(result.flowSeconds, 0);
    // Same seed, same samples; another seed, other noise.
    EXPECT_EQ(scripted.run("Hello world", 0.5f, seed).samples, result.samples);
    EXPECT_NE(scripted.run("Hello world", 0.5f, seed + 1).samples, result.samples);
}

TEST(ChatterboxSynthesizerTest, TheLanguageIsLowerCasedAndChecked) {
    Scripted scripted;
    scripted.repeat(300);
    EXPECT_EQ(scripted.run("b", 0.5f, seed, "EN").speechTokenCount, 2);
    for (const char* code : {"zh", "ZH"}) {
        const auto error = thrownBy<ChatterboxError>([&] { scripted.run("b", 0.5f, seed, code); });
        EXPECT_EQ(error.errorCase(), ChatterboxError::Case::unsupportedLanguage);
        EXPECT_EQ(error.message(), "zh");
    }
}

TEST(ChatterboxSynthesizerTest, ThePrefillWindowHoldsTheConditioningAndUpTo220TextIds) {
    Scripted scripted;
    ASSERT_EQ(scripted.conditioning(), 34);
    scripted.repeat(300);
    // 216 letters: 220 text ids with start and stop; L = 34 + 220 + 2 = 256.
    EXPECT_EQ(scripted.run(letters(216)).speechTokenCount, 2);
    const auto error = thrownBy<ChatterboxError>([&] { scripted.run(letters(217)); });
    EXPECT_EQ(error.errorCase(), ChatterboxError::Case::textTooLong);
    EXPECT_EQ(error.tokens(), 221);
    EXPECT_EQ(error.max(), 220);
}

TEST(ChatterboxSynthesizerTest, AStopAsTheFirstTokenIsNoSpeech) {
    Scripted scripted;
    scripted.follow(start, stop);  // five text ids: the stop is never held back
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { scripted.run("b"); }).errorDescription(),
              "Chatterbox synthesis failed: no speech tokens generated");
}

TEST(ChatterboxSynthesizerTest, PromptAndSpeechTokensFillAtMostTheFlowWindow) {
    const auto prompt = static_cast<std::int64_t>(ChatterboxSynthesizerModels::info()["promptTokens"].size());
    const std::int64_t budget = 500 - prompt;
    Scripted fits;
    fits.chain(range(1000, budget));
    fits.attentionEndingWith(7, budget);
    const auto result = fits.run("Hello world");
    EXPECT_EQ(result.speechTokenCount, budget);  // P + S = 500
    EXPECT_EQ(result.samples.size(), static_cast<std::size_t>(960 * budget));

    Scripted over;
    over.chain(range(1000, budget + 1));
    over.attentionEndingWith(7, budget + 1);
    const auto error = thrownBy<ChatterboxError>([&] { over.run("Hello world"); });
    EXPECT_EQ(error.errorCase(), ChatterboxError::Case::generationTooLong);
    EXPECT_EQ(error.tokens(), budget + 1);
    EXPECT_EQ(error.max(), budget);
}

TEST(ChatterboxSynthesizerTest, WithoutAStopDecodingEndsAtTheStepLimit) {
    Scripted scripted;
    // One speech token, then two ids that are no speech in turn; attention stays on the first
    // text position, so nothing forces a stop.
    scripted.follow(start, 300);
    scripted.follow(300, 6563);
    scripted.follow(6563, 6564);
    scripted.follow(6564, 6563);
    scripted.attention([](std::int64_t) { return 0; });
    const auto result = scripted.run(letters(216));  // L = 256: min(1023 - 256, 1000) = 767 steps
    EXPECT_EQ(result.decodedTokenCount, 767);
    EXPECT_EQ(result.speechTokenCount, 1);
    EXPECT_EQ(result.samples.size(), 960u);
}

TEST(ChatterboxSynthesizerTest, AGuidanceWeightOfZeroFollowsTheConditionalStreamAlone) {
    // The stand-ins' unconditional logits peak one id after the conditional ones: with weight 0
    // the chain is followed; with -2 every draw lands one id later (301, then 303, whose row
    // leads to the stop, drawn as 6563: no speech, repeated, so the stop is forced).
    Scripted scripted;
    scripted.chain({300, 301, 302});
    EXPECT_EQ(scripted.run("b", 0.0f).speechTokenCount, 3);
    EXPECT_EQ(scripted.run("b", 1.5f).speechTokenCount, 3);
    const auto shifted = scripted.run("b", -2.0f);
    EXPECT_EQ(shifted.speechTokenCount, 2);
    EXPECT_EQ(shifted.decodedTokenCount, 5);
}

TEST(ChatterboxSynthesizerTest, GuidanceAppliesForEveryWeight) {
    const std::vector<float> logits{1.0f, -2.0f, 0.5f, 3.0f, 0.0f, 4.0f};  // two streams of three
    for (const float weight : {0.0f, 0.5f, 1.0f, -1.0f, 2.5f}) {
        std::vector<float> guided(3);
        Stages::guide(logits, weight, guided);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(guided[i], logits[i] + weight * (logits[i] - logits[3 + i])) << weight;
        }
    }
}

TEST(ChatterboxSynthesizerTest, BothPrefillStreamsHoldConditioningTextPositionsAndTwoStartRows) {
    const ChatterboxModels& models = ChatterboxSynthesizerModels::load();
    const auto textIds = Ids{255, 704, 55, 2, 59, 39, 0};
    const auto embeds = Stages::buildPrefillEmbeds(models, textIds);
    ASSERT_EQ(embeds->shape(), (std::vector<std::int64_t>{2, 256, 1024}));
    const auto* values = static_cast<const float*>(embeds->dataPointer());
    const auto at = [&](std::int64_t stream, std::int64_t row, std::int64_t column) {
        return values[(stream * 256 + row) * width + column];
    };
    const auto table = [](const ChatterboxTables::Table& t, std::int64_t row, std::int64_t column) {
        return t.values[static_cast<std::size_t>(row * t.cols + column)];
    };
    const std::int64_t c = models.voice.condEmb.rows;
    const auto t = static_cast<std::int64_t>(textIds.size());
    for (std::int64_t stream = 0; stream < 2; ++stream) {
        for (std::int64_t column : {5, 700, 1023}) {
            EXPECT_EQ(at(stream, 0, column), table(models.voice.condEmb, 0, column));
            EXPECT_EQ(at(stream, c - 1, column), table(models.voice.condEmb, c - 1, column));
            for (std::int64_t j = 0; j < t; ++j) {
                const float position = table(models.tables.textPos, j, column);
                const float text = table(models.tables.textEmb, textIds[static_cast<std::size_t>(j)], column);
                EXPECT_EQ(at(stream, c + j, column), stream == 0 ? text + position : position) << stream << " " << j;
            }
            const float startRow = table(models.tables.speechEmb, start, column) + table(models.tables.speechPos, 0, column);
            EXPECT_EQ(at(stream, c + t, column), startRow);
            EXPECT_EQ(at(stream, c + t + 1, column), startRow);
            EXPECT_EQ(at(stream, c + t + 2, column), 0.0f);
            EXPECT_EQ(at(stream, 255, column), 0.0f);
        }
    }
}

TEST(ChatterboxSynthesizerTest, AlignmentRowsAreTheMeansOfTheThreeHeads) {
    std::vector<float> prefill(6 * 1024);
    for (std::size_t i = 0; i < prefill.size(); ++i) prefill[i] = static_cast<float>(i % 1024) + static_cast<float>(i / 1024);
    const auto rows = Stages::prefillAlignRows(prefill, 5);
    ASSERT_EQ(rows[0].size(), 5u);
    // Head h, query q: block 2h + q adds 2h + q to the key.
    EXPECT_FLOAT_EQ(rows[0][3], 3.0f + (0 + 2 + 4) / 3.0f);
    EXPECT_FLOAT_EQ(rows[1][3], 3.0f + (1 + 3 + 5) / 3.0f);
    const auto row = Stages::decodeAlignRow(prefill, 7);
    ASSERT_EQ(row.size(), 7u);
    EXPECT_FLOAT_EQ(row[6], 6.0f + 1.0f);
}

TEST(ChatterboxSynthesizerTest, MissingOrShortModelOutputsFailTheirStage) {
    struct Case {
        const char* bundle;
        std::shared_ptr<platform::coreml::MLModel> ChatterboxModels::*model;
        std::string message;
    };
    const Case cases[] = {
        {"prefill_no_align_attn", &ChatterboxModels::prefill, "prefill outputs missing"},
        {"decode_no_align_attn", &ChatterboxModels::decode, "decode outputs missing"},
        {"prefill_short_logits", &ChatterboxModels::prefill, "prefill output logits holds 12000 values, expected 16388"},
    };
    for (const auto& c : cases) {
        Scripted scripted;
        scripted.chain({300, 301});  // the decode runs
        scripted.models.*c.model = platform::coreml::MLModel::load(ChatterboxSynthesizerModels::broken(std::string(c.bundle) + ".mlmodelc"));
        const auto error = thrownBy<ChatterboxError>([&] { scripted.run("b"); });
        EXPECT_EQ(error.errorDescription(), "Chatterbox synthesis failed: " + c.message) << c.bundle;
    }
}

}  // namespace
}  // namespace aurivox
