// The cache-external decoder loop of CoherePipeline and the operations it uses.
#include "aurivox/asr/cohere/CoherePipeline.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "aurivox/asr/cohere/CohereAsrError.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "platform/coreml/Float16.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

namespace aurivox {
namespace {

using platform::coreml::Float16;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModel;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr int layers = CohereAsrConfig::numDecoderLayers;
constexpr int maxSeqLen = CohereAsrConfig::maxSeqLen;
// The decode loop reads prompt[0] to prompt[9], so the language's prompt sequence must supply at
// least this many ids.
constexpr int promptLength = 10;
// Small enough in magnitude for a 16-bit float, whose largest finite value is 65504; the masks are
// built in the cache type, which may be that one.
constexpr float maskedOut = -10000.0f;
// Used on 32-bit scores only. It is finite, so argmax can still choose a banned id when nothing
// better is left.
constexpr float banned = -1e9f;

// The cache type: what the decoder declares for "k_cache_0", else 16-bit floats.
MLMultiArrayDataType cacheType(const MLModel& decoder) {
    const auto& inputs = decoder.modelDescription().inputDescriptionsByName;
    const auto found = inputs.find("k_cache_0");
    if (found == inputs.end() || found->second.type != platform::coreml::MLFeatureType::multiArray ||
        !found->second.multiArrayConstraint)
        return MLMultiArrayDataType::float16;
    return found->second.multiArrayConstraint->dataType;
}

// Positions [from, count) of a contiguous array set to value; earlier ones left as made (0).
void fillFrom(MLMultiArray& array, std::int64_t from, float value) {
    // `from` must lie in 0 to count, which both mask builders ensure by clamping; when it equals
    // count nothing is written.
    const std::int64_t count = array.count();
    switch (array.dataType()) {
        case MLMultiArrayDataType::float16: {
            const std::uint16_t bits = Float16::fromFloat(value);
            std::fill(static_cast<std::uint16_t*>(array.dataPointer()) + from,
                      static_cast<std::uint16_t*>(array.dataPointer()) + count, bits);
            break;
        }
        case MLMultiArrayDataType::float32:
            std::fill(static_cast<float*>(array.dataPointer()) + from, static_cast<float*>(array.dataPointer()) + count,
                      value);
            break;
        default:
            for (std::int64_t i = from; i < count; ++i) array.setValue(i, value);
            break;
    }
}

// Makes a new [1, 1] array on each call, so the id and position of one step never share storage
// with those of another.
MLMultiArrayPtr scalarInput(int value) {
    auto array = MLMultiArray::make({1, 1}, MLMultiArrayDataType::int32);
    static_cast<std::int32_t*>(array->dataPointer())[0] = value;
    return array;
}

// The lowest index of the largest score; NaN never wins.
int argmax(const std::vector<float>& scores) {
    // Stays 0 for an empty vector, and when the scores hold nothing above -infinity.
    int best = 0;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < scores.size(); ++i) {
        if (scores[i] > bestScore) {
            bestScore = scores[i];
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Both score adjustments test ids from the history with this, so an id outside the logits is
// skipped instead of indexed.
bool validIndex(int id, const std::vector<float>& scores) {
    return id >= 0 && static_cast<std::size_t>(id) < scores.size();
}

}  // namespace

void CoherePipeline::zeroFill(MLMultiArray& array) {
    switch (array.dataType()) {
        case MLMultiArrayDataType::float16:
        case MLMultiArrayDataType::float32:
        case MLMultiArrayDataType::int32:
            // Zero is all zero bits in these three types, so clearing the bytes is enough; other
            // types go through setValue.
            std::memset(array.dataPointer(), 0, array.storageByteCount());
            break;
        default:
            for (std::int64_t i = 0; i < array.count(); ++i) array.setValue(i, 0);
            break;
    }
}

// Visible encoder positions get 0 and the padding after them gets maskedOut. With encoderSeqLen 5
// and encoderValid 3 the mask is 0, 0, 0, -10000, -10000. Negative lengths count as 0, and a valid
// count above the sequence length masks nothing.
MLMultiArrayPtr CoherePipeline::buildCrossAttentionMask(int encoderSeqLen, int encoderValid, MLMultiArrayDataType dtype) {
    auto mask = MLMultiArray::make({1, 1, 1, std::max(0, encoderSeqLen)}, dtype);
    zeroFill(*mask);
    const int valid = std::min(std::max(0, encoderSeqLen), std::max(0, encoderValid));
    fillFrom(*mask, valid, maskedOut);
    return mask;
}

// The dynamic mask grows with the step and hides nothing: step 2 gives three zeros. The static one
// is always maxSeqLen wide, so positions after the current step must be masked: step 2 gives three
// zeros, then -10000 to the end.
MLMultiArrayPtr CoherePipeline::buildSelfAttentionMask(int step, bool useStatic, MLMultiArrayDataType dtype) {
    if (!useStatic) {
        auto mask = MLMultiArray::make({1, 1, 1, std::max(0, step) + 1}, dtype);
        zeroFill(*mask);
        return mask;
    }
    auto mask = MLMultiArray::make({1, 1, 1, maxSeqLen}, dtype);
    zeroFill(*mask);
    fillFrom(*mask, std::min(maxSeqLen, std::max(0, step) + 1), maskedOut);
    return mask;
}

// The copy is flat, and the decode loop takes an index into it as the token id. Only packed arrays
// can be read straight from memory; others go element by element, which respects their strides.
std::vector<float> CoherePipeline::copyLogitsFloat32(const MLMultiArray& array) {
    std::vector<float> scores(static_cast<std::size_t>(array.count()));
    if (array.isPacked() && array.dataType() == MLMultiArrayDataType::float16) {
        Float16::convert(static_cast<const std::uint16_t*>(array.dataPointer()), scores.data(), scores.size());
    } else if (array.isPacked() && array.dataType() == MLMultiArrayDataType::float32) {
        std::memcpy(scores.data(), array.dataPointer(), scores.size() * sizeof(float));
    } else {
        for (std::size_t i = 0; i < scores.size(); ++i)
            scores[i] = static_cast<float>(array.value(static_cast<std::int64_t>(i)));
    }
    return scores;
}

void CoherePipeline::applyRepetitionPenalty(std::vector<float>& scores, const std::vector<int>& history, float penalty) {
    if (penalty == 1.0f || history.empty()) return;
    // A set, so an id that occurs several times in the history is penalized once, not once per
    // occurrence.
    const std::set<int> distinct(history.begin(), history.end());
    for (const int id : distinct) {
        if (!validIndex(id, scores)) continue;
        float& score = scores[static_cast<std::size_t>(id)];
        // The sign decides the operation so that a penalty above 1 lowers the score either way:
        // with 2, a score of 4 becomes 2 and -4 becomes -8. Dividing a negative score would raise
        // it.
        score = score >= 0 ? score / penalty : score * penalty;
    }
}

void CoherePipeline::applyNoRepeatNgram(std::vector<float>& scores, const std::vector<int>& history, int n) {
    const long long length = static_cast<long long>(history.size());
    // An n below 1 turns the rule off; a history shorter than n - 1 cannot supply the key.
    if (n < 1 || length < n - 1) return;
    if (n == 1) {
        for (const int id : history)
            if (validIndex(id, scores)) scores[static_cast<std::size_t>(id)] = banned;
        return;
    }
    // The key is the last n - 1 ids, and whatever followed it earlier is banned. With n = 3 and
    // history 5, 6, 7, 5, 6 the key is 5, 6; it matches at i = 0, so 7 is banned.
    const std::size_t keyLength = static_cast<std::size_t>(n - 1);
    const auto key = history.end() - static_cast<std::ptrdiff_t>(keyLength);
    // The bound leaves room for a following id, so the key never matches itself at the end of the
    // history.
    for (long long i = 0; i + n <= length; ++i) {
        const auto start = history.begin() + static_cast<std::ptrdiff_t>(i);
        if (!std::equal(start, start + static_cast<std::ptrdiff_t>(keyLength), key)) continue;
        const int id = history[static_cast<std::size_t>(i + n - 1)];
        if (validIndex(id, scores)) scores[static_cast<std::size_t>(id)] = banned;
    }
}

// Feeds one id per step, first the prompt and then the decoder's own predictions, and carries the
// key and value caches from each output into the next input. The returned ids contain neither the
// prompt nor the end token.
std::vector<int> CoherePipeline::decodeCacheExternal(const MLMultiArrayPtr& encoderHidden, int encoderValidFrames,
                                                     Language language, int maxNewTokens, float repetitionPenalty,
                                                     int noRepeatNgram, const MLModel& decoder,
                                                     bool useStaticSelfMask) {
    // The masks are made in this type too.
    const MLMultiArrayDataType dtype = cacheType(decoder);
    std::vector<MLMultiArrayPtr> keys;
    std::vector<MLMultiArrayPtr> values;
    for (int i = 0; i < layers; ++i) {
        for (auto* caches : {&keys, &values}) {
            auto cache = MLMultiArray::make(
                {1, CohereAsrConfig::numDecoderHeads, maxSeqLen, CohereAsrConfig::headDim}, dtype);
            zeroFill(*cache);
            caches->push_back(std::move(cache));
        }
    }
    const auto& shape = encoderHidden->shape();
    // Dimension 1 is the encoder length; an array with fewer than two dimensions gives 0 and so an
    // empty mask.
    const int encoderSeqLen = shape.size() >= 2 ? static_cast<int>(std::min<std::int64_t>(shape[1], INT32_MAX)) : 0;
    // Built once, since the encoder output stays the same for all steps.
    const auto crossMask = buildCrossAttentionMask(encoderSeqLen, encoderValidFrames, dtype);

    const std::vector<int> prompt = language.promptSequence();
    // Counts steps, prompt included, and is capped by the cache length: maxNewTokens of 20 gives
    // 30. The sum is made in long long so a huge maxNewTokens cannot overflow int.
    const long long limit = std::min<long long>(promptLength + static_cast<long long>(maxNewTokens), maxSeqLen);
    std::vector<int> generated;
    // The loop ends by testing step + 1 for equality with limit, which a limit of 0 or less would
    // never meet.
    if (limit <= 0) return generated;

    std::vector<int> history;
    int fed = prompt[0];
    for (int step = 0;; ++step) {
        std::map<std::string, MLFeatureValue> inputs{
            {"input_id", MLFeatureValue(scalarInput(fed))},
            {"position_id", MLFeatureValue(scalarInput(step))},
            {"encoder_hidden_states", MLFeatureValue(encoderHidden)},
            {"cross_attention_mask", MLFeatureValue(crossMask)},
            {"attention_mask", MLFeatureValue(buildSelfAttentionMask(step, useStaticSelfMask, dtype))},
        };
        for (int i = 0; i < layers; ++i) {
            inputs.emplace("k_cache_" + std::to_string(i), MLFeatureValue(keys[static_cast<std::size_t>(i)]));
            inputs.emplace("v_cache_" + std::to_string(i), MLFeatureValue(values[static_cast<std::size_t>(i)]));
        }
        const auto output = compatPrediction(decoder, MLDictionaryFeatureProvider(std::move(inputs)));
        const auto logits = output->featureValue("logits");
        if (!logits || !logits->multiArrayValue()) throw CohereAsrError::decodingFailed("Decoder output missing 'logits'");

        std::vector<float> scores = copyLogitsFloat32(*logits->multiArrayValue());
        // The penalty comes before the ban, so a banned score keeps its fixed value and is not
        // rescaled.
        applyRepetitionPenalty(scores, history, repetitionPenalty);
        applyNoRepeatNgram(scores, history, noRepeatNgram);
        const int predicted = argmax(scores);
        // The adjustments saw the ids fed before this step, not this step's own.
        history.push_back(fed);

        // Step 9 feeds the last prompt id, so its prediction is the first to be kept; earlier ones
        // are discarded. The end token returns before it can be stored.
        if (step >= promptLength - 1) {
            if (predicted == CohereAsrConfig::SpecialTokens::eosToken) return generated;
            generated.push_back(predicted);
        }
        for (int i = 0; i < layers; ++i) {
            const auto key = output->featureValue("k_cache_" + std::to_string(i) + "_out");
            const auto value = output->featureValue("v_cache_" + std::to_string(i) + "_out");
            if (!key || !key->multiArrayValue() || !value || !value->multiArrayValue())
                throw CohereAsrError::decodingFailed("Missing updated cache for layer " + std::to_string(i));
            // The returned arrays are the next step's caches as they stand.
            keys[static_cast<std::size_t>(i)] = key->multiArrayValue();
            values[static_cast<std::size_t>(i)] = value->multiArrayValue();
        }
        // Tested after the prediction is stored, so the last step's id is part of the result.
        if (step + 1 == limit) return generated;
        // After step 8 the next id is still prompt[9]; from step 9 on it is the prediction just
        // made.
        fed = step + 1 < promptLength ? prompt[static_cast<std::size_t>(step + 1)] : predicted;
    }
}

}  // namespace aurivox
