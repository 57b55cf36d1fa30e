/*
 * Checks the random generator and the token sampler that draws from it, partly against reference
 * values computed with NumPy and partly against small hand-made cases. The sampler changes the
 * scores it is given, then draws one id using a single generator step. Generator state is compared
 * as well as output, because one step too many would shift the later draws of a synthesis even if
 * the current token were right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispSynthesizer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

using platform::foundation::Json;

// Parsed on the first call and kept for the rest of the run, so the tests share one copy and the
// returned reference stays valid.
const Json& references() {
    static const Json json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(
        std::string(AURIVOX_CHATTERBOX_TEST_MODELS) + "/references.json"));
    return json;
}

constexpr float chatterboxWispSamplerInf = std::numeric_limits<float>::infinity();

// The batched draws give the single draws' values bit for bit, whatever the count's remainder,
// and leave the generator where as many single draws would. Among two million values the odd
// one near a float rounding boundary, computed again on the scalar path, is likely to occur.
TEST(SplitMix64, FilledGaussiansAreTheSingleDrawsBitForBit) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{4099},
                                    std::size_t{2'000'000}}) {
        // Both generators start from the same seed, which differs per count, so the two sequences
        // can be compared value by value and at their end state.
        SplitMix64 single(0x5EED + count);
        SplitMix64 batched(0x5EED + count);
        std::vector<float> expected(count);
        for (auto& value : expected) value = single.gaussian();
        // One slot more than asked for, filled with a marker. If the batch wrote in whole groups
        // past the count, the marker would be overwritten.
        std::vector<float> filled(count + 1, -7.0f);
        batched.fillGaussians(filled.data(), count);
        std::size_t differing = 0;
        // Compares bytes, so 0.0 and -0.0 count as different although == would call them equal.
        // Differences are tallied to give one message per count instead of millions.
        for (std::size_t i = 0; i < count; ++i)
            differing += std::memcmp(&filled[i], &expected[i], sizeof(float)) != 0;
        EXPECT_EQ(differing, 0u) << count;
        EXPECT_EQ(filled[count], -7.0f) << "nothing written past the count";
        EXPECT_EQ(batched.state, single.state) << count;
    }
}

TEST(SplitMix64, MatchesNumpysSequencesAndDrawCounts) {
    for (const auto& sequence : references()["splitmix"]) {
        // Seeds and raw values are stored as strings, since a 64-bit integer can exceed what a
        // JSON number read as a double holds exactly.
        const std::uint64_t seed = std::stoull(sequence["seed"].get<std::string>());
        SplitMix64 raw(seed);
        for (const auto& value : sequence["raw"]) EXPECT_EQ(raw.next(), std::stoull(value.get<std::string>()));
        SplitMix64 uniforms(seed);
        for (const auto& value : sequence["uniforms"]) EXPECT_EQ(uniforms.uniform(), value.get<double>());
        SplitMix64 normals(seed);
        // Uniforms above must match exactly, but normals get a tolerance of 1e-6 against the
        // reference.
        for (const auto& value : sequence["normals"]) EXPECT_NEAR(normals.gaussian(), value.get<float>(), 1e-6);
        // A normal takes two steps, a uniform one.
        SplitMix64 a(seed);
        SplitMix64 b(seed);
        a.gaussian();
        b.next();
        b.next();
        EXPECT_EQ(a.state, b.state);
        a.uniform();
        b.next();
        EXPECT_EQ(a.state, b.state);
    }
    EXPECT_EQ(SplitMix64(0).next(), 0xE220A8397B1DCDAFULL);
}

TEST(ChatterboxWispSampler, DrawsWhatNumpysRenderingOfTheRuleDraws) {
    for (const auto& c : references()["sampling"]) {
        std::vector<float> scores = c["scores"].get<std::vector<float>>();
        const auto history = c["history"].get<std::vector<std::int64_t>>();
        SplitMix64 rng(std::stoull(c["seed"].get<std::string>()));
        const std::uint64_t before = rng.state;
        const auto token = ChatterboxWispSynthesizer::sample(scores, history, c["temperature"].get<float>(),
                                                             c["topK"].get<std::int64_t>(), c["topP"].get<float>(),
                                                             c["penalty"].get<float>(), rng);
        EXPECT_EQ(token, c["token"].get<std::int64_t>()) << c["temperature"] << " " << c["topK"] << " " << c["topP"];
        // The state moves by this constant once per step, wrapping modulo 2^64, so equality means
        // the draw took exactly one step.
        EXPECT_EQ(rng.state, before + 0x9E3779B97F4A7C15ULL);
    }
}

// The scores a call leaves behind, and its token.
struct Outcome {
    std::vector<float> scores;
    std::int64_t token;
};
// Takes the scores by value: sample edits this copy, and the caller's case stays unchanged for the
// comparison.
Outcome run(std::vector<float> scores, std::vector<std::int64_t> history, float temperature, std::int64_t topK,
            float topP, float penalty, std::uint64_t seed = 1) {
    SplitMix64 rng(seed);
    const auto token = ChatterboxWispSynthesizer::sample(scores, history, temperature, topK, topP, penalty, rng);
    return {scores, token};
}

TEST(ChatterboxWispSampler, FilterRulesInTheirOrder) {
    // In these cases temperature 0, topK 0, topP 1 and penalty 1 each leave the scores alone, so a
    // case can switch on one rule at a time. A removed id is marked by a score of minus infinity.
    struct Case {
        const char* what;
        std::vector<float> scores;
        std::vector<std::int64_t> history;
        float temperature;
        std::int64_t topK;
        float topP;
        float penalty;
        std::vector<float> after;
    };
    // Some cases traced. Top-k 2 of {1, 3, 3, 2, 3}: the second best score is 3, so all three 3s
    // stay. Top-p 0.7 of 0.5, 0.3, 0.2: the sum reaches 0.8 at the second id, which stays, and the
    // third goes. Penalty 2 with history {0, 0, 1, 2}: 2 becomes 1, halved once despite the
    // repeat; -2 is multiplied to -4, so it also gets less likely; id 3 is not in the history and
    // keeps its 4.
    const Case cases[] = {
        {"all off", {1, 2, 3}, {0}, 0, 0, 1, 1, {1, 2, 3}},
        {"temperature 1 leaves them", {1, 2, 3}, {}, 1, 0, 1, 1, {1, 2, 3}},
        {"temperature multiplies by the inverse", {1, -2, 4}, {}, 0.5f, 0, 1, 1, {2, -4, 8}},
        {"negative temperature leaves them", {1, 2}, {}, -1, 0, 1, 1, {1, 2}},
        {"top-k keeps ties", {1, 3, 3, 2, 3}, {}, 0, 2, 1, 1, {-chatterboxWispSamplerInf, 3, 3, -chatterboxWispSamplerInf, 3}},
        {"top-k at the count is off", {1, 2, 3}, {}, 0, 3, 1, 1, {1, 2, 3}},
        {"top-k 1", {1, 5, 3}, {}, 0, 1, 1, 1, {-chatterboxWispSamplerInf, 5, -chatterboxWispSamplerInf}},
        {"top-p zero keeps the lowest of the best", {2, 5, 5, 1}, {}, 0, 0, 0, 1, {-chatterboxWispSamplerInf, 5, -chatterboxWispSamplerInf, -chatterboxWispSamplerInf}},
        {"top-p keeps the id that reaches the mass", {std::log(0.5f), std::log(0.3f), std::log(0.2f)}, {}, 0, 0, 0.7f,
         1, {std::log(0.5f), std::log(0.3f), -chatterboxWispSamplerInf}},
        {"penalty divides positive scores once", {2, -2, 0, 4}, {0, 0, 1, 2}, 0, 0, 1, 2, {1, -4, 0, 4}},
        {"penalty after the filters", {4, 1, 3}, {0, 1}, 0, 2, 1, 2, {2, -chatterboxWispSamplerInf, 3}},
    };
    for (const auto& c : cases) {
        const auto outcome = run(c.scores, c.history, c.temperature, c.topK, c.topP, c.penalty);
        ASSERT_EQ(outcome.scores.size(), c.after.size()) << c.what;
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            if (std::isinf(c.after[i])) {
                EXPECT_EQ(outcome.scores[i], c.after[i]) << c.what << " id " << i;
            } else {
                EXPECT_FLOAT_EQ(outcome.scores[i], c.after[i]) << c.what << " id " << i;
            }
        }
        // The drawn id must be one the filters kept.
        EXPECT_TRUE(std::isfinite(outcome.scores[static_cast<std::size_t>(outcome.token)])) << c.what;
    }
}

TEST(ChatterboxWispSampler, DrawWalksTheIdsInOrder) {
    // u of seed 0 is 0.883...: with probabilities 0.25 each, the fourth id.
    SplitMix64 probe(0);
    const double u = probe.uniform();
    // Guards the next check: the running sums are 0.25, 0.5, 0.75 and 1, so the fourth id is right
    // only while u lies above 0.75.
    EXPECT_GT(u, 0.75);
    EXPECT_EQ(run({0, 0, 0, 0}, {}, 0, 0, 1, 1, 0).token, 3);
    // Only one id has probability: it is drawn whatever the generator says.
    EXPECT_EQ(run({-chatterboxWispSamplerInf, 7, -chatterboxWispSamplerInf}, {}, 0, 0, 1, 1, 5).token, 1);
    // No probability left at all: id 0, and still one step.
    SplitMix64 rng(9);
    std::vector<float> none{-chatterboxWispSamplerInf, -chatterboxWispSamplerInf};
    EXPECT_EQ(ChatterboxWispSynthesizer::sample(none, {}, 0.8f, 0, 0.5f, 1.2f, rng), 0);
    // The step is taken even when there is nothing to choose from, so the generator's position
    // depends on the number of calls and not on the scores.
    EXPECT_EQ(rng.state, 9 + 0x9E3779B97F4A7C15ULL);
    // A NaN score never wins.
    EXPECT_EQ(run({std::nanf(""), 0}, {}, 0, 0, 1, 1, 0).token, 1);
}

}  // namespace
}  // namespace aurivox
