/*
 * Turns speech samples into a unit-length vector by running two models in a row and normalising
 * the result. Both embed overloads take the mutex and then share embedLocked, which scales the
 * samples, feeds the first model's "features" to the second as "feats", and divides the
 * "embedding" by its length. cosine relies on that last step, as it computes only a dot product.
 */
#include "aurivox/speaker/CampPlusEmbedder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioConverter.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

namespace {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

// Brings samples of full scale 1.0 to the range of 16-bit audio: 0.5 becomes 16384.
constexpr float fullScale = 32768.0f;
// Keeps the division defined when the network returns all zeros.
constexpr float smallestNorm = 1e-9f;

// The named output as a multi-array, or the error with `message`.
std::shared_ptr<MLMultiArray> output(const platform::coreml::MLFeatureProvider& features, const std::string& name,
                                     const std::string& message) {
    const auto value = features.featureValue(name);
    // Covers both a name the model did not return and a value that is not an array.
    if (!value || !value->multiArrayValue()) throw ASRError::processingFailed(message);
    return value->multiArrayValue();
}

}  // namespace

CampPlusEmbedder::CampPlusEmbedder(CampPlusModels models) : models_(std::move(models)) {}

std::unique_ptr<CampPlusEmbedder> CampPlusEmbedder::load(const DownloadProgress::Handler& progressHandler,
                                                         std::stop_token stop) {
    return std::make_unique<CampPlusEmbedder>(
        CampPlusModels::load(CampPlusModels::download(false, progressHandler, std::move(stop))));
}

std::vector<float> CampPlusEmbedder::embed(const platform::foundation::Url& audioURL) {
    std::lock_guard lock(mutex_);
    const auto samples = AudioConverter().resampleAudioFile(audioURL);
    // Goes to embedLocked and not to the other overload, which would lock the same non-recursive
    // mutex again.
    return embedLocked(samples);
}

std::vector<float> CampPlusEmbedder::embed(const std::vector<float>& audio) {
    std::lock_guard lock(mutex_);
    return embedLocked(audio);
}

std::vector<float> CampPlusEmbedder::embedLocked(const std::vector<float>& audio) {
    const auto waveform =
        MLMultiArray::make({1, static_cast<std::int64_t>(audio.size())}, MLMultiArrayDataType::float32);
    auto* samples = static_cast<float*>(waveform->dataPointer());
    std::transform(audio.begin(), audio.end(), samples, [](float sample) { return sample * fullScale; });

    const auto features =
        models_.preprocessor->prediction(platform::coreml::MLDictionaryFeatureProvider({{"waveform", MLFeatureValue(waveform)}}));
    const auto feats = output(*features, "features", "CAM++ preprocessor produced no `features`");
    const auto network =
        models_.model->prediction(platform::coreml::MLDictionaryFeatureProvider({{"feats", MLFeatureValue(feats)}}));
    const auto embedding = output(*network, "embedding", "CAM++ produced no `embedding`");

    std::vector<float> values(static_cast<std::size_t>(embedding->count()));
    // The plain copy needs 32-bit floats lying one after another in memory; any other type or
    // layout is read element by element through value(), which costs more per element.
    if (embedding->dataType() == MLMultiArrayDataType::float32 && embedding->isPacked()) {
        const auto* data = static_cast<const float*>(embedding->dataPointer());
        std::copy(data, data + values.size(), values.begin());
    } else {
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = static_cast<float>(embedding->value(static_cast<std::int64_t>(i)));
        }
    }
    float sumOfSquares = 0;
    for (const float value : values) sumOfSquares += value * value;
    // For {3, 4} the norm is 5 and the result {0.6, 0.8}.
    const float norm = std::max(std::sqrt(sumOfSquares), smallestNorm);
    for (float& value : values) value /= norm;
    return values;
}

float CampPlusEmbedder::cosine(const std::vector<float>& a, const std::vector<float>& b) {
    // Extra elements of the longer vector are ignored. There is no division by the lengths, so the
    // sum is a cosine only for unit vectors, as embed returns them: {0.6, 0.8} and {1, 0} give
    // 0.6.
    const std::size_t length = std::min(a.size(), b.size());
    float sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += a[i] * b[i];
    return sum;
}

}  // namespace aurivox
