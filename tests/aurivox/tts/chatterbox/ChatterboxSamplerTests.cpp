/*
 * Checks how ChatterboxSynthesizer::sample turns logits into a token id, one setting at a time and
 * then combined. Most tests build logits from chosen probabilities, draw with many seeds, and
 * compare the ids with a reference walk or with the set of ids that may survive. Others inspect
 * the logits afterwards, since sample changes them in place, or the generator's state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "aurivox/tts/chatterbox/SplitMix64.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxSynthesizer.h"

namespace aurivox {
namespace {

using Ids = std::vector<std::int64_t>;

// The defaults are neutral: they leave the softmax as it is, so a test sets only what it examines.
struct Settings {
    float temperature = 1.0f;
    float penalty = 1.0f;
    float minP = 0.0f;
    float topP = 1.0f;
};

// Takes the logits by value because sample overwrites them; a caller can reuse its vector for the
// next seed.
std::int64_t draw(std::vector<float> logits, const Ids& generated, const Settings& settings, std::uint64_t seed) {
    SplitMix64 rng(seed);
    return ChatterboxSynthesizer::sample(logits, generated, settings.temperature, settings.penalty, settings.minP,
                                         settings.topP, rng);
}

float uniformOf(std::uint64_t seed) { return static_cast<float>(SplitMix64(seed).uniform()); }

// The softmax of log(p) gives p back when the probabilities sum to 1. They must be above zero.
std::vector<float> logitsOf(const std::vector<double>& probabilities) {
    std::vector<float> logits;
    for (const double p : probabilities) logits.push_back(static_cast<float>(std::log(p)));
    return logits;
}

// The id a walk over these probabilities stops at for the seed's uniform draw.
std::int64_t walk(const std::vector<float>& probabilities, std::uint64_t seed) {
    // A draw of 0.25 over 0.1, 0.2, 0.3 becomes 0.15, then -0.05, and stops at id 1.
    float r = uniformOf(seed);
    std::int64_t last = 0;
    for (std::size_t i = 0; i < probabilities.size(); ++i) {
        if (!(probabilities[i] > 0)) continue;
        r -= probabilities[i];
        if (r <= 0) return static_cast<std::int64_t>(i);
        last = static_cast<std::int64_t>(i);
    }
    // Rounding can leave r slightly above zero after the last id; the last possible id is then
    // taken.
    return last;
}

TEST(ChatterboxSamplerTest, NeutralSettingsSamplePlainSoftmaxWithOneGeneratorStep) {
    const std::vector<double> probabilities{0.1, 0.2, 0.3, 0.4};
    std::vector<float> p;
    for (const double value : probabilities) p.push_back(static_cast<float>(value));
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        EXPECT_EQ(draw(logitsOf(probabilities), {6561}, {}, seed), walk(p, seed)) << seed;
    }
    std::vector<float> logits = logitsOf(probabilities);
    SplitMix64 rng(9);
    // Even with all settings active, a token costs one generator step, so later draws from the
    // same generator do not shift.
    ChatterboxSynthesizer::sample(logits, Ids{}, 0.8f, 2.0f, 0.05f, 0.9f, rng);
    SplitMix64 once(9);
    once.next();
    EXPECT_EQ(rng.state, once.state);
}

TEST(ChatterboxSamplerTest, ThePenaltyDividesPositiveLogitsMultipliesNegativeOnesAndLeavesZero) {
    std::vector<float> logits{2.0f, -2.0f, 0.0f, 1.0f};
    SplitMix64 rng(1);
    // Id 0 is listed three times but halved once: 2 becomes 1, not 0.25. 9000 and -1 lie outside
    // the four logits and are ignored.
    ChatterboxSynthesizer::sample(logits, Ids{0, 1, 2, 0, 0, 9000, -1}, 1.0f, 2.0f, 0.0f, 1.0f, rng);
    EXPECT_EQ(logits, (std::vector<float>{1.0f, -4.0f, 0.0f, 1.0f}));  // each id once; others untouched

    std::vector<float> tempered{2.0f, -1.0f};
    ChatterboxSynthesizer::sample(tempered, Ids{}, 0.5f, 1.0f, 0.0f, 1.0f, rng);
    EXPECT_EQ(tempered, (std::vector<float>{4.0f, -2.0f}));
}

// Ids 1 and 2 differ by only 0.01, so at temperature 1 both would turn up within twenty seeds.
TEST(ChatterboxSamplerTest, ATemperatureOfZeroDrawsTheBestId) {
    const std::vector<float> logits{0.5f, 0.9f, 0.89f, -3.0f};
    for (std::uint64_t seed = 0; seed < 20; ++seed) EXPECT_EQ(draw(logits, {}, {.temperature = 0.0f}, seed), 1);
}

// The limit is 0.05 * 0.5 = 0.025, which id 3 misses narrowly with 0.024.
TEST(ChatterboxSamplerTest, MinPRemovesEveryIdBelowItsShareOfTheBest) {
    // Ids 3 and 4 hold under 5 % of the best id's probability.
    const std::vector<double> probabilities{0.5, 0.3, 0.17, 0.024, 0.006};
    std::set<std::int64_t> drawn;
    for (std::uint64_t seed = 0; seed < 400; ++seed) {
        drawn.insert(draw(logitsOf(probabilities), {}, {.minP = 0.05f}, seed));
    }
    EXPECT_EQ(drawn, (std::set<std::int64_t>{0, 1, 2}));
}

TEST(ChatterboxSamplerTest, TopPKeepsTheIdThatReachesTheMassAndRenormalises) {
    // 0.4 + 0.3 reaches 0.5: ids 0 and 1 remain, as 4/7 and 3/7.
    const std::vector<float> survivors{4.0f / 7.0f, 3.0f / 7.0f};
    std::set<std::int64_t> drawn;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        const auto token = draw(logitsOf({0.4, 0.3, 0.2, 0.1}), {}, {.topP = 0.5f}, seed);
        // Renormalising matters: a draw of 0.5 stops at id 0 with 4/7, but would pass on to id 1
        // with 0.4.
        EXPECT_EQ(token, walk(survivors, seed)) << seed;
        drawn.insert(token);
    }
    EXPECT_EQ(drawn, (std::set<std::int64_t>{0, 1}));

    // Equal probabilities keep ascending id order: of four equal ids the first two remain.
    drawn.clear();
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        drawn.insert(draw(logitsOf({0.25, 0.25, 0.25, 0.25}), {}, {.topP = 0.5f}, seed));
    }
    EXPECT_EQ(drawn, (std::set<std::int64_t>{0, 1}));
}

TEST(ChatterboxSamplerTest, AForcedStopIsDrawnWhateverTheSettings) {
    std::vector<float> logits(8194, -32768.0f);
    // The stop is also in the generated ids, so a penalty of 2 halves it to 16384, still far above
    // the rest.
    logits[6562] = 32768.0f;
    const Settings settings[] = {{0.8f, 2.0f, 0.05f, 1.0f}, {0.8f, 2.0f, 0.05f, 0.9f}, {1.5f, 1.0f, 0.0f, 0.3f}};
    for (const auto& setting : settings) {
        for (std::uint64_t seed = 0; seed < 10; ++seed) EXPECT_EQ(draw(logits, {6561, 6562}, setting, seed), 6562);
    }
}

}  // namespace
}  // namespace aurivox
