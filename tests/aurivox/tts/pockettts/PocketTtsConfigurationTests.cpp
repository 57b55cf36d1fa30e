/*
 * Pins down the PocketTTS settings that other code relies on: language packs and their folders,
 * model placements, compute units, error texts and tuning constants. Nothing here loads a model;
 * the tests compare plain values with tables written out in full. Raw strings are checked in both
 * directions, from value to text and back. The compute unit tests follow a choice from its unset
 * fields through resolved(), which fills them in for a placement, and then check equality and
 * hashing of the unresolved choices.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsComputeUnits.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/PocketTtsModelPlacement.h"

namespace aurivox {
namespace {

using Units = platform::coreml::MLComputeUnits;

TEST(PocketTtsLanguage, RawValuesFoldersAndLayersOfEveryPack) {
    struct Case {
        const char* raw;
        std::int64_t layers;
    };
    // The order counts, as entry i is compared with entry i of allCases(). A new pack has to be
    // added at the same place in both.
    const Case cases[] = {
        {"english", 6},     {"french_24l", 24}, {"german", 6},      {"german_24l", 24},  {"italian", 6},
        {"italian_24l", 24}, {"portuguese", 6}, {"portuguese_24l", 24}, {"spanish", 6}, {"spanish_24l", 24},
    };
    // Must be an ASSERT: the loop below indexes allCases() by the length of this table and would
    // run past its end if the list were shorter.
    ASSERT_EQ(PocketTtsLanguage::allCases().size(), std::size(cases));
    std::unordered_set<PocketTtsLanguage> seen;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto language = PocketTtsLanguage::allCases()[i];
        EXPECT_EQ(language.rawValue(), cases[i].raw);
        EXPECT_EQ(language.repoSubdirectory(), std::string("v2.1/") + cases[i].raw);
        EXPECT_EQ(language.transformerLayers(), cases[i].layers) << cases[i].raw;
        EXPECT_EQ(PocketTtsLanguage::fromRawValue(cases[i].raw), language);
        seen.insert(language);
    }
    // No two packs compare equal, otherwise the set would have dropped one of them.
    EXPECT_EQ(seen.size(), std::size(cases));
}

TEST(PocketTtsLanguage, OnlyTheExactRawValuesNameAPack) {
    EXPECT_EQ(PocketTtsLanguage::fromRawValue("french_24l"), PocketTtsLanguage::french24L);
    // Near misses: other letter case, the name of the C++ constant, a trailing blank and the
    // folder path in place of the raw value. Parsing neither trims nor folds case.
    for (const char* raw : {"French_24l", "FRENCH_24L", "french24L", "english ", "", "v2.1/english"}) {
        EXPECT_FALSE(PocketTtsLanguage::fromRawValue(raw).has_value()) << raw;
    }
}

TEST(PocketTtsModelPlacement, RawValuesRoundTripAndNothingElseParses) {
    for (const auto placement : {PocketTtsModelPlacement::gpu, PocketTtsModelPlacement::ane,
                                 PocketTtsModelPlacement::aneState}) {
        EXPECT_EQ(PocketTtsModelPlacement::fromRawValue(PocketTtsModelPlacement(placement).rawValue()), placement);
    }
    // The raw value is written with a hyphen, so neither the constant's name nor the form with an
    // underscore may parse.
    EXPECT_EQ(PocketTtsModelPlacement(PocketTtsModelPlacement::aneState).rawValue(), "ane-state");
    for (const char* raw : {"aneState", "GPU", "ane_state", ""}) {
        EXPECT_FALSE(PocketTtsModelPlacement::fromRawValue(raw).has_value()) << raw;
    }
}

TEST(PocketTtsComputeUnits, MissingChoicesResolvePerPlacement) {
    using R = PocketTtsComputeUnits::Resolved;
    const auto defaults = PocketTtsComputeUnits::defaultUnits();
    EXPECT_EQ(defaults, PocketTtsComputeUnits{});
    // With nothing chosen, the ane placement differs from the other two in the second slot only,
    // which is the flowLM model. The last slot stays on the CPU for every placement.
    EXPECT_EQ(defaults.resolved(PocketTtsModelPlacement::ane),
              (R{Units::all, Units::cpuAndNeuralEngine, Units::all, Units::cpuOnly}));
    for (const auto placement : {PocketTtsModelPlacement::gpu, PocketTtsModelPlacement::aneState}) {
        EXPECT_EQ(defaults.resolved(placement), (R{Units::all, Units::all, Units::all, Units::cpuOnly}));
    }
    for (const auto placement : {PocketTtsModelPlacement::gpu, PocketTtsModelPlacement::ane,
                                 PocketTtsModelPlacement::aneState}) {
        // An explicit choice is not changed by the placement, so even ane keeps flowLM off the
        // Neural Engine. The last slot is cpuOnly here as well.
        EXPECT_EQ(PocketTtsComputeUnits::avoidNeuralEngine().resolved(placement),
                  (R{Units::cpuAndGPU, Units::cpuAndGPU, Units::cpuAndGPU, Units::cpuOnly}));
        // Unlike the presets above, uniform() also sets the last slot, which otherwise resolves to
        // cpuOnly.
        EXPECT_EQ(PocketTtsComputeUnits::uniform(Units::cpuAndNeuralEngine).resolved(placement),
                  (R{Units::cpuAndNeuralEngine, Units::cpuAndNeuralEngine, Units::cpuAndNeuralEngine,
                     Units::cpuAndNeuralEngine}));
    }
    // One field set and the rest left open: the set one wins over the cpuAndNeuralEngine that ane
    // would fill in, and the others still get their defaults.
    PocketTtsComputeUnits onlyFlow;
    onlyFlow.flowLM = Units::cpuOnly;
    EXPECT_EQ(onlyFlow.resolved(PocketTtsModelPlacement::ane),
              (R{Units::all, Units::cpuOnly, Units::all, Units::cpuOnly}));
    // Resolved holds four units and none for the encoder, so this field is checked on the choice
    // itself.
    EXPECT_EQ(PocketTtsComputeUnits::avoidNeuralEngine().mimiEncoder, Units::cpuAndGPU);
}

TEST(PocketTtsComputeUnits, EqualChoicesHashAlikeAndEachFieldCounts) {
    const std::hash<PocketTtsComputeUnits> hash;
    EXPECT_EQ(hash(PocketTtsComputeUnits::uniform(Units::all)), hash(PocketTtsComputeUnits::uniform(Units::all)));
    std::vector<PocketTtsComputeUnits> distinct{PocketTtsComputeUnits::defaultUnits(),
                                                PocketTtsComputeUnits::avoidNeuralEngine(),
                                                PocketTtsComputeUnits::uniform(Units::cpuOnly),
                                                PocketTtsComputeUnits::uniform(Units::all)};
    // One field set at a time, and the same choice in another field.
    for (auto field : {&PocketTtsComputeUnits::conditioner, &PocketTtsComputeUnits::flowLM,
                       &PocketTtsComputeUnits::flowDecoder, &PocketTtsComputeUnits::mimiDecoder,
                       &PocketTtsComputeUnits::mimiEncoder}) {
        // Starts from an empty choice each time, so the five entries carry the same value and
        // differ only in the field that holds it. A hash that ignored which field is set would
        // make them collide.
        PocketTtsComputeUnits one;
        one.*field = Units::cpuAndGPU;
        distinct.push_back(one);
    }
    std::unordered_set<PocketTtsComputeUnits> set(distinct.begin(), distinct.end());
    // Four presets and five single fields give nine entries; fewer would mean that two of them
    // compare equal.
    EXPECT_EQ(set.size(), distinct.size());
    for (const auto& units : distinct) EXPECT_EQ(set.count(units), 1u);
    // Stricter than a hash set needs, as colliding hashes would only slow it down. The set above
    // would pass even with a constant hash, so the hash values are compared on their own.
    std::unordered_set<std::size_t> hashes;
    for (const auto& units : distinct) hashes.insert(hash(units));
    EXPECT_EQ(hashes.size(), distinct.size()) << "no two of these collide";
}

TEST(PocketTtsComputeUnits, LabelsNameTheUnitsAndShowUnknownRawValues) {
    EXPECT_EQ(pocketTtsLabel(Units::cpuOnly), "cpuOnly");
    EXPECT_EQ(pocketTtsLabel(Units::cpuAndGPU), "cpuAndGPU");
    EXPECT_EQ(pocketTtsLabel(Units::all), "all");
    EXPECT_EQ(pocketTtsLabel(Units::cpuAndNeuralEngine), "cpuAndNeuralEngine");
    // The cast makes a value that none of the named units has. The label must then show the raw
    // number instead of borrowing a known name.
    EXPECT_EQ(pocketTtsLabel(static_cast<Units>(7)), "unknown(7)");
}

TEST(PocketTTSError, DescriptionsFrameTheText) {
    struct Case {
        PocketTTSError error;
        PocketTTSError::Case errorCase;
        const char* description;
    };
    const Case cases[] = {
        {PocketTTSError::downloadFailed("x"), PocketTTSError::Case::downloadFailed, "Download failed: x"},
        {PocketTTSError::corruptedModel("x"), PocketTTSError::Case::corruptedModel, "Model x is corrupted"},
        {PocketTTSError::modelNotFound("x"), PocketTTSError::Case::modelNotFound, "Model x not found"},
        {PocketTTSError::processingFailed("x"), PocketTTSError::Case::processingFailed, "Processing failed: x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.errorCase(), c.errorCase);
        EXPECT_EQ(c.error.errorDescription(), c.description);
        // The text comes back as it was passed in, without the frame that the description puts
        // around it.
        EXPECT_EQ(c.error.text(), "x");
    }
}

TEST(PocketTtsConstants, TheTuningValuesTheEngineIsBuiltAround) {
    // A frame lasts 2/25 of a second, or 80 ms: at a rate of 24000 it would be 1920 samples.
    // Multiplying both sides avoids a division that could round.
    EXPECT_EQ(PocketTtsConstants::samplesPerFrame * 25, PocketTtsConstants::audioSampleRate * 2);
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof PocketTtsConstants::temperature);
    // Copies the bytes of the float into an integer, which is well defined where reading it
    // through a cast pointer is not. The sizes must match, hence the static_assert.
    std::memcpy(&bits, &PocketTtsConstants::temperature, sizeof bits);
    // Comparing the bits catches a change in the last place that a comparison with a tolerance
    // would let through.
    EXPECT_EQ(bits, 0x3F333333U);
    // The two limits have to move together; changing one alone fails here.
    EXPECT_EQ(PocketTtsConstants::kvCacheMaxLen, PocketTtsConstants::maxTokensPerChunk);
    EXPECT_EQ(PocketTtsConstants::defaultVoice, "alba");
}

}  // namespace
}  // namespace aurivox
