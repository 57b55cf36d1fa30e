#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/diarizer/lseend/LSEENDInput.h"
#include "aurivox/diarizer/lseend/LSEENDMetadata.h"
#include "aurivox/modelnames/LSEENDStepSize.h"
#include "aurivox/modelnames/LSEENDVariant.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// One loaded LS-EEND model (a variant at a step size) with the record read from its bundle.
// It runs one chunk at a time: the input (LSEENDInput, which carries its own state) is read and
// the model's outputs land straight in the input's arrays.
//
// Immutable after opening; predictions are serialised by the model's own lock, so one model
// may serve several inputs and threads. Logs under "LS-EEND Model".
class LSEENDModel {
public:
    // Opens the compiled bundle with the given compute units (Core ML's errors pass on), then
    // reads its creator-defined "config" record: without one, LSEENDError::initializationFailed
    // "No `config` found in model metadata"; a record that does not decode throws the decoder's
    // JsonError; a record nothing can be sized from, LSEENDMetadata::validate's error.
    LSEENDModel(const std::filesystem::path& modelURL, platform::coreml::MLComputeUnits computeUnits);
    static std::shared_ptr<LSEENDModel> open(const std::filesystem::path& modelURL,
                                             platform::coreml::MLComputeUnits computeUnits);

    // The bundle of the variant at the step, from <cache>/<repository folder>/<sub path>/<file>
    // (cache: the given folder, else Application Support/Aurivox/Models, created when missing;
    // a bundle counts as there when its model.onnx is).
    // Only when nothing is there is the bundle's folder downloaded from the hub (its errors pass
    // on); still nothing there is LSEENDError::initializationFailed "HF download completed but
    // mlmodelc missing at <model path>. Expected HF path: <relative model path>". Runs on the
    // caller's thread; `stop` cancels the download.
    static std::shared_ptr<LSEENDModel> loadFromHuggingFace(
        ModelNames::LSEEND::Variant variant, ModelNames::LSEEND::StepSize stepSize,
        const std::optional<std::filesystem::path>& cacheDirectory = std::nullopt,
        platform::coreml::MLComputeUnits computeUnits = platform::coreml::MLComputeUnits::cpuOnly,
        const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // The path of the bundle inside the repository: "<sub path>/<step>/<file>.mlmodelc"
    // ("optimized/ami/100ms/ls_eend_ami_100ms.mlmodelc"), or the file name alone without a sub path.
    static std::string relativeModelPath(ModelNames::LSEEND::Variant variant, ModelNames::LSEEND::StepSize stepSize);

    const LSEENDMetadata& metadata() const { return metadata_; }
    const std::shared_ptr<platform::coreml::MLModel>& model() const { return model_; }

    // Runs the input's chunk: the state arrays now hold the next state and outputProbs the
    // chunk's probabilities, of which rows warmupFrames … chunkSize − 1 are returned, dense and
    // row-major (frames × maxSpeakers; empty when no row is left). Core ML's errors pass on (the
    // state then holds whatever the model wrote); an output whose innermost stride is not 1 is
    // LSEENDError::inferenceFailed "Probs innermost stride must be 1. CoreML model produced
    // strides: [<strides>]."
    std::vector<float> predict(LSEENDInput& input) const;

private:
    std::shared_ptr<platform::coreml::MLModel> model_;
    LSEENDMetadata metadata_;
    mutable std::mutex lock_;
};

}  // namespace aurivox
