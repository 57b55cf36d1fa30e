#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingState.h"
#include "aurivox/shared/ANEMemoryOptimizer.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/coreml/MLPredictionOptions.h"

namespace aurivox {

// Everything the Nemotron 3 diarizer needs to run one chunk through its network: the loaded
// model, the two weight side files (the learned silence embedding; for the split graph, the
// transposed pre-encode projection), input arrays and output backings made once and refilled
// per call, and the prediction options.
//
// The model comes in two forms. The monolithic graph takes the mel chunk with the speaker
// cache, the FIFO and their lengths and computes the chunk's pre-encoder embeddings itself. The
// split graph takes one packed sequence: the pre-encode projection runs here (one sgemm), and
// the cache, FIFO and projected chunk rows are packed with an attention bias and an output mask
// for the padding rows.
//
// Copies share the model, the arrays and the options. Not safe for concurrent predictions:
// one diarizer drives a value from one thread at a time.
//
// Repository layout (Orvella/nemotron-3-diarization-coreml, cached as "nemotron-3-diarization"):
// "monolithic/<modelFileName>" and "split/<modelFileName>", the side files
// "learnable_sil_emb.bin" (512 little-endian floats) and "pre_encode_proj_t.bin" (1024 x 512
// floats, row-major) at the root, and the marker ".aurivox-nemotron3-weights" holding the
// weights version of the folder.
class Nemotron3Models {
public:
    using MLMultiArrayPtr = std::shared_ptr<platform::coreml::MLMultiArray>;
    // Writes the weights marker; FileIO::writeAtomically unless a caller gives another.
    using MarkerWriter = std::function<void(const std::filesystem::path&, std::string_view)>;

    struct Output {
        std::vector<float> predictions;         // packedFrames x numSpeakers: cache, FIFO, chunk rows
        std::vector<float> highResPredictions;  // upsampleFactor rows per encoder row, same order
        std::vector<float> chunkEmbeddings;     // chunkEncFrames x preEncoderDims, left context first
        int chunkLength = 0;                    // valid encoder frames of the chunk
        double inputPrepSeconds = 0;
        double predictSeconds = 0;
        double readbackSeconds = 0;
    };

    // Loads directory/<modelFileName> (compiling a ".mlpackage" of that name when no compiled
    // bundle is there) with the side files from the directory itself. Throws Nemotron3Error
    // (modelLoadFailed) for missing or malformed side files and bundles, the model layer's
    // errors unchanged, and DiarizerError(memoryAllocationFailed).
    static Nemotron3Models load(const Nemotron3Config& config, const std::filesystem::path& directory,
                                platform::coreml::MLComputeUnits computeUnits);

    // The hub road: the repository folder under cacheDirectory (default: the models folder
    // Application Support/Aurivox/Models) is discarded when its weights marker names another
    // version (kept, with one warning, while the hub is offline), the model bundle is downloaded
    // when absent (with progress), missing side files alone are fetched from the repository
    // root, the marker is written, and the model is loaded. Download errors are thrown as the
    // hub gives them; a marker that cannot be written is logged and the load goes on.
    static Nemotron3Models loadFromHuggingFace(const Nemotron3Config& config,
                                               const std::optional<std::filesystem::path>& cacheDirectory,
                                               platform::coreml::MLComputeUnits computeUnits,
                                               const DownloadProgress::Handler& progressHandler = {},
                                               const ModelHub::SessionConfiguration& session = std::nullopt,
                                               std::stop_token stop = {}, const MarkerWriter& writeMarker = {});

    // Allocates the input arrays and the output backings (of the element type the model
    // declares for each output, float16 when it declares none). Throws
    // DiarizerError(memoryAllocationFailed) or the model layer's allocation errors.
    Nemotron3Models(const Nemotron3Config& config, std::shared_ptr<platform::coreml::MLModel> model,
                    std::vector<float> silenceEmbedding, std::optional<std::vector<float>> preEncodeProjection,
                    double compilationDuration);

    // One monolithic prediction. `chunk` is a frame-major mel chunk (cut or zero-filled to the
    // chunk array), chunkLength its valid mel frames; the state is read, not changed.
    Output run(std::span<const float> chunk, int chunkLength, const Nemotron3StreamingState& state,
               const Nemotron3Config& config) const;
    // One split-graph prediction. Throws Nemotron3Error(invalidState) for a value loaded
    // without the split graph's arrays and projection.
    Output runSplit(std::span<const float> chunk, int chunkLength, const Nemotron3StreamingState& state,
                    const Nemotron3Config& config) const;

    const std::shared_ptr<platform::coreml::MLModel>& model() const { return model_; }
    const std::vector<float>& silenceEmbedding() const { return silenceEmbedding_; }
    const std::optional<std::vector<float>>& preEncodeProjection() const { return preEncodeProjection_; }
    double compilationDuration() const { return compilationDuration_; }
    // The shared options; their backings are emptied for good once the model refused them.
    const platform::coreml::MLPredictionOptions& predictionOptions() const { return *predictionOptions_; }
    const MLMultiArrayPtr& packedArray() const { return packedArray_; }
    const MLMultiArrayPtr& attnBiasArray() const { return attnBiasArray_; }
    const MLMultiArrayPtr& outputMaskArray() const { return outputMaskArray_; }
    const MLMultiArrayPtr& chunkArray() const { return chunkArray_; }

    // Every value of an array as dense floats in logical order: float16 and float32 matrices
    // (every dimension before the last two of extent 1) or packed arrays in one pass with the
    // row padding dropped, anything else element by element.
    static std::vector<float> floats(const platform::coreml::MLMultiArray& array);

private:
    static void discardStaleCache(const std::filesystem::path& repository, bool& keptStale);
    static Nemotron3Models load(const Nemotron3Config& config, const std::filesystem::path& modelURL,
                                const std::filesystem::path& assetsDirectory,
                                platform::coreml::MLComputeUnits computeUnits);
    std::shared_ptr<platform::coreml::MLFeatureProvider> predict(const platform::coreml::MLFeatureProvider& input) const;
    // Records the input preparation since `clock`, predicts, reads both prediction outputs
    // into `output` and restarts `clock` for the rest of the readback.
    std::shared_ptr<platform::coreml::MLFeatureProvider> predictTimed(const platform::coreml::MLFeatureProvider& input,
                                                                      Output& output,
                                                                      std::chrono::steady_clock::time_point& clock) const;
    static std::vector<float> floatsViaSubscript(const platform::coreml::MLMultiArray& array, std::int64_t count);
    static MLMultiArrayPtr outputBacking(const platform::coreml::MLModel& model, const std::string& name,
                                         const std::vector<std::int64_t>& shape);
    static MLMultiArrayPtr outputBacking(std::optional<platform::coreml::MLMultiArrayDataType> declaredType,
                                         const std::vector<std::int64_t>& shape);
    // The named output of a prediction, else its backing; null when neither exists.
    MLMultiArrayPtr outputArray(const platform::coreml::MLFeatureProvider& result, const std::string& name,
                                const MLMultiArrayPtr& backing) const;

    std::shared_ptr<platform::coreml::MLModel> model_;
    std::vector<float> silenceEmbedding_;
    std::optional<std::vector<float>> preEncodeProjection_;
    double compilationDuration_ = 0;
    MLMultiArrayPtr chunkArray_;
    MLMultiArrayPtr chunkLengthArray_;
    MLMultiArrayPtr spkcacheArray_;
    MLMultiArrayPtr spkcacheLengthArray_;
    MLMultiArrayPtr fifoArray_;
    MLMultiArrayPtr fifoLengthArray_;
    MLMultiArrayPtr packedArray_;
    MLMultiArrayPtr attnBiasArray_;
    MLMultiArrayPtr outputMaskArray_;
    std::shared_ptr<ANEMemoryOptimizer> memoryOptimizer_;
    MLMultiArrayPtr predsBacking_;
    MLMultiArrayPtr hiresBacking_;
    MLMultiArrayPtr embsBacking_;
    std::shared_ptr<platform::coreml::MLPredictionOptions> predictionOptions_;
};

}  // namespace aurivox
