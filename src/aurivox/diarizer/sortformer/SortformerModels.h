#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "aurivox/diarizer/sortformer/SortformerConfig.h"
#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"

namespace aurivox {

// The streaming Sortformer network and the six input arrays it reuses on every call: "chunk"
// [1, chunkMelFrames, melFeatures], "fifo" [1, fifoLen, preEncoderDims], "spkcache"
// [1, spkcacheLen, preEncoderDims] (32-bit float) and their lengths "chunk_lengths",
// "fifo_lengths", "spkcache_lengths" ([1], 32-bit integer). Copies share the model and the
// arrays, so one model set runs one inference at a time (the diarizer's lock sees to it).
struct SortformerModels {
    using MLModel = platform::coreml::MLModel;
    using MLMultiArray = platform::coreml::MLMultiArray;
    using MLComputeUnits = platform::coreml::MLComputeUnits;
    // The machine's physical memory in bytes.
    using PhysicalMemorySource = std::function<std::uint64_t()>;

    // The chunking the model was exported for, in model frames.
    struct EmbeddedConfig {
        std::int64_t chunkLen = 0;
        std::int64_t chunkLeftContext = 0;
        std::int64_t chunkRightContext = 0;
        std::int64_t fifoLen = 0;
        std::int64_t spkcacheLen = 0;
        bool operator==(const EmbeddedConfig&) const = default;
    };

    // One call's outputs: probabilities (numSpeakers per frame) of the valid cache frames, the
    // valid FIFO frames and the chunk's frames with their contexts; the chunk's pre-encoder
    // embeddings (preEncoderDims per frame); the chunk's valid model-frame count.
    struct MainModelOutput {
        std::vector<float> predictions;
        std::vector<float> chunkEmbeddings;
        std::int64_t chunkLength = 0;
    };

    std::shared_ptr<MLModel> mainModel;
    double compilationDuration = 0;
    std::shared_ptr<ANEMemoryOptimizer> memoryOptimizer;
    std::shared_ptr<MLMultiArray> chunkArray;
    std::shared_ptr<MLMultiArray> chunkLengthArray;
    std::shared_ptr<MLMultiArray> fifoArray;
    std::shared_ptr<MLMultiArray> fifoLengthArray;
    std::shared_ptr<MLMultiArray> spkcacheArray;
    std::shared_ptr<MLMultiArray> spkcacheLengthArray;

    // Allocates the six arrays with a fresh aligned allocator; its failures are thrown.
    SortformerModels(const SortformerConfig& config, std::shared_ptr<MLModel> main, double compilationDuration);

    // An uncompiled model package: compiled into a temporary folder (removed once loaded) and
    // loaded with the given compute units, else the recommended ones. Compile and load errors
    // are thrown unchanged.
    static SortformerModels load(const SortformerConfig& config, const std::filesystem::path& mainModelPath,
                                 std::optional<MLComputeUnits> computeUnits = std::nullopt);
    // The configuration's variant bundle through the model hub (repository "sortformer" under
    // the cache directory, default Application Support/Aurivox/Models). A configuration
    // without a variant fails before any request.
    static SortformerModels loadFromHuggingFace(const SortformerConfig& config,
                                                const std::optional<std::filesystem::path>& cacheDirectory = std::nullopt,
                                                std::optional<MLComputeUnits> computeUnits = std::nullopt,
                                                const DownloadProgress::Handler& progressHandler = {},
                                                std::stop_token stop = {});

    // CPU only, with a warning, for the high-context fp16 models on a machine with less than
    // 8 GiB; all units otherwise.
    static MLComputeUnits recommendedComputeUnits(const SortformerConfig& config);
    static MLComputeUnits recommendedComputeUnits(const SortformerConfig& config,
                                                  const PhysicalMemorySource& physicalMemory);

    // The five decimal chunking values of the model's creator metadata; none when any is
    // missing or is not a plain decimal integer.
    std::optional<EmbeddedConfig> embeddedConfig() const;

    // One inference: the lists are copied into the input arrays (cut when longer, the rest
    // zero), the lengths stored, and the outputs read with their fallback names. `config` is
    // not used. Prediction errors are thrown unchanged; missing outputs as
    // SortformerError(inferenceFailed).
    MainModelOutput runMainModel(std::span<const float> chunk, std::int64_t chunkLength,
                                 std::span<const float> spkcache, std::int64_t spkcacheLength,
                                 std::span<const float> fifo, std::int64_t fifoLength,
                                 const SortformerConfig& config) const;
};

}  // namespace aurivox
