/*
 * Fills the transformer's key-value cache with a voice and a text, then advances it one generated
 * frame at a time. prefillKVCache gets a state from conditionVoice, either from a snapshot or by
 * feeding the prompt, and conditionText adds the text tokens to that same state; runFlowLMStep
 * continues from there. Tokens go in one by one through conditionStep or in blocks through
 * runCondPrefill. Each prediction reads its cache inputs from the KVCacheState and
 * extractCacheOutputs replaces them with the outputs, so calls on one state depend on their order
 * and must not overlap.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerConditioning.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerLogger.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsArrayValues.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsCacheExchange.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

using detail::outputArray;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

using Inputs = std::map<std::string, MLFeatureValue>;

// Floats in one conditioning token, be it a text embedding, a prompt frame or the bos-before-voice
// vector.
constexpr std::int64_t tokenWidth = PocketTtsConstants::embeddingDim;
// The most tokens one prefill prediction takes, and the fixed length of its conditioning array.
constexpr std::int64_t blockTokens = PocketTtsConstants::condPrefillMaxTokens;

// Builds per-layer input names counted from zero: "cache" and 0 give "cache0". They must match the
// model's input names exactly.
std::string indexed(std::string_view prefix, std::size_t index) {
    std::string name(prefix);
    name += std::to_string(index);
    return name;
}

std::shared_ptr<MLFeatureProvider> predict(const MLModel& model, Inputs inputs) {
    return model.prediction(MLDictionaryFeatureProvider(std::move(inputs)));
}

// Fails with processingFailed "Missing <label> <what>: <key>".
[[noreturn]] void missing(std::string_view label, std::string_view what, const std::string& key) {
    std::string message = "Missing ";
    message += label;
    message += ' ';
    message += what;
    message += ": ";
    message += key;
    throw PocketTTSError::processingFailed(message);
}

// The vectors run in parallel, so the shortest decides: 6 caches, 6 positions and 5 value caches
// count as 5 layers. Callers index by layer without further checks and depend on this. Extra
// layers are accepted and left alone.
void requireLayers(const KVCacheState& state, std::size_t layers) {
    std::size_t held = std::min(state.caches.size(), state.positions.size());
    if (state.vCaches) held = std::min(held, state.vCaches->size());
    if (held >= layers) return;
    std::string message = "PocketTTS KV cache state holds ";
    message += std::to_string(held);
    message += " layers, ";
    message += std::to_string(layers);
    message += " needed";
    throw PocketTTSError::processingFailed(message);
}

// The number of cache keys sets the layer count; the other lists may be longer but not shorter, as
// they are indexed with the same layer number.
void requireKeysPerLayer(const PocketTtsLayerKeys& keys) {
    const std::size_t layers = keys.cacheKeys.size();
    const bool tooFew = keys.positionKeys.size() < layers || (keys.vCacheKeys && keys.vCacheKeys->size() < layers);
    if (!tooFew) return;
    std::string message = "PocketTTS layer keys name ";
    message += std::to_string(layers);
    message += " cache outputs but ";
    // Reports the shorter of the two lists. Without value keys the layer count stands in for them,
    // and the position count is then the smaller number.
    message += std::to_string(std::min(keys.positionKeys.size(), keys.vCacheKeys ? keys.vCacheKeys->size() : layers));
    message += " position or value outputs";
    throw PocketTTSError::processingFailed(message);
}

// Returns a reference into the caller's optional, which must outlive its use. The size has to
// match exactly, whereas a text row may be longer than a token.
const std::vector<float>& requireBosBeforeVoice(const std::optional<std::vector<float>>& bosBeforeVoice) {
    if (!bosBeforeVoice)
        throw PocketTTSError::processingFailed(
            "PocketTTS v1 cloned-voice prefill requires bos_before_voice constant. Re-download the language pack "
            "to get constants_bin/bos_before_voice.bin.");
    if (static_cast<std::int64_t>(bosBeforeVoice->size()) != tokenWidth) {
        std::string message = "bos_before_voice has ";
        message += std::to_string(bosBeforeVoice->size());
        message += " floats, expected 1024";
        throw PocketTTSError::processingFailed(message);
    }
    return *bosBeforeVoice;
}

// One token through the conditioning-step model.
void conditionStep(std::span<const float> source, std::int64_t offset, KVCacheState& state, const MLModel& model,
                   const PocketTtsLayerKeys& keys, std::int64_t layers) {
    // Room for one more position is checked before any input is built or the model runs.
    validateKVCacheCapacity(kvCachePosition(state), 1);
    Inputs inputs;
    inputs.insert_or_assign("conditioning", MLFeatureValue(detail::createConditioningToken(source, offset, tokenWidth)));
    detail::addCacheInputs(inputs, state, layers);
    const auto outputs = predict(model, std::move(inputs));
    // Storing the outputs is what moves the state forward: the next step takes them as its inputs
    // and so sees this token.
    detail::extractCacheOutputs(*outputs, state, keys, "cond_step");
}

// Copies the first tokenWidth floats and ignores the rest. It does no check, so the source must
// already have passed requireTextRows or requireBosBeforeVoice.
void appendToken(std::vector<float>& flat, std::span<const float> source) {
    flat.insert(flat.end(), source.begin(), source.begin() + tokenWidth);
}

}  // namespace

namespace detail {

// Longer rows pass, because both prefill paths read just the first tokenWidth floats of a row.
void requireTextRows(const std::vector<std::vector<float>>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<std::int64_t>(rows[i].size()) >= tokenWidth) continue;
        std::string message = "text embedding row ";
        message += std::to_string(i);
        message += " has ";
        message += std::to_string(rows[i].size());
        message += " floats, expected 1024";
        throw PocketTTSError::processingFailed(message);
    }
}

void requirePrompt(const PocketTtsVoiceData& voice) {
    // Counts whole frames by division, which avoids multiplying a possibly huge promptLength.
    // 3,000 floats hold 2 frames, so a length of 3 is refused. The copies and offsets in
    // conditionVoice rely on this check.
    if (voice.promptLength <= static_cast<std::int64_t>(voice.audioPrompt.size()) / tokenWidth) return;
    std::string message = "audio prompt has ";
    message += std::to_string(voice.audioPrompt.size());
    message += " floats, too few for ";
    message += std::to_string(voice.promptLength);
    message += " frames of 1024";
    throw PocketTTSError::processingFailed(message);
}

// Hands kvCachePosition a state holding just the first layer's position, so the result describes
// that layer whatever the others say.
std::int64_t firstLayerPosition(const KVCacheState& state) {
    KVCacheState first;
    if (!state.positions.empty()) first.positions.push_back(state.positions.front());
    return kvCachePosition(first);
}

KVCacheState conditionVoice(const PocketTtsVoiceData& voice, const std::optional<std::vector<float>>& bosBeforeVoice,
                            const MLModel& model, const PocketTtsLayerKeys& keys, const MLModel& prefillModel,
                            const std::optional<PocketTtsLayerKeys>& prefillKeys, bool useFastPrefill) {
    const auto layers = static_cast<std::int64_t>(keys.cacheKeys.size());
    const bool splitKV = keys.vCacheKeys.has_value();
    // Returns before the bos vector and the prompt are looked at, so a voice with a snapshot needs
    // neither of them.
    if (voice.cacheSnapshot) return kvCacheStateFromSnapshot(*voice.cacheSnapshot, layers, splitKV);
    KVCacheState state = emptyKVCacheState(layers, splitKV);
    // Without prompt frames the bos vector is not fed either, which agrees with voiceCachePosition
    // giving 0 for such a voice.
    if (voice.promptLength < 1) return state;

    // The bos-before-voice vector, then the prompt frames.
    const auto& bos = requireBosBeforeVoice(bosBeforeVoice);
    requirePrompt(voice);
    const std::span<const float> prompt(voice.audioPrompt);
    const auto frames = static_cast<std::size_t>(voice.promptLength);
    // The block path needs both the flag and the prefill model's output keys; if either is absent,
    // the tokens go in singly.
    if (useFastPrefill && prefillKeys) {
        std::vector<float> flat;
        flat.reserve((frames + 1) * static_cast<std::size_t>(tokenWidth));
        appendToken(flat, bos);
        flat.insert(flat.end(), prompt.begin(), prompt.begin() + static_cast<std::ptrdiff_t>(frames * tokenWidth));
        // One token more than the frames, for the bos vector at the front: 125 frames make 126
        // tokens.
        runCondPrefill(flat, voice.promptLength + 1, state, prefillModel, *prefillKeys);
        return state;
    }
    // Has to come before the frames, since the order of the calls decides the cache positions.
    // Frame i then starts at float i * 1024, so frame 2 is read from 2048.
    conditionStep(bos, 0, state, model, keys, layers);
    for (std::size_t i = 0; i < frames; ++i)
        conditionStep(prompt, static_cast<std::int64_t>(i) * tokenWidth, state, model, keys, layers);
    return state;
}

void conditionText(const std::vector<std::vector<float>>& rows, KVCacheState& state, const MLModel& model,
                   const PocketTtsLayerKeys& keys, const MLModel& prefillModel,
                   const std::optional<PocketTtsLayerKeys>& prefillKeys, bool useFastPrefill) {
    // Checks all rows before the first prediction, so a short row further down cannot leave the
    // state half advanced. prefillKVCache has done this already; the check here covers direct
    // calls.
    requireTextRows(rows);
    if (useFastPrefill && prefillKeys) {
        // No tokens means no prediction, and the state stays as the voice left it.
        if (rows.empty()) return;
        std::vector<float> flat;
        flat.reserve(rows.size() * static_cast<std::size_t>(tokenWidth));
        for (const auto& row : rows) appendToken(flat, row);
        runCondPrefill(flat, static_cast<std::int64_t>(rows.size()), state, prefillModel, *prefillKeys);
        return;
    }
    const auto layers = static_cast<std::int64_t>(keys.cacheKeys.size());
    for (const auto& row : rows) conditionStep(row, 0, state, model, keys, layers);
}


MLMultiArrayPtr createConditioningToken(std::span<const float> source, std::int64_t offset, std::int64_t dim) {
    const auto size = static_cast<std::int64_t>(source.size());
    // The order of the tests matters: once offset is known to lie within the source, size - offset
    // cannot go negative, and no sum is formed that could overflow. With 2,048 floats, 1,024 at
    // offset 1024 fit, but at offset 1025 just 1,023 remain and the call fails.
    if (offset < 0 || dim < 0 || offset > size || dim > size - offset) {
        std::string message = "PocketTTS conditioning source has ";
        message += std::to_string(size);
        message += " floats, a token of ";
        message += std::to_string(dim);
        message += " at offset ";
        message += std::to_string(offset);
        message += " does not fit";
        throw PocketTTSError::processingFailed(message);
    }
    auto token = MLMultiArray::make({1, 1, dim}, MLMultiArrayDataType::float32);
    // An empty source may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (dim > 0)
        std::memcpy(token->dataPointer(), source.data() + offset, static_cast<std::size_t>(dim) * sizeof(float));
    return token;
}

void addCacheInputs(Inputs& inputs, const KVCacheState& state, std::int64_t layers) {
    // A negative layer count is treated as zero and adds no inputs.
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(layers, 0));
    requireLayers(state, count);
    for (std::size_t i = 0; i < count; ++i) {
        // The state's layout picks the names: split caches go in as "k_cache0" and "v_cache0", a
        // combined one as "cache0". The position input is named the same way in both.
        if (state.vCaches) {
            inputs.insert_or_assign(indexed("k_cache", i), MLFeatureValue(state.caches[i]));
            inputs.insert_or_assign(indexed("v_cache", i), MLFeatureValue((*state.vCaches)[i]));
        } else {
            inputs.insert_or_assign(indexed("cache", i), MLFeatureValue(state.caches[i]));
        }
        inputs.insert_or_assign(indexed("position", i), MLFeatureValue(state.positions[i]));
    }
}

// Moves a state on by taking over the arrays of one prediction. Layers are replaced one after
// another, so when a later output is missing the state already mixes new layers with old ones;
// after an exception it must be discarded, not continued.
void extractCacheOutputs(const MLFeatureProvider& outputs, KVCacheState& state, const PocketTtsLayerKeys& layerKeys,
                         std::string_view modelLabel) {
    const std::size_t layers = layerKeys.cacheKeys.size();
    requireKeysPerLayer(layerKeys);
    requireLayers(state, layers);
    for (std::size_t j = 0; j < layers; ++j) {
        const auto& cacheKey = layerKeys.cacheKeys[j];
        auto cache = outputArray(outputs, cacheKey);
        if (!cache) missing(modelLabel, "cache output", cacheKey);
        const auto& positionKey = layerKeys.positionKeys[j];
        auto position = outputArray(outputs, positionKey);
        if (!position) missing(modelLabel, "position output", positionKey);
        // Tested before the array is stored, so the state does not take on a position without a
        // value.
        if (position->count() < 1) {
            std::string message(modelLabel);
            message += " position output ";
            message += positionKey;
            message += " holds no value";
            throw PocketTTSError::processingFailed(message);
        }
        state.caches[j] = std::move(cache);
        state.positions[j] = std::move(position);
        if (layerKeys.vCacheKeys) {
            const auto& valueKey = (*layerKeys.vCacheKeys)[j];
            auto values = outputArray(outputs, valueKey);
            if (!values) missing(modelLabel, "v-cache output", valueKey);
            // The output is required whenever a key names it, but kept only by a state with
            // separate value caches.
            if (state.vCaches) (*state.vCaches)[j] = std::move(values);
        }
    }
}

}  // namespace detail

KVCacheState prefillKVCache(const PocketTtsVoiceData& voiceData, const std::vector<std::vector<float>>& textEmbeddings,
                            const std::optional<std::vector<float>>& bosBeforeVoice, const MLModel& model,
                            const PocketTtsLayerKeys& layerKeys, const MLModel& prefillModel,
                            const std::optional<PocketTtsLayerKeys>& prefillLayerKeys, bool useFastPrefill) {
    // Done first so that a malformed row fails before the voice prefill spends time on
    // predictions.
    detail::requireTextRows(textEmbeddings);
    KVCacheState state =
        detail::conditionVoice(voiceData, bosBeforeVoice, model, layerKeys, prefillModel, prefillLayerKeys, useFastPrefill);
    // Text follows the voice in the cache, so this call needs the state conditionVoice returned. A
    // prompt of 125 frames and a text of 20 tokens take 126 + 20 = 146 positions.
    detail::conditionText(textEmbeddings, state, model, layerKeys, prefillModel, prefillLayerKeys, useFastPrefill);

    std::string message = "KV cache prefilled to position ";
    message += std::to_string(detail::firstLayerPosition(state));
    logger().info(message);
    return state;
}

void runCondPrefill(std::span<const float> flatConditioning, std::int64_t tokenCount, KVCacheState& state,
                    const MLModel& model, const PocketTtsLayerKeys& layerKeys) {
    if (tokenCount < 1) return;
    // Checks room for the full token count up front, so a lack of space shows before the first
    // block and not after some have gone in.
    validateKVCacheCapacity(kvCachePosition(state), tokenCount);
    const auto layers = static_cast<std::int64_t>(layerKeys.cacheKeys.size());
    const std::size_t flatTokens = flatConditioning.size() / static_cast<std::size_t>(tokenWidth);
    // Splits the tokens into blocks. If a block held 100 tokens, 250 would go in as 100, 100 and
    // 50.
    for (std::int64_t k = 0; k < tokenCount; k += blockTokens) {
        const std::int64_t n = std::min(blockTokens, tokenCount - k);
        // The array keeps its full length even for a short last block; valid_len tells the model
        // how many of its tokens count.
        auto conditioning = MLMultiArray::make({1, blockTokens, tokenWidth}, MLMultiArrayDataType::float32);
        // As many values as the input still holds, at most the block's: the rest stays zero.
        std::size_t copied = 0;
        // Guards the unsigned subtraction below: k tokens starting within the input mean that
        // start cannot exceed its size. A tokenCount larger than the input holds therefore gives
        // zeros, not a read past the end.
        if (static_cast<std::size_t>(k) <= flatTokens) {
            const std::size_t start = static_cast<std::size_t>(k) * static_cast<std::size_t>(tokenWidth);
            copied = std::min(flatConditioning.size() - start, static_cast<std::size_t>(n * tokenWidth));
            if (copied > 0)
                std::memcpy(conditioning->dataPointer(), flatConditioning.data() + start, copied * sizeof(float));
        }
        auto validLength = detail::float32Scalar(static_cast<float>(n));

        Inputs inputs;
        inputs.insert_or_assign("conditioning", MLFeatureValue(std::move(conditioning)));
        inputs.insert_or_assign("valid_len", MLFeatureValue(std::move(validLength)));
        // Has to happen inside the loop, because each block must start from the caches and
        // positions the previous one returned.
        detail::addCacheInputs(inputs, state, layers);
        const auto outputs = predict(model, std::move(inputs));
        detail::extractCacheOutputs(*outputs, state, layerKeys, "cond_prefill");
    }
}

FlowLMStepOutput runFlowLMStep(const MLMultiArrayPtr& sequence, const MLMultiArrayPtr& bosEmb, KVCacheState& state,
                               const MLModel& model, const PocketTtsLayerKeys& layerKeys) {
    validateKVCacheCapacity(kvCachePosition(state), 1);
    // Both keys are optional and are dereferenced after the prediction, so their absence is
    // reported before the model runs.
    if (!layerKeys.transformerOut || !layerKeys.eosLogit)
        throw PocketTTSError::processingFailed("flowlm_step layer keys missing transformer/eos outputs");

    Inputs inputs;
    inputs.insert_or_assign("sequence", MLFeatureValue(sequence));
    // The start vector is an input of the combined-cache layout alone. With separate value caches
    // it is left out, and bosEmb is not used.
    if (!layerKeys.vCacheKeys) inputs.insert_or_assign("bos_emb", MLFeatureValue(bosEmb));
    detail::addCacheInputs(inputs, state, static_cast<std::int64_t>(layerKeys.cacheKeys.size()));
    const auto outputs = predict(model, std::move(inputs));

    // The transformer output and the logit are checked before the caches are taken over, so if
    // either is missing the state still stands at its old position.
    auto transformer = outputArray(*outputs, *layerKeys.transformerOut);
    if (!transformer) throw PocketTTSError::processingFailed("Missing flowlm_step transformer output");
    const auto eos = outputArray(*outputs, *layerKeys.eosLogit);
    if (!eos) throw PocketTTSError::processingFailed("Missing flowlm_step EOS logit");
    // Read through the array's element type and strides; an empty output has no logit to read.
    if (eos->count() < 1) throw PocketTTSError::processingFailed("flowlm_step EOS logit holds no value");
    // The raw logit is returned as it is; no threshold is applied here, so deciding whether speech
    // has ended is left to the caller.
    const auto logit = static_cast<float>(eos->value(0));

    // From here on the state is one step further, and running the same frame again would add it a
    // second time.
    detail::extractCacheOutputs(*outputs, state, layerKeys, "flowlm_step");
    return {std::move(transformer), logit};
}

}  // namespace aurivox::PocketTtsSynthesizer
