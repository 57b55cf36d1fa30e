/*
 * Compares SeededRNG with reference sequences read from rng.json: its state after seeding, its raw
 * values, and its bounded draws together with the state they leave behind. The state comparison
 * matters because a draw may consume several raw values, so equal results alone would not prove
 * that two generators are still in step. The last test covers copying and use with standard
 * distributions.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "aurivox/tts/pockettts/pipeline/SeededRNG.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

using platform::foundation::Json;

// numpy's sequences (tests/aurivox/tts/pockettts/make_pockettts_references.py).
const Json& seededRNGReferences() {
    // Parsed once, on first use, and kept until the program ends, so the tests can hold references
    // into it.
    static const Json json = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(
        std::filesystem::path(AURIVOX_POCKETTTS_REFERENCES) / "rng.json"));
    return json;
}

// The 64-bit numbers are stored as decimal strings; stoull throws if the text has no leading
// number.
std::uint64_t word(const Json& text) { return std::stoull(text.get<std::string>()); }

std::array<std::uint64_t, 4> words(const Json& list) {
    return {word(list[0]), word(list[1]), word(list[2]), word(list[3])};
}

TEST(SeededRNG, SeedZeroStartsFromThePublishedSplitMix64Outputs) {
    const std::array<std::uint64_t, 4> published = {0xE220A8397B1DCDAFULL, 0x6E789E6AA1B965F4ULL,
                                                    0x06C45D188009454FULL, 0xF88BB8A8724C81ECULL};
    EXPECT_EQ(SeededRNG(0).state(), published);
}

TEST(SeededRNG, ValuesAndBoundedDrawsMatchNumpy) {
    const auto& cases = seededRNGReferences()["cases"];
    // Keeps the loop from passing on an empty list.
    ASSERT_GE(cases.size(), 4U);
    for (const auto& c : cases) {
        const auto seed = word(c["seed"]);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(SeededRNG(seed).state(), words(c["state"]));

        // Raw values and bounded draws each get a fresh generator, since both reference lists
        // start at the seed.
        SeededRNG values(seed);
        for (const auto& expected : c["next"]) ASSERT_EQ(values.next(), word(expected));

        // The draws, and through the state after them, how many values each one consumed
        // (a rejected product draws again).
        SeededRNG draws(seed);
        for (const auto& expected : c["unitSteps"]) ASSERT_EQ(draws.nextUnitStep(), expected.get<std::uint32_t>());
        EXPECT_EQ(draws.state(), words(c["stateAfterUnitSteps"]));
        // Checks the reference data: each case must contain at least one rejection, or the state
        // check above would not exercise redrawing.
        EXPECT_GT(c["nextCallsForUnitSteps"].get<std::size_t>(), c["unitSteps"].size());
    }
}

TEST(SeededRNG, AFirstDrawThatIsRejectedDrawsAgain) {
    const auto seed = word(seededRNGReferences()["firstRejectingSeed"]);
    const auto& expected = seededRNGReferences()["cases"].back();
    // The last case must belong to the rejecting seed, otherwise its first step says nothing about
    // rejection.
    ASSERT_EQ(word(expected["seed"]), seed);
    SeededRNG draws(seed);
    EXPECT_EQ(draws.nextUnitStep(), expected["unitSteps"][0].get<std::uint32_t>());
    // The draw took more than one value of the sequence.
    SeededRNG plain(seed);
    // Steps a second generator one value at a time until its state equals that of the first, which
    // counts what the draw used. The limit of 100 ends the loop if they never meet.
    int consumed = 0;
    while (plain != draws && consumed < 100) {
        plain.next();
        ++consumed;
    }
    EXPECT_GE(consumed, 2);
    EXPECT_LT(consumed, 100);
}

TEST(SeededRNG, UnitFloatsAreTheDrawsScaledToTheUnitInterval) {
    const auto& c = seededRNGReferences()["cases"][1];
    SeededRNG floats(word(c["seed"]));
    for (const auto& step : c["unitSteps"]) {
        const float value = floats.nextUnitFloat();
        // 16777216 is 2^24, so the division is exact for steps up to that size: 8388608 gives 0.5,
        // and 16777216 would give 1.0, which the upper check allows.
        ASSERT_EQ(value, static_cast<float>(step.get<double>() / 16777216.0));
        ASSERT_GE(value, 0.0F);
        ASSERT_LE(value, 1.0F);
    }
}

TEST(SeededRNG, CopiesContinueTheSameSequenceAndServeTheStandardDistributions) {
    SeededRNG original(42);
    // Advanced before copying, so a copy that restarted from the seed would be noticed.
    original.next();
    SeededRNG copy = original;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(copy.next(), original.next());
    EXPECT_EQ(copy, original);
    SeededRNG other(43);
    EXPECT_NE(SeededRNG(42).next(), other.next());

    static_assert(std::uniform_random_bit_generator<SeededRNG>);
    SeededRNG a(7);
    SeededRNG b(7);
    std::uniform_int_distribution<int> dice(1, 6);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(dice(a), dice(b));
}

}  // namespace
}  // namespace aurivox
