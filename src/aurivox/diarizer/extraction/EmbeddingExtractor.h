#pragma once

#include <memory>
#include <span>
#include <vector>

#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/AppLogger.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// One 256-value speaker embedding per frame mask from one chunk of 16 kHz audio, through the
// speaker-embedding model ("waveform" [3, 160000] and "mask" [3, L] in, "embedding" out; only
// row 0 of each carries meaning). The all-zero embedding stands for "no embedding".
class EmbeddingExtractor {
public:
    static constexpr std::int64_t windowSamples = 160000;
    static constexpr std::size_t embeddingSize = 256;

    explicit EmbeddingExtractor(std::shared_ptr<platform::coreml::MLModel> embeddingModel);

    // One embedding per mask, in mask order. Audio shorter than 160,000 samples is repeated,
    // doubling, until row 0 is full; the masks' first (L x n + 80,000) / 160,000 values (those
    // covering the real audio) are placed and repeated the same way. A mask whose sum is below
    // the threshold gets the zero embedding without running the model, and so does one whose
    // prediction has no "embedding". Throws the model's error unchanged,
    // DiarizerError(memoryAllocationFailed), and DiarizerError(processingFailed) for an
    // "embedding" of fewer than 256 values or not 32-bit floats.
    std::vector<std::vector<float>> getEmbeddings(std::span<const float> audio,
                                                  const std::vector<std::vector<float>>& masks,
                                                  float minActivityThreshold);

private:
    void fillWaveformBuffer(std::span<const float> audio, platform::coreml::MLMultiArray& waveform);
    std::vector<float> extractEmbeddingOptimized(const std::shared_ptr<platform::coreml::MLMultiArray>& output);

    std::shared_ptr<platform::coreml::MLModel> wespeakerModel_;
    AppLogger logger_;
    ANEMemoryOptimizer memoryOptimizer_;
    std::shared_ptr<platform::coreml::MLMultiArray> waveform_;   // "waveform", refilled on every call
    std::shared_ptr<platform::coreml::MLMultiArray> maskArray_;  // "mask", rewritten per mask
};

}  // namespace aurivox
