/*
 * Runs the PocketTTS conditioning and FlowLM step calls on small models and checks the cache state
 * they leave behind. Helpers build voices, text rows and arrays from simple numbers, prefill()
 * passes them with a Layout's models and keys to prefillKVCache, and recorded() reads back the
 * numbers from which the calls can be told. Several tests repeat the work for the combined and the
 * split cache layout. Later tests go below the prefill: runCondPrefill and runFlowLMStep at the
 * capacity limit, then the exchange of cache arrays between a state and a model's inputs and
 * outputs. A state is carried from call to call, so each expectation depends on the order of the
 * calls before it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/LogLines.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsTestModels.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsLayerKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerConditioning.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsCacheExchange.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModelError.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/ThrownBy.h"

// The conditioning calls against the stand-in models of make_pockettts_models.py. Those record
// what went in: the first value of each layer's key cache becomes value x 1000 + the tokens of
// the call, and the second and third add, for every token fed, (its position + 1) x its first
// and its last value. Each text row, prompt frame and bos vector here is one value repeated.
namespace aurivox::PocketTtsSynthesizer {
namespace {

using aurivox::testing::loadPocketTtsModel;
using aurivox::testing::systemLogMessages;
using mirelo::testing::thrownBy;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLModelError;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using Kind = PocketTtsLayerKeys::ModelKind;

// Floats in one conditioning token. The error texts below spell the same number out as 1024, so
// they have to change with it.
constexpr std::int64_t kWidth = 1024;

// Tests of the width check pass a count of 1023 or 1025; everything else here relies on a full
// token.
std::vector<float> filled(float value, std::int64_t count = kWidth) {
    return std::vector<float>(static_cast<std::size_t>(count), value);
}

// Cycles through 1 to 7: row 0 gives 1, row 6 gives 7 and row 7 gives 1 again. Small whole numbers
// keep the weighted sums exact. For 300 rows the sum stays below 7 x 45150 = 316050, well under
// 2^24, up to which a float holds every whole number.
float rowValue(std::int64_t row) { return static_cast<float>(1 + row % 7); }

// Must use the same rowValue() as rowValues(), because the tests feed these rows and compute the
// expected sum from those values.
std::vector<std::vector<float>> textRows(std::int64_t count) {
    std::vector<std::vector<float>> rows;
    for (std::int64_t r = 0; r < count; ++r) rows.push_back(filled(rowValue(r)));
    return rows;
}

// The value-weighted sum the models keep of tokens fed at positions first, first + 1, ...
double weighted(const std::vector<float>& tokenValues, std::int64_t first) {
    // Example: the values 10 and 11 from position 0 give 1 x 10 + 2 x 11 = 32; from position 3
    // they would give 4 x 10 + 5 x 11 = 95. A token that is fed twice, left out or placed at
    // another position therefore changes the sum.
    double sum = 0;
    for (std::size_t t = 0; t < tokenValues.size(); ++t)
        sum += static_cast<double>(first + static_cast<std::int64_t>(t) + 1) * tokenValues[t];
    return sum;
}

// One number per row is enough for weighted(), since every float of a row is the same.
std::vector<float> rowValues(std::int64_t count) {
    std::vector<float> values;
    for (std::int64_t r = 0; r < count; ++r) values.push_back(rowValue(r));
    return values;
}

// Lays the frames end to end in one flat vector, so the values 11 and 12 become 2048 floats. No
// snapshot is set, which is what makes the voice go through the conditioning models.
PocketTtsVoiceData clonedVoice(const std::vector<float>& frameValues) {
    PocketTtsVoiceData voice;
    for (const float v : frameValues) {
        const auto frame = filled(v);
        voice.audioPrompt.insert(voice.audioPrompt.end(), frame.begin(), frame.end());
    }
    // Counts frames, not floats. A test that shortens audioPrompt afterwards leaves this count as
    // it is, and that mismatch is what the length check has to find.
    voice.promptLength = static_cast<std::int64_t>(frameValues.size());
    return voice;
}

// A built-in voice of `seqLen` positions whose layers start with the values 7, 8, 9 and stand at
// `offset`.
PocketTtsVoiceData snapshotVoice(std::int64_t seqLen, std::int64_t offset) {
    // The stored length and the offset are separate arguments so that tests can make them differ:
    // length 4 with offset 3 shows which one sets the position, and length 0 with offset 500 gives
    // a nearly full cache without storing any data.
    PocketTtsVoiceCacheSnapshot snapshot;
    snapshot.cacheSeqLen = seqLen;
    for (int i = 0; i < 6; ++i) {
        PocketTtsVoiceCacheSnapshot::LayerCache layer;
        // Each position takes two blocks of kWidth floats, so four positions need 4 x 2 x 1024 =
        // 8192. The filler 0.5 cannot be mistaken for the three marker values.
        layer.cache = filled(0.5F, seqLen * 2 * kWidth);
        // With a length of 0 the vector is empty, and writing the markers would go past its end.
        if (seqLen > 0) layer.cache[0] = 7, layer.cache[1] = 8, layer.cache[2] = 9;
        layer.offset = offset;
        snapshot.layers.push_back(std::move(layer));
    }
    PocketTtsVoiceData voice;
    voice.cacheSnapshot = std::move(snapshot);
    return voice;
}

// The conditioning models and keys of one cache layout.
struct Layout {
    // Besides labelling failures, the name is compared with "split" in the first test to decide
    // whether value caches are expected, so it can't be reworded freely.
    const char* name;
    std::shared_ptr<MLModel> step;
    std::shared_ptr<MLModel> prefill;
    PocketTtsLayerKeys stepKeys;
    PocketTtsLayerKeys prefillKeys;
};

// The combined layout reads its key names from the descriptions of the loaded models, separately
// for the step and the prefill model.
Layout combined() {
    auto step = loadPocketTtsModel("cond_step");
    auto prefill = loadPocketTtsModel("cond_prefill");
    auto stepKeys = PocketTtsLayerKeys::discover(*step, Kind::cond, 6, "cond_prefill");
    auto prefillKeys = PocketTtsLayerKeys::discover(*prefill, Kind::cond, 6, "cond_prefill");
    return {"combined", step, prefill, stepKeys, prefillKeys};
}

// The split layout gets its key names from the layer count and the model kind alone, without
// looking at a model. Step and prefill therefore share one set of names, such as new_k_cache0 and
// new_v_cache0.
Layout split() {
    return {"split", loadPocketTtsModel("cond_step_ane"), loadPocketTtsModel("cond_prefill_ane"),
            PocketTtsLayerKeys::aneKeys(6, Kind::cond), PocketTtsLayerKeys::aneKeys(6, Kind::cond)};
}

// Keeps the test bodies to what varies. Tests that leave out the prefill keys or mix in another
// model call prefillKVCache directly.
KVCacheState prefill(const Layout& layout, const PocketTtsVoiceData& voice, const std::vector<std::vector<float>>& rows,
                     const std::optional<std::vector<float>>& bos, bool fast) {
    return prefillKVCache(voice, rows, bos, *layout.step, layout.stepKeys, *layout.prefill, layout.prefillKeys, fast);
}

// The three recorded values of every layer's key cache (all layers must agree).
std::vector<double> recorded(const KVCacheState& state) {
    // The first layer serves as the reference for all layers, so the state must hold at least one.
    // A mismatch is reported without ending the test, and the first layer's values are still
    // returned.
    std::vector<double> values;
    for (std::int64_t k = 0; k < 3; ++k) values.push_back(state.caches.front()->value(k));
    for (const auto& cache : state.caches)
        for (std::int64_t k = 0; k < 3; ++k) EXPECT_EQ(cache->value(k), values[static_cast<std::size_t>(k)]);
    return values;
}

// 300 rows are more than one prefill call takes, so this covers the split into calls as well as
// the position carried from one to the next.
TEST(PocketTtsConditioning, ThreeHundredRowsGoThroughThePrefillModelIn256And44) {
    for (const auto& layout : {combined(), split()}) {
        SCOPED_TRACE(layout.name);
        // A voice without snapshot or prompt: the text alone, and no bos-before-voice needed.
        KVCacheState state;
        const auto messages = systemLogMessages(
            "PocketTtsSynthesizer", [&] { state = prefill(layout, PocketTtsVoiceData{}, textRows(300), std::nullopt, true); });
        EXPECT_EQ(kvCachePosition(state), 300);
        // Separate value caches exist in the split layout only; the combined one keeps a single
        // cache per layer.
        EXPECT_EQ(state.vCaches.has_value(), std::string(layout.name) == "split");
        const auto values = recorded(state);
        // The record starts at 0, becomes 0 x 1000 + 256 after the first call and 256 x 1000 + 44
        // = 256044 after the second. The reverse order would leave 44256, so the number tells the
        // sizes and their order.
        EXPECT_EQ(values[0], 256 * 1000 + 44);  // two calls: 256 tokens, then 44
        // The second call has to go on at position 256. Had it begun at 0 again, its 44 rows would
        // carry the weights 1 to 44 instead of 257 to 300.
        EXPECT_EQ(values[1], weighted(rowValues(300), 0));
        // The second record uses a token's first float and the third its last. Equal sums show
        // that both ends of each row arrived, which a row copied short or shifted would break.
        EXPECT_EQ(values[2], values[1]);
        // Comparing the whole list also proves that the two calls together log a single message.
        EXPECT_EQ(messages, std::vector<std::string>{"KV cache prefilled to position 300"});
    }
}

TEST(PocketTtsConditioning, ClonedPromptFollowsTheBosBeforeVoiceVectorOnBothPaths) {
    for (const auto& layout : {combined(), split()}) {
        SCOPED_TRACE(layout.name);
        // Prefill: the bos vector and two frames in one call, then two rows in another.
        const auto batched = prefill(layout, clonedVoice({11, 12}), textRows(2), filled(10), true);
        // One bos vector, two frames and two rows make 5 positions.
        EXPECT_EQ(kvCachePosition(batched), 5);
        auto values = recorded(batched);
        // The voice and the text are not merged into one batch: 3 tokens and then 2 leave 3002,
        // where a single call of 5 would leave 5.
        EXPECT_EQ(values[0], 3 * 1000 + 2);
        // 1 x 10 + 2 x 11 + 3 x 12 + 4 x 1 + 5 x 2 = 82. Any other order of bos vector, frames and
        // rows gives a different sum.
        EXPECT_EQ(values[1], weighted({10, 11, 12, rowValue(0), rowValue(1)}, 0));
        EXPECT_EQ(values[2], values[1]);

        // Steps: one call for the bos vector, one for the frame.
        const auto stepped = prefill(layout, clonedVoice({11}), {}, filled(10), false);
        EXPECT_EQ(kvCachePosition(stepped), 2);
        values = recorded(stepped);
        // The first step leaves 1 and the second 1 x 1000 + 1. A single call with both tokens
        // would leave 2.
        EXPECT_EQ(values[0], 1001);
        EXPECT_EQ(values[1], weighted({10, 11}, 0));
        EXPECT_EQ(values[2], values[1]);
    }
}

// The fast path is asked for here, but without key names for the prefill model it can't be taken,
// and the rows go through the step model one at a time. The prefill model would have left 2 in the
// record.
TEST(PocketTtsConditioning, WithoutPrefillKeysTheStepModelConditionsTheText) {
    const auto layout = combined();
    const auto state = prefillKVCache(PocketTtsVoiceData{}, textRows(2), std::nullopt, *layout.step, layout.stepKeys,
                                      *layout.prefill, std::nullopt, true);
    EXPECT_EQ(kvCachePosition(state), 2);
    EXPECT_EQ(recorded(state)[0], 1001);  // two calls of one token
}

TEST(PocketTtsConditioning, SnapshotVoiceStartsAtItsOffsetAndWithoutTextMakesNoCall) {
    const auto layout = combined();
    KVCacheState state;
    const auto messages = systemLogMessages(
        "PocketTtsSynthesizer", [&] { state = prefill(layout, snapshotVoice(4, 3), {}, std::nullopt, true); });
    // The offset, not the stored length, and the snapshot's values untouched by any model.
    EXPECT_EQ(kvCachePosition(state), 3);
    EXPECT_EQ(recorded(state), (std::vector<double>{7, 8, 9}));
    EXPECT_EQ(messages, std::vector<std::string>{"KV cache prefilled to position 3"});

    // Text after a snapshot continues at its position; the bos-before-voice vector is not used.
    const auto withText = prefill(layout, snapshotVoice(4, 3), textRows(5), std::nullopt, true);
    EXPECT_EQ(kvCachePosition(withText), 8);
    // The rows 1 to 5 land on positions 3 to 7 and get the weights 4 to 8: 4 + 10 + 18 + 28 + 40 =
    // 100. The records become 7005, 108 and 109, each built on the snapshot's own marker, which
    // shows that the stored cache was the input of the call.
    EXPECT_EQ(recorded(withText), (std::vector<double>{7 * 1000 + 5, 8 + weighted(rowValues(5), 3),
                                                       9 + weighted(rowValues(5), 3)}));
}

TEST(PocketTtsConditioning, PrefillChecksTheCapacityForAllTokensBeforeTheFirstCall) {
    const auto layout = combined();
    // 500 + 12 = 512 fills the cache to its last position and must still be accepted; the 13
    // tokens below are one too many.
    const auto full = prefill(layout, snapshotVoice(0, 500), textRows(12), std::nullopt, true);
    EXPECT_EQ(kvCachePosition(full), 512);

    auto state = kvCacheStateFromSnapshot(*snapshotVoice(0, 500).cacheSnapshot, 6, false);
    // Copies the references, not the contents. The comparisons below hold as long as no cache
    // array of the state has been exchanged for a model's output.
    const auto before = state.caches;
    const auto flat = filled(1, 13 * kWidth);
    const auto error = thrownBy<PocketTTSError>(
        [&] { runCondPrefill(flat, 13, state, *layout.prefill, layout.prefillKeys); });
    EXPECT_STREQ(error.what(),
                 "Processing failed: PocketTTS KV cache capacity exceeded: position 500, requested 13 additional "
                 "positions, capacity 512");
    EXPECT_EQ(state.caches, before);

    // The source still holds 13 tokens, so it is the count of 0 and not the data that prevents the
    // call.
    runCondPrefill(flat, 0, state, *layout.prefill, layout.prefillKeys);  // no tokens, no call
    EXPECT_EQ(state.caches, before);
}

TEST(PocketTtsConditioning, RefusedInputsFailBeforeAnyModelCall) {
    // A description without a network behind it: any call would fail with the model's error.
    const auto unrunnable = loadPocketTtsModel("described/cond_extras");
    const auto keys = PocketTtsLayerKeys::discover(*unrunnable, Kind::cond, 6, "cond_prefill");
    // Loses one float of its second frame: 2047 are left while promptLength still says 2.
    auto shortPrompt = clonedVoice({1, 2});
    shortPrompt.audioPrompt.pop_back();
    auto shortRow = textRows(2);
    // Only the second row is damaged, so the expected text names row 1 and the check has to look
    // beyond the first row.
    shortRow[1].pop_back();
    struct Case {
        PocketTtsVoiceData voice;
        std::vector<std::vector<float>> rows;
        std::optional<std::vector<float>> bos;
        const char* text;
    };
    const Case cases[] = {
        {clonedVoice({1}), {}, std::nullopt,
         "PocketTTS v1 cloned-voice prefill requires bos_before_voice constant. Re-download the language pack to get "
         "constants_bin/bos_before_voice.bin."},
        {clonedVoice({1}), {}, filled(0, 1023), "bos_before_voice has 1023 floats, expected 1024"},
        {clonedVoice({1}), {}, filled(0, 1025), "bos_before_voice has 1025 floats, expected 1024"},
        {shortPrompt, {}, filled(0), "audio prompt has 2047 floats, too few for 2 frames of 1024"},
        // Rows are checked before the voice's prompt goes in.
        {clonedVoice({1}), shortRow, filled(0), "text embedding row 1 has 1023 floats, expected 1024"},
        {snapshotVoice(1, 1), shortRow, std::nullopt, "text embedding row 1 has 1023 floats, expected 1024"},
    };
    for (const auto& c : cases) {
        // Both paths have to refuse with the same text, so the checks can't belong to the prefill
        // path or the step path alone.
        for (const bool fast : {true, false}) {
            const auto error = thrownBy<PocketTTSError>(
                [&] { prefillKVCache(c.voice, c.rows, c.bos, *unrunnable, keys, *unrunnable, keys, fast); });
            // text() gives the bare message, while what() puts "Processing failed: " in front, as
            // the STREQ comparisons in the neighbouring tests show.
            EXPECT_EQ(error.errorCase(), PocketTTSError::Case::processingFailed);
            EXPECT_EQ(error.text(), c.text);
        }
    }
}

TEST(PocketTtsConditioning, LayersThatDisagreeAfterACallFailTheNextPositionRead) {
    const auto layout = combined();
    // The keys come from the regular step model, so the drifting model has to use the same names.
    // Two rows are given so that a position is read after a call has already moved the layers
    // apart.
    const auto drifting = loadPocketTtsModel("cond_step_drift");
    const auto error = thrownBy<PocketTTSError>([&] {
        prefillKVCache(PocketTtsVoiceData{}, textRows(2), std::nullopt, *drifting, layout.stepKeys, *drifting,
                       std::nullopt, false);
    });
    EXPECT_STREQ(error.what(), "Processing failed: PocketTTS KV cache layer positions are inconsistent");
}

// Fills by flat index whatever the shape, so the shape must have room for all the values.
MLMultiArrayPtr floats(std::vector<std::int64_t> shape, const std::vector<float>& values) {
    auto array = MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float32);
    for (std::size_t i = 0; i < values.size(); ++i) array->setValue(static_cast<std::int64_t>(i), values[i]);
    return array;
}

// Neighbouring values differ by 1, so an element read from the wrong place shows up in the result.
std::vector<float> ramp(float start, std::int64_t count) {
    std::vector<float> values;
    for (std::int64_t i = 0; i < count; ++i) values.push_back(start + static_cast<float>(i));
    return values;
}

TEST(PocketTtsFlowLMStep, PassesBosEmbeddingOnlyInTheCombinedLayout) {
    const auto combinedModel = loadPocketTtsModel("flowlm_step");
    const auto splitModel = loadPocketTtsModel("flowlm_step_ane");
    const auto combinedKeys = PocketTtsLayerKeys::discover(*combinedModel, Kind::flowlm, 6, "flowlm_step");
    const auto splitKeys = PocketTtsLayerKeys::aneKeys(6, Kind::flowlm);
    const auto sequence = floats({1, 1, 32}, ramp(1, 32));
    const auto bos = floats({32}, ramp(100, 32));
    struct Case {
        std::shared_ptr<MLModel> model;
        PocketTtsLayerKeys keys;
        bool splitKV;
        float bosShare;  // 1 where the model saw bos_emb
    };
    for (const auto& c : {Case{combinedModel, combinedKeys, false, 1}, Case{splitModel, splitKeys, true, 0}}) {
        SCOPED_TRACE(c.splitKV ? "split" : "combined");
        // A voice at position 97, where the stand-in's logit (position - 100) is above -4.
        auto state = kvCacheStateFromSnapshot(*snapshotVoice(1, 97).cacheSnapshot, 6, c.splitKV);
        // Shares its arrays with the state. After the step, a difference between the two means
        // that the state now holds other array objects.
        const auto before = state;
        const auto out = runFlowLMStep(sequence, bos, state, *c.model, c.keys);
        EXPECT_EQ(kvCachePosition(state), 98);
        // The voice stands at 97, and 97 - 100 = -3. Had the model been given the position after
        // the step, 98, the logit would be -2.
        EXPECT_EQ(out.eosLogit, -3.0F);  // half precision in the combined model
        ASSERT_EQ(out.transformerOut->count(), 1024);
        // These are both ends of the first run of 32, the start of the second run and the last
        // element of the output.
        for (const std::int64_t j : {0, 31, 32, 1023}) {
            const auto lane = static_cast<float>(j % 32);
            // For j = 33 the lane would be 1: the combined model gives 2 + 101 + 97 = 200, the
            // split one, which never sees the bos values, 2 + 97 = 99.
            EXPECT_EQ(out.transformerOut->value(j), (1 + lane) + c.bosShare * (100 + lane) + 97) << j;
        }
        // The model's arrays replace the state's: new objects, the caches' contents passed on.
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_NE(state.caches[i], before.caches[i]);
            EXPECT_EQ(state.caches[i]->value(0), 7);
            if (c.splitKV) {
                EXPECT_NE((*state.vCaches)[i], (*before.vCaches)[i]);
            }
        }
    }

    // Keys of one layout against the other's model: the combined model requires bos_emb, the
    // split one has no such input.
    auto splitState = emptyKVCacheState(6, true);
    const std::string refused =
        thrownBy<MLModelError>([&] { runFlowLMStep(sequence, bos, splitState, *splitModel, combinedKeys); }).what();
    EXPECT_NE(refused.find("\"bos_emb\" not found"), std::string::npos) << refused;
    PocketTtsLayerKeys withoutBos = combinedKeys;
    // The mere presence of value cache names marks the keys as split and keeps bos_emb out of the
    // inputs. The names themselves don't matter, as the call fails before any output is read.
    withoutBos.vCacheKeys = std::vector<std::string>(6, "unused");
    auto combinedState = emptyKVCacheState(6, false);
    const std::string required =
        thrownBy<MLModelError>([&] { runFlowLMStep(sequence, bos, combinedState, *combinedModel, withoutBos); }).what();
    EXPECT_NE(required.find("\"bos_emb\" was not provided"), std::string::npos) << required;
}

TEST(PocketTtsFlowLMStep, MissingKeysAndOutputsFailWithTheirTexts) {
    const auto model = loadPocketTtsModel("flowlm_step");
    const auto keys = PocketTtsLayerKeys::discover(*model, Kind::flowlm, 6, "flowlm_step");
    const auto sequence = floats({1, 1, 32}, ramp(0, 32));
    const auto bos = floats({32}, ramp(0, 32));
    // Each copy of the valid keys has one entry broken, so each case reaches its own error text.
    auto noEos = keys;
    noEos.eosLogit.reset();
    auto wrongTransformer = keys;
    wrongTransformer.transformerOut = "hidden";
    auto wrongEos = keys;
    wrongEos.eosLogit = "stop";
    auto wrongCache = keys;
    wrongCache.cacheKeys[2] = "new_cache_5";
    struct Case {
        PocketTtsLayerKeys keys;
        const char* text;
    };
    const Case cases[] = {
        {noEos, "flowlm_step layer keys missing transformer/eos outputs"},
        {wrongTransformer, "Missing flowlm_step transformer output"},
        {wrongEos, "Missing flowlm_step EOS logit"},
        {wrongCache, "Missing flowlm_step cache output: new_cache_5"},
    };
    for (const auto& c : cases) {
        // A new state for each case, because outputs are taken over one by one and a failing case
        // could leave some of them behind.
        auto state = emptyKVCacheState(6, false);
        const auto error = thrownBy<PocketTTSError>([&] { runFlowLMStep(sequence, bos, state, *model, c.keys); });
        EXPECT_EQ(error.text(), c.text);
    }

    // The offset equals the capacity, so even a single position no longer fits. The text uses the
    // singular here, unlike the 13 positions in the prefill test.
    auto full = kvCacheStateFromSnapshot(*snapshotVoice(0, 512).cacheSnapshot, 6, false);
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { runFlowLMStep(sequence, bos, full, *model, keys); }).text(),
              "PocketTTS KV cache capacity exceeded: position 512, requested 1 additional position, capacity 512");
}

TEST(PocketTtsCacheExchange, OutputsReplaceTheStateByReferenceUpToAMissingOne) {
    const auto split = PocketTtsLayerKeys::aneKeys(6, Kind::cond);
    std::map<std::string, MLFeatureValue> produced;
    for (std::size_t i = 0; i < 6; ++i) {
        // One element per array is enough, as the test compares array objects and not what they
        // hold.
        produced.insert_or_assign(split.cacheKeys[i], MLFeatureValue(floats({1}, {0})));
        produced.insert_or_assign(split.positionKeys[i], MLFeatureValue(floats({1}, {7})));
        // Layer 3 lacks its value cache, which puts the failure in the middle: three layers before
        // it and two after it.
        if (i != 3) produced.insert_or_assign((*split.vCacheKeys)[i], MLFeatureValue(floats({1}, {0})));
    }
    auto state = emptyKVCacheState(6, true);
    const auto before = state;
    // Layers are handled in turn, and within a layer the key cache and the position are taken
    // before the value cache. What was replaced before the throw stays replaced; nothing is rolled
    // back.
    const auto error = thrownBy<PocketTTSError>(
        [&] { detail::extractCacheOutputs(MLDictionaryFeatureProvider(produced), state, split, "cond_step"); });
    EXPECT_EQ(error.text(), "Missing cond_step v-cache output: new_v_cache3");
    for (std::size_t i = 0; i < 6; ++i) {
        // Layers 0 to 2 whole, layer 3's key half and position: the very output arrays.
        EXPECT_EQ(state.caches[i], i <= 3 ? produced.at(split.cacheKeys[i]).multiArrayValue() : before.caches[i]);
        EXPECT_EQ(state.positions[i], i <= 3 ? produced.at(split.positionKeys[i]).multiArrayValue() : before.positions[i]);
        EXPECT_EQ((*state.vCaches)[i], i < 3 ? produced.at((*split.vCacheKeys)[i]).multiArrayValue() : (*before.vCaches)[i]);
    }

    // The next call's inputs are the state's arrays themselves.
    std::map<std::string, MLFeatureValue> inputs;
    detail::addCacheInputs(inputs, state, 6);
    // Six layers with a key cache, a value cache and a position each.
    EXPECT_EQ(inputs.size(), 18U);
    EXPECT_EQ(inputs.at("k_cache2").multiArrayValue(), state.caches[2]);
    EXPECT_EQ(inputs.at("v_cache5").multiArrayValue(), (*state.vCaches)[5]);
    EXPECT_EQ(inputs.at("position0").multiArrayValue(), state.positions[0]);
    const auto combinedState = emptyKVCacheState(2, false);
    std::map<std::string, MLFeatureValue> combinedInputs;
    detail::addCacheInputs(combinedInputs, combinedState, 2);
    // Without value caches each layer adds two inputs, here 2 x 2.
    EXPECT_EQ(combinedInputs.size(), 4U);
    EXPECT_EQ(combinedInputs.at("cache1").multiArrayValue(), combinedState.caches[1]);
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { detail::addCacheInputs(combinedInputs, combinedState, 3); }).text(),
              "PocketTTS KV cache state holds 2 layers, 3 needed");
    auto fewerPositions = split;
    fewerPositions.positionKeys.pop_back();
    // The produced outputs still lack layer 3's value cache. That this text appears and not the
    // missing output's shows that the key counts are compared before any layer is read.
    EXPECT_EQ(thrownBy<PocketTTSError>([&] {
                  detail::extractCacheOutputs(MLDictionaryFeatureProvider(produced), state, fewerPositions, "cond_step");
              }).text(),
              "PocketTTS layer keys name 6 cache outputs but 5 position or value outputs");

    struct Missing {
        std::string removed;
        const char* text;
    };
    // With one layer only the outputs of layer 0 are looked up, so neither the additional ones in
    // the map nor the gap at layer 3 matter.
    const auto keys = PocketTtsLayerKeys::aneKeys(1, Kind::cond);
    for (const auto& c : {Missing{"new_k_cache0", "Missing cond_prefill cache output: new_k_cache0"},
                          Missing{"new_position0", "Missing cond_prefill position output: new_position0"},
                          Missing{"", "cond_prefill position output new_position0 holds no value"}}) {
        auto outputs = produced;
        // The case that removes nothing keeps the position output but gives it an array without
        // elements. It passes the lookup and fails only when the position is to be read.
        if (c.removed.empty()) {
            outputs.insert_or_assign("new_position0", MLFeatureValue(MLMultiArray::make({0}, MLMultiArrayDataType::float32)));
        } else {
            outputs.erase(c.removed);
        }
        auto one = emptyKVCacheState(1, true);
        EXPECT_EQ(thrownBy<PocketTTSError>([&] {
                      detail::extractCacheOutputs(MLDictionaryFeatureProvider(outputs), one, keys, "cond_prefill");
                  }).text(),
                  c.text);
    }
}

TEST(PocketTtsCacheExchange, ConditioningTokenCopiesOneTokenFromItsOffset) {
    // Every float equals its own index, so a value in the token tells where it was copied from.
    const auto source = ramp(0, 3000);
    // The offset counts floats, not tokens: 1024 is the start of the second token, and the copy
    // ends at 2047.
    const auto token = detail::createConditioningToken(source, 1024, 1024);
    EXPECT_EQ(token->shape(), (std::vector<std::int64_t>{1, 1, 1024}));
    EXPECT_EQ(token->dataType(), MLMultiArrayDataType::float32);
    EXPECT_EQ(token->value(0), 1024);
    EXPECT_EQ(token->value(1023), 2047);
    // The last offset that fits: 1976 + 1024 = 3000 reaches the final float, index 2999. One
    // further would need 3001 floats and is refused.
    EXPECT_EQ(detail::createConditioningToken(source, 1976, 1024)->value(1023), 2999);
    EXPECT_EQ(thrownBy<PocketTTSError>([&] { detail::createConditioningToken(source, 1977, 1024); }).text(),
              "PocketTTS conditioning source has 3000 floats, a token of 1024 at offset 1977 does not fit");
}

}  // namespace
}  // namespace aurivox::PocketTtsSynthesizer
