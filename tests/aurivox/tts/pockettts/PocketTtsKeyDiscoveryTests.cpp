/*
 * Checks how the output names of the PocketTTS models are worked out: the caches, positions and
 * step outputs of the transformer models, and the audio output and state pairs of the Mimi
 * decoder. A test loads a small model bundle by name, runs discover on it and compares the result
 * with names written out here or taken from the lists of the test support. Failing bundles are
 * checked by error case, exact text and the data the error carries. The fixed names of aneKeys and
 * the parsing in trailingNumber need no model and are tested directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeys.h"
#include "support/ThrownBy.h"
#include "aurivox/tts/pockettts/PocketTtsTestModels.h"

namespace aurivox {
namespace {

using aurivox::testing::listedNames;
using aurivox::testing::loadPocketTtsModel;
using aurivox::testing::pocketTtsModelsList;
using mirelo::testing::thrownBy;
using Kind = PocketTtsLayerKeys::ModelKind;
using LayerError = PocketTtsLayerKeys::DiscoveryError;
using MimiError = PocketTtsMimiKeys::DiscoveryError;

// Both cache names checked below end in "assign_2", so their trailing number cannot order them;
// the layer index inside the name has to. Position names have no such index and go by the number
// at their end.
TEST(PocketTtsLayerKeys, ConditioningModelGivesCachesInLayerOrderAndPositionsByTrailingNumber) {
    const auto keys = PocketTtsLayerKeys::discover(*loadPocketTtsModel("cond_prefill"), Kind::cond, 6, "cond_prefill");
    EXPECT_EQ(keys.cacheKeys, listedNames("cacheOutputs"));
    // As text, "new_cache_11_" sorts before "new_cache_1_", because '1' comes before '_' in ASCII.
    // Having 1 in front and 11 at the back therefore shows that the indexes were compared as
    // numbers.
    EXPECT_EQ(keys.cacheKeys.front(), "new_cache_1_internal_tensor_assign_2");
    EXPECT_EQ(keys.cacheKeys.back(), "new_cache_11_internal_tensor_assign_2");
    // position_out_9 before position_out_10, which a comparison of the texts would swap.
    EXPECT_EQ(keys.positionKeys, listedNames("positionOutputs"));
    EXPECT_EQ(keys.positionKeys[0], "position_out_9");
    EXPECT_EQ(keys.positionKeys[1], "position_out_10");
    // Discovery leaves vCacheKeys unset here; the fixed names of aneKeys, tested further down, do
    // set it.
    EXPECT_FALSE(keys.vCacheKeys.has_value());
    EXPECT_FALSE(keys.transformerOut.has_value());
    EXPECT_FALSE(keys.eosLogit.has_value());
}

TEST(PocketTtsLayerKeys, StepModelAlsoNamesItsTransformerOutputAndEosLogit) {
    const auto keys = PocketTtsLayerKeys::discover(*loadPocketTtsModel("flowlm_step"), Kind::flowlm, 6, "flowlm_step");
    EXPECT_EQ(keys.cacheKeys, listedNames("cacheOutputs"));
    EXPECT_EQ(keys.positionKeys, listedNames("positionOutputs"));
    EXPECT_FALSE(keys.vCacheKeys.has_value());
    // Comparing an optional with a plain string also fails when the optional is empty, so no
    // separate has_value check is needed. These names come from the model's own outputs and differ
    // from the fixed ones in aneKeys.
    EXPECT_EQ(keys.transformerOut, "hidden_out");
    EXPECT_EQ(keys.eosLogit, "stop_logit");
}

TEST(PocketTtsLayerKeys, NamesWithoutALayerIndexOrTrailingNumberSortLastByName) {
    // Seven layers are expected, so a cache name without an index must still be counted. If
    // discovery dropped it, the count would not match and the call would throw instead of sorting
    // the name last.
    const auto keys =
        PocketTtsLayerKeys::discover(*loadPocketTtsModel("described/cond_odd_names"), Kind::cond, 7, "cond_prefill");
    EXPECT_EQ(keys.cacheKeys, listedNames("oddCacheOrder"));
    EXPECT_EQ(keys.positionKeys, listedNames("oddPositionOrder"));
}

TEST(PocketTtsLayerKeys, OtherShapesAreIgnoredAndTheConditioningModelHasNoStepOutputs) {
    const auto plain = PocketTtsLayerKeys::discover(*loadPocketTtsModel("cond_prefill"), Kind::cond, 6, "cond_prefill");
    // Besides its six caches and positions: a [1, 1, 1024], a [1, 1, 1], a [2, 1, 256, 16, 64]
    // and a [1, 1] output.
    const auto extras = loadPocketTtsModel("described/cond_extras");
    // Comparing the whole result covers the two optional step outputs as well: with Kind::cond
    // they stay unset even though this bundle has outputs of the fitting shapes.
    EXPECT_EQ(PocketTtsLayerKeys::discover(*extras, Kind::cond, 6, "cond_prefill"), plain);
    // The same bundle read as a step model now yields both step outputs. The kind passed in
    // decides whether they are looked for, not what the bundle holds.
    const auto asStep = PocketTtsLayerKeys::discover(*extras, Kind::flowlm, 6, "flowlm_step");
    EXPECT_EQ(asStep.cacheKeys, plain.cacheKeys);
    EXPECT_EQ(asStep.positionKeys, plain.positionKeys);
    EXPECT_EQ(asStep.transformerOut, "hidden_out");
    EXPECT_EQ(asStep.eosLogit, "stop_logit");
}

TEST(PocketTtsLayerKeys, MismatchesFailWithTheirDescriptions) {
    struct Case {
        const char* bundle;
        Kind kind;
        std::int64_t expectedLayers;
        // Just a label for the error: discover receives the loaded model itself, so the message
        // shows this name and not that of the bundle.
        const char* modelName;
        LayerError::Case error;
        const char* description;
    };
    // The rows follow the order of the checks. With 24 layers expected and 6 found, the cache
    // count fails first; with 6 expected the caches pass and the 5 positions fail; with both
    // counts right the step outputs are looked for. The two flags in the last message tell which
    // of them was found, so a conditioning model read as a step model reports false for both.
    const Case cases[] = {
        {"cond_prefill", Kind::cond, 24, "cond_prefill", LayerError::Case::shapeMismatch,
         "PocketTTS layer-key discovery on cond_prefill: expected 24 cache outputs, found 6"},
        {"described/cond_five_positions", Kind::cond, 6, "cond_prefill", LayerError::Case::positionMismatch,
         "PocketTTS layer-key discovery on cond_prefill: 6 cache outputs but 5 position outputs"},
        // The counts are checked before the step outputs.
        {"described/cond_five_positions", Kind::flowlm, 6, "flowlm_step", LayerError::Case::positionMismatch,
         "PocketTTS layer-key discovery on flowlm_step: 6 cache outputs but 5 position outputs"},
        {"described/flowlm_no_eos", Kind::flowlm, 6, "flowlm_step", LayerError::Case::missingFlowLMOutputs,
         "PocketTTS flowlm_step missing flowlm outputs (transformer=true, eos=false)"},
        {"cond_prefill", Kind::flowlm, 6, "flowlm_step", LayerError::Case::missingFlowLMOutputs,
         "PocketTTS flowlm_step missing flowlm outputs (transformer=false, eos=false)"},
    };
    for (const auto& c : cases) {
        const auto model = loadPocketTtsModel(c.bundle);
        // thrownBy hands the caught error back, so its case, text and model name can be checked
        // one by one.
        const auto error = thrownBy<LayerError>(
            [&] { PocketTtsLayerKeys::discover(*model, c.kind, c.expectedLayers, c.modelName); });
        EXPECT_EQ(error.errorCase(), c.error) << c.bundle;
        EXPECT_STREQ(error.what(), c.description);
        EXPECT_EQ(error.modelName(), c.modelName);
    }
}

TEST(PocketTtsLayerKeys, NeuralEngineKeysAreFixedNames) {
    // No model is passed: the names follow from the layer count and the kind alone, with indexes
    // counted from zero.
    const auto step = PocketTtsLayerKeys::aneKeys(6, Kind::flowlm);
    EXPECT_EQ(step.cacheKeys, (std::vector<std::string>{"new_k_cache0", "new_k_cache1", "new_k_cache2", "new_k_cache3",
                                                        "new_k_cache4", "new_k_cache5"}));
    EXPECT_EQ(step.vCacheKeys, (std::vector<std::string>{"new_v_cache0", "new_v_cache1", "new_v_cache2",
                                                         "new_v_cache3", "new_v_cache4", "new_v_cache5"}));
    EXPECT_EQ(step.positionKeys, (std::vector<std::string>{"new_position0", "new_position1", "new_position2",
                                                           "new_position3", "new_position4", "new_position5"}));
    EXPECT_EQ(step.transformerOut, "transformer_out");
    EXPECT_EQ(step.eosLogit, "is_eos");

    // The kind changes nothing but the two step outputs; the cache and position names are the same
    // for both.
    const auto cond = PocketTtsLayerKeys::aneKeys(6, Kind::cond);
    EXPECT_EQ(cond.cacheKeys, step.cacheKeys);
    EXPECT_EQ(cond.vCacheKeys, step.vCacheKeys);
    EXPECT_EQ(cond.positionKeys, step.positionKeys);
    EXPECT_FALSE(cond.transformerOut.has_value());
    EXPECT_FALSE(cond.eosLogit.has_value());

    // Indexes run from 0 to 23 for 24 layers and are not padded with zeros.
    EXPECT_EQ(PocketTtsLayerKeys::aneKeys(24, Kind::cond).cacheKeys.back(), "new_k_cache23");
    // With no layers the lists are empty, but vCacheKeys is still set, to an empty list. That
    // differs from the unset value discovery gives, so the test has to stop before reading through
    // an unset optional.
    const auto none = PocketTtsLayerKeys::aneKeys(0, Kind::flowlm);
    EXPECT_TRUE(none.cacheKeys.empty());
    ASSERT_TRUE(none.vCacheKeys.has_value());
    EXPECT_TRUE(none.vCacheKeys->empty());
    EXPECT_TRUE(none.positionKeys.empty());
    EXPECT_EQ(none.transformerOut, "transformer_out");
}

TEST(PocketTtsLayerKeys, TrailingNumberReadsTheNumeralsAtTheEnd) {
    struct Case {
        const char* name;
        // No value means that the name has no usable number at its end.
        std::optional<std::int64_t> number;
    };
    // Only a run that reaches the end of the name counts, so "position_12a" has none, while
    // leading zeros are harmless and "007" gives 7. The largest signed 64-bit value is still
    // accepted; one more gives no value rather than a wrapped number.
    const Case cases[] = {
        {"position_12", 12},
        {"var_9", 9},
        {"x10", 10},
        {"007", 7},
        {"a-5", 5},                       // a sign is no numeral
        {"max_9223372036854775807", INT64_MAX},
        {"over_9223372036854775808", std::nullopt},  // beyond 64 bits
        {"position_12a", std::nullopt},
        {"", std::nullopt},
        {"name", std::nullopt},
        {"x\u0663", std::nullopt},        // ARABIC-INDIC DIGIT THREE: a numeral, not ASCII
        {"x12\u0663", std::nullopt},      // the whole run must parse
        {"x\u00B2", std::nullopt},        // SUPERSCRIPT TWO, another number
        {"x\u216B", std::nullopt},        // ROMAN NUMERAL TWELVE, a letter number
        {"\u216B4", std::nullopt},        // the run begins with the letter number
        {"\u00E9t\u00E9_3", 3},
    };
    for (const auto& c : cases) EXPECT_EQ(PocketTtsLayerKeys::trailingNumber(c.name), c.number) << c.name;
}

// Turns a JSON list of two-element arrays into state mappings, the input name first and the output
// name second. The order of the list is kept, because the tests compare mappings as sequences.
std::vector<PocketTtsMimiKeys::StateMapping> mappingOf(const platform::foundation::Json& pairs) {
    std::vector<PocketTtsMimiKeys::StateMapping> mapping;
    for (const auto& pair : pairs) mapping.push_back({pair.at(0).get<std::string>(), pair.at(1).get<std::string>()});
    return mapping;
}

// The expected shape of every state input, by name. Both decoders that are discovered successfully
// below are held against this same list.
std::map<std::string, std::vector<std::int64_t>> listedStateShapes() {
    return pocketTtsModelsList().at("mimiStates").get<std::map<std::string, std::vector<std::int64_t>>>();
}

TEST(PocketTtsMimiKeys, OutputsNamedLikeTheInputsMapEveryStateToItselfInCanonicalOrder) {
    const auto keys = PocketTtsMimiKeys::discover(*loadPocketTtsModel("described/mimi_same_names"));
    EXPECT_EQ(keys.audioOutput, "audio_out");
    // The decoder lacks res2_conv1_first, which is skipped; extra_state is no canonical state.
    std::vector<PocketTtsMimiKeys::StateMapping> expected;
    // Walking canonicalStateOrder gives the expected pairs in that order, and vectors compare
    // element by element, so the right pairs in another order would fail.
    for (const auto name : PocketTtsMimiKeys::canonicalStateOrder)
        if (name != "res2_conv1_first") expected.push_back({std::string(name), std::string(name)});
    EXPECT_EQ(keys.stateMapping, expected);
    // Every input but "latent", the unmapped extra_state included.
    EXPECT_EQ(keys.stateShapes, listedStateShapes());
    EXPECT_FALSE(keys.stateShapes.contains("latent"));
    // An input outside the canonical order gets no mapping, yet its shape is still reported.
    EXPECT_EQ(keys.stateShapes.at("extra_state"), (std::vector<std::int64_t>{3, 3}));
}

TEST(PocketTtsMimiKeys, OtherNamesPairByShapeInTrailingNumberOrder) {
    const auto keys = PocketTtsMimiKeys::discover(*loadPocketTtsModel("described/mimi_by_shape"));
    // "zz_audio_copy" has the audio shape too but comes later.
    EXPECT_EQ(keys.audioOutput, "audio_out");
    // The output names do not repeat the input names here, so the expected pairs come from a list
    // instead of being built from canonicalStateOrder.
    EXPECT_EQ(keys.stateMapping, mappingOf(pocketTtsModelsList().at("mimiByShape")));
    // The two attention caches share a shape: the first in canonical order takes number 9, the
    // second 100 (which sorts first as text).
    EXPECT_EQ(keys.stateMapping[1], (PocketTtsMimiKeys::StateMapping{"attn0_cache", "g1_out_9"}));
    // Index 3 and not 2: another state lies between the two caches in canonical order.
    EXPECT_EQ(keys.stateMapping[3], (PocketTtsMimiKeys::StateMapping{"attn1_cache", "g1_out_100"}));
    EXPECT_EQ(keys.stateShapes, listedStateShapes());
}

TEST(PocketTtsMimiKeys, MissingOutputsFailWithTheirDescriptions) {
    const auto unmatched =
        thrownBy<MimiError>([] { PocketTtsMimiKeys::discover(*loadPocketTtsModel("described/mimi_extra_input")); });
    EXPECT_EQ(unmatched.errorCase(), MimiError::Case::unmatchedStateInput);
    EXPECT_STREQ(unmatched.what(),
                 "PocketTTS Mimi decoder: no output of shape [2, 1, 8, 250, 64] for state input 'attn1_cache'");
    // The error also carries the input's name and shape as data, so a caller need not take them
    // out of the text.
    EXPECT_EQ(unmatched.name(), "attn1_cache");
    EXPECT_EQ(unmatched.shape(), (std::vector<std::int64_t>{2, 1, 8, 250, 64}));

    // That decoder lacks a state output too: the audio output is looked for first.
    const auto noAudio =
        thrownBy<MimiError>([] { PocketTtsMimiKeys::discover(*loadPocketTtsModel("described/mimi_no_audio")); });
    EXPECT_EQ(noAudio.errorCase(), MimiError::Case::missingAudioOutput);
    EXPECT_STREQ(noAudio.what(), "PocketTTS Mimi decoder is missing a [1, 1, 1920] audio output");
}

}  // namespace
}  // namespace aurivox
