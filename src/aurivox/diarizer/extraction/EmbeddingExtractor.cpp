/*
 * Runs the speaker-embedding model once for each sufficiently active mask over the same audio. A
 * call fills the waveform array once, then rewrites the mask array before each prediction and
 * copies the result out. Both arrays belong to the object and are overwritten in place, so two
 * calls on one extractor must not overlap in time. Results keep the order of the masks, with a
 * zero vector holding the place of a mask that yields no embedding.
 */
#include "aurivox/diarizer/extraction/EmbeddingExtractor.h"

#include <algorithm>
#include <cstring>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"

namespace aurivox {

using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

// Repeats values[0, filled) across values[0, length), doubling the copied stretch each time.
void repeatByDoubling(float* values, std::int64_t filled, std::int64_t length) {
    // With 3 values filled out of 10, the first pass copies 3 and the second the remaining 4. The
    // count never exceeds the filled part, so source and destination don't overlap, as memcpy
    // requires. Without the test for at least 1, an empty start would loop forever.
    while (filled >= 1 && filled < length) {
        const std::int64_t count = std::min(length - filled, filled);
        std::memcpy(values + filled, values, static_cast<std::size_t>(count) * sizeof(float));
        filled += count;
    }
}

}  // namespace

EmbeddingExtractor::EmbeddingExtractor(std::shared_ptr<platform::coreml::MLModel> embeddingModel)
    : wespeakerModel_(std::move(embeddingModel)), logger_(LogCategory::embeddingExtractor) {
    logger_.info("EmbeddingExtractor ready with memory optimizer");
}

std::vector<std::vector<float>> EmbeddingExtractor::getEmbeddings(std::span<const float> audio,
                                                                  const std::vector<std::vector<float>>& masks,
                                                                  float minActivityThreshold) {
    std::vector<std::vector<float>> embeddings;
    if (masks.empty()) return embeddings;

    // The first mask sets the row length for the whole call; a longer mask is cut to it, and a
    // shorter one is repeated to fill it.
    const auto maskLength = static_cast<std::int64_t>(masks[0].size());
    const auto samples = static_cast<std::int64_t>(audio.size());
    // Both input arrays are kept from call to call (a fresh pair per chunk costs more in page
    // faults than the model's run); every call rewrites them whole.
    if (!waveform_) waveform_ = memoryOptimizer_.createAlignedArray({3, windowSamples}, MLMultiArrayDataType::float32);
    // A new array is needed only when the mask length differs from that of the previous call.
    if (!maskArray_ || maskArray_->shape() != std::vector<std::int64_t>{3, maskLength}) {
        maskArray_ = memoryOptimizer_.createAlignedArray({3, maskLength}, MLMultiArrayDataType::float32);
    }
    const auto& waveform = waveform_;
    const auto& maskArray = maskArray_;
    fillWaveformBuffer(audio, *waveform);

    // The mask values covering the real audio, to the nearest frame; 64 bits, since L x n
    // outgrows 32 for long inputs.
    const std::int64_t used = std::min(maskLength, (maskLength * samples + windowSamples / 2) / windowSamples);
    auto* maskRow = static_cast<float*>(maskArray->dataPointer());

    for (const auto& mask : masks) {
        float sum = 0;
        for (const float value : mask) sum += value;
        // The sum covers the whole mask, including values past `used` that are never placed.
        if (sum < minActivityThreshold) {
            // The zero vector keeps embeddings[i] matched to masks[i]; skipping the entry would
            // shift the later ones.
            embeddings.emplace_back(embeddingSize, 0.0f);
            continue;
        }
        // Clears what the previous mask left behind. The copy below writes row 0 only, and writes
        // nothing when `placed` is 0.
        std::memset(maskArray->dataPointer(), 0, maskArray->storageByteCount());
        const std::int64_t placed = std::min<std::int64_t>(used, static_cast<std::int64_t>(mask.size()));
        std::copy_n(mask.begin(), placed, maskRow);
        repeatByDoubling(maskRow, placed, maskLength);

        const ZeroCopyDiarizerFeatureProvider input(
            {{"waveform", MLFeatureValue(waveform)}, {"mask", MLFeatureValue(maskArray)}});
        const auto output = wespeakerModel_->prediction(input);
        const auto embedding = output->featureValue("embedding");
        if (embedding && embedding->multiArrayValue()) {
            embeddings.push_back(extractEmbeddingOptimized(embedding->multiArrayValue()));
        } else {
            embeddings.emplace_back(embeddingSize, 0.0f);
        }
    }
    return embeddings;
}

void EmbeddingExtractor::fillWaveformBuffer(std::span<const float> audio, MLMultiArray& waveform) {
    // The cap is the element count of the three rows together, 480,000. From 160,000 samples on,
    // row 0 is already full and the repeat below does nothing.
    const std::size_t copied = std::min<std::size_t>(audio.size(), static_cast<std::size_t>(waveform.count()));
    memoryOptimizer_.optimizedCopy(audio.first(copied), waveform, 0, true);
    // Row 0 is contiguous at the start of the storage (160,000 is a whole number of tiles).
    repeatByDoubling(static_cast<float*>(waveform.dataPointer()), static_cast<std::int64_t>(copied), windowSamples);
}

std::vector<float> EmbeddingExtractor::extractEmbeddingOptimized(const std::shared_ptr<MLMultiArray>& output) {
    // The type is checked before the storage is read as float, since other element types would be
    // misread.
    if (output->dataType() != MLMultiArrayDataType::float32) {
        throw DiarizerError::processingFailed("Embedding output \"embedding\" does not hold 32-bit floats");
    }
    // The reads below take a fixed 256 values, so a smaller output must be refused first to keep
    // them in bounds.
    if (output->count() < static_cast<std::int64_t>(embeddingSize)) {
        throw DiarizerError::processingFailed("Embedding output \"embedding\" has " + std::to_string(output->count()) +
                                              " values; expected at least 256");
    }
    const float* values = static_cast<const float*>(output->dataPointer());
    // A view that can't be created isn't an error: the handler reads the values directly from the
    // output's data pointer. Both paths return a copy, so the result doesn't depend on how long
    // the view or the model output lives.
    try {
        const auto view = memoryOptimizer_.createZeroCopyView(output, {static_cast<std::int64_t>(embeddingSize)}, 0);
        values = static_cast<const float*>(view->dataPointer());
        return std::vector<float>(values, values + embeddingSize);
    } catch (const std::exception&) {
        return std::vector<float>(values, values + embeddingSize);
    }
}

}  // namespace aurivox
