#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/coreml/MLBatchProvider.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLModelDescription.h"
#include "platform/coreml/MLPredictionOptions.h"
#include "platform/coreml/MLState.h"

namespace platform::coreml {

// A loaded model. On Linux a compiled bundle is a folder "<name>.mlmodelc" holding
// "model.onnx", the network, and optionally "metadata.json", its description (inputs, outputs,
// states and metadata; see detail/BundleDescription.h). The network runs through OpenCV's DNN
// module on the CPU in 32-bit floats; inputs of other element types, and strided or padded
// inputs, are converted and packed at the boundary, and outputs come back in the element type
// the description declares (32-bit float when it declares none).
//
// A multifunction bundle holds several named functions, each with its own network and
// description, all declaring the bundle's states; a model is one function of it, chosen by the
// configuration's functionName (none: the bundle's default function). A plain bundle has the one
// function "main". A state made by any function's makeState() serves every function of the
// bundle, so one state carries caches from one function's predictions to the other's.
//
// With a description, exactly the declared inputs are fed (a missing required one, a value
// that is not a multi-array or a shape the input does not take is an MLModelError of code
// featureType) and the declared outputs are returned; without one, every multi-array the
// caller provides is fed under its name and every unconnected network output is returned.
//
// A model is shared (std::shared_ptr); predictions may be called from any thread, and
// concurrent ones run at the same time: each runs on a network instance of its own, made on
// demand from the network file read at load and kept for reuse, so a model never holds more
// instances than the most predictions it served at once.
class MLModel {
    struct Passkey {};

public:
    // MLModel(contentsOf:configuration:). Throws MLModelError (io) when the path is no folder,
    // is an uncompiled package, has an invalid metadata.json, has no function of the
    // configuration's functionName, or lacks the function's network or holds one the runtime
    // cannot read.
    static std::shared_ptr<MLModel> load(const std::filesystem::path& bundle,
                                         const MLModelConfiguration& configuration = {});

    // Compiles a model package (a folder "<name>.mlpackage" holding model.onnx and optionally
    // metadata.json) after checking that its network and description load, and returns the new
    // compiled bundle "<name>.mlmodelc", placed in a fresh private folder under the temporary
    // folder ($TMPDIR or /tmp) that the caller may move or delete. Throws MLModelError (io).
    static std::filesystem::path compileModel(const std::filesystem::path& package);

    struct Impl;
    MLModel(Passkey, std::unique_ptr<Impl> impl);
    ~MLModel();
    MLModel(const MLModel&) = delete;
    MLModel& operator=(const MLModel&) = delete;

    const MLModelDescription& modelDescription() const;
    const MLModelConfiguration& configuration() const;

    // One prediction. Throws MLModelError for bad inputs, bad output backings or a network
    // failure.
    std::shared_ptr<MLFeatureProvider> prediction(const MLFeatureProvider& input,
                                                  const MLPredictionOptions& options = {}) const;

    // One prediction of a stateful model: the state's buffers (or their declared windows) go in
    // as the declared state inputs and are replaced by the state outputs, which are not among
    // the returned features. Throws MLModelError also when the state was made by a model of
    // another bundle.
    std::shared_ptr<MLFeatureProvider> prediction(const MLFeatureProvider& input, MLState& state,
                                                  const MLPredictionOptions& options = {}) const;

    // One prediction per item, in order. Output backings cannot serve several items and are
    // refused (MLModelError).
    std::shared_ptr<MLBatchProvider> predictions(const MLBatchProvider& batch,
                                                 const MLPredictionOptions& options = {}) const;

    // The predictions run so far (batch items counted one by one, failed ones included) and the
    // time spent in them, inputs and outputs converted at the boundary included: what a caller's
    // own work is measured against.
    struct PredictionStatistics {
        std::uint64_t count = 0;
        std::chrono::nanoseconds time{0};
    };
    PredictionStatistics predictionStatistics() const;

    // The network instances made so far (at least 1).
    std::size_t networkInstanceCount() const;

    // A new state with every declared buffer zero-filled, in its declared layout (no buffers for
    // a model without states). It serves every function of the bundle.
    std::unique_ptr<MLState> makeState() const;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::coreml
