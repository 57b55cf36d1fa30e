/*
 * Finds, compiles, loads and warms up the CoreML bundles. locateModelBundle prefers a compiled
 * bundle, else compiles the package and tries to keep the result beside it; its answer says
 * whether the path is temporary, and loadBundle uses that flag to delete the compile folder after
 * loading. computeUnitOverride and makePredictionOptions supply the settings a model is loaded and
 * run with. warmupModels then runs the loaded models on blank input and discards the results, so
 * its failures do not stop a load.
 */
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLMultiArrayExtensions.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLModelConfiguration;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;
using platform::coreml::MLPredictionOptions;

// Moves a bundle folder: a rename, or across file systems a copy and the removal of the
// original. Throws the failure; a half-made copy is removed.
void moveBundle(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) return;
    // EXDEV is the error for a rename across file systems, the one failure that copying can get
    // around. Others, such as missing write permission, are thrown at once.
    if (error.value() != EXDEV) throw fs::filesystem_error("Could not move the compiled model", from, to, error);
    fs::copy(from, to, fs::copy_options::recursive, error);
    if (error) {
        std::error_code ignored;
        // A partial copy left here would be taken for a finished bundle by the next
        // locateModelBundle call. The separate error code keeps the copy's own error for the
        // throw.
        fs::remove_all(to, ignored);
        throw fs::filesystem_error("Could not copy the compiled model", from, to, error);
    }
    // The copy is complete by now, so an original that cannot be removed does not make the move
    // fail.
    fs::remove_all(from, error);
}

// The compile step leaves its bundle alone in a private folder of its own.
void removeCompileFolder(const fs::path& bundle) {
    std::error_code ignored;
    // Deletes the parent folder with everything in it, so this may only be given a path that came
    // from compileModel. With a bundle inside a model folder it would delete that whole folder.
    fs::remove_all(bundle.parent_path(), ignored);
}

MLMultiArrayPtr zeros(std::vector<std::int64_t> shape) {
    auto array = MLMultiArray::make(std::move(shape), MLMultiArrayDataType::float32);
    resetData(*array, 0);
    return array;
}

// One warm-up prediction; what it gives and any failure are of no interest.
void tryPrediction(const platform::coreml::MLModel& model, const std::map<std::string, MLFeatureValue>& inputs,
                   const MLPredictionOptions& options = {}) {
    try {
        model.prediction(MLDictionaryFeatureProvider(inputs), options);
    } catch (const std::exception&) {
    }
}

}  // namespace

StreamingNemotronMultilingualAsrManager::LocatedBundle StreamingNemotronMultilingualAsrManager::locateModelBundle(
    const fs::path& folder, std::string_view compiled, std::string_view uncompiled) const {
    // The second value is the temporary flag. False means the bundle lives in the model folder and
    // must stay there after loading.
    if (fs::exists(folder / compiled)) return {folder / compiled, false};
    const fs::path package = folder / uncompiled;
    if (!fs::exists(package))
        throw ASRError::processingFailed("Could not find " + std::string(compiled) + " or " + std::string(uncompiled) +
                                         " in " + folder.string());
    // The name comes from the package: encoder.mlpackage gives encoder.mlmodelc in the same
    // folder. The path is copied first because replace_extension changes the object it is called
    // on.
    const fs::path cached = fs::path(package).replace_extension(".mlmodelc");
    // An existing result is used as it is, without comparing it to the package; a changed package
    // is compiled again only once this folder is gone.
    if (fs::exists(cached)) return {cached, false};
    logger_.info("Compiling " + std::string(uncompiled) + " to .mlmodelc (first run only)...");
    // Outside the try: a package that does not compile is an error for the caller, while a result
    // that merely cannot be stored is not.
    const fs::path temporary = platform::coreml::MLModel::compileModel(package);
    try {
        // Looked at again because the folder may have appeared during the compile, and a rename
        // onto a non-empty folder fails.
        if (fs::exists(cached)) fs::remove_all(cached);
        moveBundle(temporary, cached);
        removeCompileFolder(temporary);
        return {cached, false};
    } catch (const std::exception& error) {
        logger_.warning(std::string("Could not cache compiled model next to .mlpackage (") + error.what() +
                        "); using temp path.");
        // A read-only model folder ends up here: the bundle still loads from its temporary place,
        // but the next start has to compile again.
        return {temporary, true};
    }
}

std::optional<StreamingNemotronMultilingualAsrManager::LocatedBundle>
StreamingNemotronMultilingualAsrManager::locateOptionalModelBundle(const fs::path& folder, std::string_view compiled,
                                                                   std::string_view uncompiled) const {
    // Only the absence of both forms counts as "not there". If one exists, errors in locating or
    // compiling it are thrown as for a required model.
    if (!fs::exists(folder / compiled) && !fs::exists(folder / uncompiled)) return std::nullopt;
    return locateModelBundle(folder, compiled, uncompiled);
}

std::shared_ptr<platform::coreml::MLModel> StreamingNemotronMultilingualAsrManager::loadBundle(
    const LocatedBundle& bundle, const MLModelConfiguration& configuration) {
    if (!bundle.temporary) return platform::coreml::MLModel::load(bundle.path, configuration);
    // The loaded model keeps what it needs of its bundle: the temporary one goes at once.
    std::shared_ptr<platform::coreml::MLModel> model;
    try {
        model = platform::coreml::MLModel::load(bundle.path, configuration);
    } catch (...) {
        // The compile folder is removed on failure as well, since no one else holds its path after
        // this call.
        removeCompileFolder(bundle.path);
        throw;
    }
    removeCompileFolder(bundle.path);
    return model;
}

MLModelConfiguration StreamingNemotronMultilingualAsrManager::computeUnitOverride(
    std::string_view name, const MLModelConfiguration& base, const AppLogger& logger,
    const platform::foundation::Environment& environment) {
    const std::optional<std::string> value = environment.value(name);
    // An unset variable and an unknown value both keep the base configuration; only the unknown
    // value is logged.
    if (!value) return base;
    // Case does not matter: "cpu_and_ne" and "CPU_AND_NE" choose the same units.
    const std::string upper = platform::foundation::Text::uppercased(*value);
    std::optional<MLComputeUnits> units;
    if (upper == "CPU" || upper == "CPU_ONLY") units = MLComputeUnits::cpuOnly;
    else if (upper == "CPU_AND_NE") units = MLComputeUnits::cpuAndNeuralEngine;
    else if (upper == "CPU_AND_GPU") units = MLComputeUnits::cpuAndGPU;
    else if (upper == "ALL") units = MLComputeUnits::all;
    if (!units) {
        logger.warning("Unknown value for " + std::string(name) + ": " + upper + "; ignoring");
        return base;
    }
    // A fresh configuration: nothing of the base is carried over.
    MLModelConfiguration configuration;
    configuration.computeUnits = *units;
    logger.info(std::string(name) + "=" + upper + " \u2192 MLComputeUnits." + std::to_string(static_cast<int>(*units)));
    return configuration;
}

// Outputs that are handed back as inputs of the next prediction. They get no fixed backing array,
// because the next call would then write into the memory it is still reading from.
const std::set<std::string>& StreamingNemotronMultilingualAsrManager::loopbackOutputNames() {
    static const std::set<std::string> names{"h_out",         "c_out",         "cache_channel_out",
                                             "cache_time_out", "cache_len_out", "mel_cache_out"};
    return names;
}

std::optional<MLPredictionOptions> StreamingNemotronMultilingualAsrManager::makePredictionOptions(
    const std::shared_ptr<platform::coreml::MLModel>& model) {
    if (!model) return std::nullopt;
    MLPredictionOptions options;
    for (const auto& [name, description] : model->modelDescription().outputDescriptionsByName) {
        if (loopbackOutputNames().count(name) != 0 || !description.multiArrayConstraint) continue;
        const auto& shape = description.multiArrayConstraint->shape;
        // Flexible dimensions can be declared without a usable size. A shape such as {1, -1, 640}
        // cannot be allocated ahead, so that output is left to be allocated by each prediction.
        if (shape.empty() || std::any_of(shape.begin(), shape.end(), [](std::int64_t extent) { return extent < 1; }))
            continue;
        try {
            // The right side is evaluated before the left, so an array that cannot be made leaves
            // no empty entry under this name.
            options.outputBackings[name] = MLMultiArray::make(shape, description.multiArrayConstraint->dataType);
        } catch (const std::exception&) {
        }
    }
    // No options at all rather than empty ones, so callers can test for them or fall back with
    // value_or.
    if (options.outputBackings.empty()) return std::nullopt;
    return options;
}

void StreamingNemotronMultilingualAsrManager::warmupModels() {
    // The inputs below are built from these arrays, so resetStates must have filled them before.
    if (!encoder_ || !cacheChannel_ || !cacheTime_ || !cacheLen_ || !hState_ || !cState_) return;
    // tryPrediction catches only what the prediction throws. The input arrays are made before it
    // is entered, so a failed allocation has to be caught here.
    try {
        tryPrediction(*encoder_, {
            {"mel", MLFeatureValue(zeros({1, config_.melFeatures, config_.totalMelFrames}))},
            {"mel_length", MLFeatureValue(detail::int32Array({1}, static_cast<std::int32_t>(config_.totalMelFrames)))},
            {"cache_channel", MLFeatureValue(cacheChannel_)},
            {"cache_time", MLFeatureValue(cacheTime_)},
            {"cache_len", MLFeatureValue(cacheLen_)},
            {"prompt_id", MLFeatureValue(detail::int32Array({1}, currentPromptId_))},
        });
    } catch (const std::exception&) {
    }
    MLMultiArrayPtr token, length, frame;
    try {
        token = detail::int32Array({1, 1}, static_cast<std::int32_t>(config_.blankIdx));
        length = detail::int32Array({1}, 1);
        frame = zeros({1, config_.encoderDim, 1});
    } catch (const std::exception&) {
        return;
    }
    // Shared by the paths below: the separate decoder takes these four inputs, and the fused
    // models take the same four plus one encoder frame. The outputs are not written back, so
    // hState_ and cState_ still point to the start states afterwards.
    const std::map<std::string, MLFeatureValue> step{
        {"token", MLFeatureValue(token)}, {"token_length", MLFeatureValue(length)},
        {"h_in", MLFeatureValue(hState_)}, {"c_in", MLFeatureValue(cState_)}};
    std::map<std::string, MLFeatureValue> fused = step;
    fused.emplace("encoder", MLFeatureValue(frame));
    // 640 is the prediction network's width the batched joint is built for.
    const auto decoderStep = [] { return zeros({1, 640, 1}); };
    // Follows the order of preference used in loading; the separate pair is run only when neither
    // of these fused models is there.
    if (decoderJointArgmax_) {
        tryPrediction(*decoderJointArgmax_, fused);
    } else if (decoderJoint_) {
        tryPrediction(*decoderJoint_, fused);
    } else if (decoder_ && joint_) {
        tryPrediction(*decoder_, step);
        try {
            // The decoder input is a blank array and not the result of the call above, so the
            // joint is warmed up even if the decoder's prediction failed.
            tryPrediction(*joint_, {{"encoder", MLFeatureValue(frame)}, {"decoder", MLFeatureValue(decoderStep())}});
        } catch (const std::exception&) {
        }
    }
    if (jointNoEncProjBatched_) {
        try {
            tryPrediction(*jointNoEncProjBatched_,
                          {{"encoder_proj", MLFeatureValue(zeros({1, jointNoEncProjBatchedK_, 640}))},
                           {"decoder", MLFeatureValue(decoderStep())}},
                          jointNoEncProjBatchedPredictionOptions_.value_or(MLPredictionOptions{}));
        } catch (const std::exception&) {
        }
    }
    // Reached even if predictions failed, so this line tells that the warm-up ran to its end, not
    // that each model answered.
    logger_.info("Model warm-up complete");
}

}  // namespace aurivox
