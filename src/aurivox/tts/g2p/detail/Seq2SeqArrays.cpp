/*
 * Holds the array and model helpers that both grapheme-to-phoneme models share: checking for and
 * loading bundles, building id rows, running one prediction and choosing the next token. They keep
 * no state, and apart from loading they report failure as an empty result, which the calling model
 * turns into its own error.
 */
#include "aurivox/tts/g2p/detail/Seq2SeqArrays.h"

#include <limits>
#include <system_error>

#include "aurivox/shared/MLModelConfigurationUtils.h"

namespace aurivox::g2p_detail {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

std::shared_ptr<MLMultiArray> idRow(std::span<const std::int32_t> ids) {
    auto array = MLMultiArray::make({1, static_cast<std::int64_t>(ids.size())}, MLMultiArrayDataType::int32);
    auto* data = static_cast<std::int32_t*>(array->dataPointer());
    // The values are copied, so the span may refer to a temporary vector.
    for (std::size_t i = 0; i < ids.size(); ++i) data[i] = ids[i];
    return array;
}

std::optional<std::int32_t> greedyChoice(const MLMultiArray& logits, std::int64_t position) {
    const auto& shape = logits.shape();
    if (shape.size() < 2) return std::nullopt;
    const std::int64_t vocabulary = shape.back();
    const std::int64_t positions = shape[shape.size() - 2];
    if (position < 0 || position >= positions) return std::nullopt;
    std::int32_t best = 0;
    double bestValue = -std::numeric_limits<double>::infinity();
    // Flat index of the position's first logit, counting on a leading dimension of 1: with 100
    // ids, position 2 covers values 200 to 299.
    const std::int64_t base = position * vocabulary;
    for (std::int64_t id = 0; id < vocabulary; ++id) {
        const double value = logits.value(base + id);
        // A NaN logit fails this comparison and so is never chosen.
        if (value > bestValue) {
            bestValue = value;
            best = static_cast<std::int32_t>(id);
        }
    }
    return best;
}

std::shared_ptr<MLMultiArray> predictOutput(const platform::coreml::MLModel& model,
                                            const platform::coreml::MLFeatureProvider& input, const std::string& output) {
    try {
        const auto result = model.prediction(input);
        const auto value = result->featureValue(output);
        return value ? value->multiArrayValue() : nullptr;
    } catch (const std::exception&) {
        // The exception's message is dropped here; callers see only the null result.
        return nullptr;
    }
}

std::optional<std::string> missingBundle(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    const auto bundle = folder / name;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (std::filesystem::exists(bundle, error)) return std::nullopt;
    return name + " not found at " + bundle.string();
}

// Load errors are not caught here and reach the caller's loadIfNeeded.
std::shared_ptr<platform::coreml::MLModel> loadCpuOnly(const std::filesystem::path& bundle) {
    return platform::coreml::MLModel::load(
        bundle, MLModelConfigurationUtils::defaultConfiguration(platform::coreml::MLComputeUnits::cpuOnly));
}

}  // namespace aurivox::g2p_detail
