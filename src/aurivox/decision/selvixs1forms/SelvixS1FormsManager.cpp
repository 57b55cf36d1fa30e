/*
 * Loads the option-choosing model, from the model hub or a local file, and scores options against
 * a context. Both load paths end in the constructor, which validates the model's inputs and
 * outputs, so score() can rely on their names, types and shapes. A score call encodes the texts,
 * runs one prediction, copies the outputs out and passes them through SelvixS1FormsOutput before
 * filling the result. One mutex covers the whole call, so calls on the same manager run one after
 * another.
 */
#include "aurivox/decision/selvixs1forms/SelvixS1FormsManager.h"

#include <cstring>
#include <exception>
#include <map>
#include <set>

#include "aurivox/ModelNames.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsError.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsInput.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsOutput.h"
#include "aurivox/decision/selvixs1forms/SelvixS1FormsPackage.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/CancellationError.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLFeatureDescription;
using platform::coreml::MLModel;
using platform::coreml::MLModelConfiguration;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

// These shapes serve both as the check on a loaded model and as the layout of the arrays built for
// it, so the two cannot drift apart. The leading 1 is the batch dimension.
const std::vector<std::int64_t> contextShape{1, SelvixS1FormsManager::contextByteLimit};
const std::vector<std::int64_t> optionShape{1, SelvixS1FormsManager::maximumOptions,
                                            SelvixS1FormsManager::optionByteLimit};
const std::vector<std::int64_t> maskShape{1, SelvixS1FormsManager::maximumOptions};
const std::vector<std::int64_t> outputShape{1, SelvixS1FormsManager::maximumOptions};

// False also when the feature is absent or is not a multi-array, so callers need no separate test
// for a missing feature. The shape must match exactly, in rank and in each dimension.
bool declares(const std::map<std::string, MLFeatureDescription>& features, const std::string& name,
              MLMultiArrayDataType type, const std::vector<std::int64_t>& shape) {
    const auto it = features.find(name);
    if (it == features.end() || !it->second.multiArrayConstraint) return false;
    return it->second.multiArrayConstraint->dataType == type && it->second.multiArrayConstraint->shape == shape;
}

std::shared_ptr<MLModel> loadLocal(const fs::path& path, platform::coreml::MLComputeUnits computeUnits) {
    MLModelConfiguration configuration;
    configuration.computeUnits = computeUnits;
    // Anything but a package is handed to the loader as it is; the public load() has by then
    // narrowed that to .mlmodelc.
    if (path.extension() != ".mlpackage") return MLModel::load(path, configuration);
    // A package is compiled from a link-free copy, which is removed again whatever happens;
    // the compiled bundle is loaded and removed as well.
    const auto package = SelvixS1FormsPackage::prepare(path);
    std::shared_ptr<MLModel> model;
    try {
        // Cleanup has to wait until loading has finished, because the compiler reads from the
        // prepared copy. It is called on both the failing and the successful path.
        model = loadCompiledPackage(package.url, configuration);
    } catch (...) {
        package.cleanup();
        throw;
    }
    package.cleanup();
    return model;
}

}  // namespace

// Takes a non-null model. Validation reads model_ because the parameter has been moved from; when
// it throws, no manager comes into being.
SelvixS1FormsManager::SelvixS1FormsManager(std::shared_ptr<MLModel> model) : model_(std::move(model)) {
    validateModel(model_->modelDescription());
}

fs::path SelvixS1FormsManager::defaultCacheDirectory() { return MLModelConfigurationUtils::modelsDirectoryOrTemporary(); }

void SelvixS1FormsManager::validateModel(const platform::coreml::MLModelDescription& description) {
    // The single table of inputs drives both the name check and the shape check below, so a new
    // input is added here once.
    const std::map<std::string, std::vector<std::int64_t>> inputs{
        {"context_ids", contextShape}, {"option_ids", optionShape}, {"option_mask", maskShape}};
    std::set<std::string> names;
    for (const auto& [name, feature] : description.inputDescriptionsByName) names.insert(name);
    std::set<std::string> expected;
    for (const auto& [name, shape] : inputs) expected.insert(name);
    // Input names must match as a whole set: an extra input would get no value from score(), and a
    // missing one would leave part of the encoding unused. Outputs are looser, as further ones
    // beside the two read here are accepted.
    if (names != expected) throw SelvixS1FormsError::invalidModel("Unexpected input names");
    for (const auto& [name, shape] : inputs) {
        // Integer inputs must be int32 because makeArray() copies raw 32-bit tokens.
        if (!declares(description.inputDescriptionsByName, name, MLMultiArrayDataType::int32, shape))
            throw SelvixS1FormsError::invalidModel("Unexpected shape or type for " + name);
    }
    for (const std::string name : {"logits", "probabilities"}) {
        if (!declares(description.outputDescriptionsByName, name, MLMultiArrayDataType::float32, outputShape))
            throw SelvixS1FormsError::invalidModel("Unexpected shape or type for " + name);
    }
}

std::unique_ptr<SelvixS1FormsManager> SelvixS1FormsManager::load(const std::optional<fs::path>& cacheDirectory,
                                                                 platform::coreml::MLComputeUnits computeUnits,
                                                                 const DownloadProgress::Handler& progressHandler,
                                                                 std::stop_token stop) {
    // The argument of value_or() is evaluated either way, so the default directory is looked up
    // even when a cache directory is given.
    const fs::path directory = cacheDirectory.value_or(defaultCacheDirectory());
    const std::string file(ModelNames::SelvixS1Forms::modelFile);
    const auto models = ModelHub::loadModels(Repo::selvixS1Forms, {file}, directory, computeUnits, std::nullopt,
                                             DownloadConfig::defaultConfig(), progressHandler, std::move(stop));
    const auto found = models.find(file);
    // Covers both an absent entry and a null model, either of which would otherwise reach the
    // constructor and be dereferenced there.
    if (found == models.end() || !found->second)
        throw SelvixS1FormsError::invalidModel("Downloaded model is missing " + file);
    return std::make_unique<SelvixS1FormsManager>(found->second);
}

std::unique_ptr<SelvixS1FormsManager> SelvixS1FormsManager::load(const platform::foundation::Url& url,
                                                                 platform::coreml::MLComputeUnits computeUnits) {
    // The URL's scheme and extension are checked before the disk is touched, so a wrong kind of
    // URL gives invalidModel rather than a loader's error.
    if (!url.isFileURL()) throw SelvixS1FormsError::invalidModel("A local file URL is required");
    const std::string extension = url.pathExtension();
    if (extension != "mlpackage" && extension != "mlmodelc")
        throw SelvixS1FormsError::invalidModel("Expected a .mlpackage or .mlmodelc URL");
    return std::make_unique<SelvixS1FormsManager>(loadLocal(url.path(), computeUnits));
}

SelvixS1FormsResult SelvixS1FormsManager::score(const std::string& context, const std::vector<std::string>& options,
                                                std::stop_token stop) {
    // Taken before the stop check, so a call cancelled while waiting for its turn ends here
    // without encoding or predicting. A stop requested after this check does not interrupt the
    // prediction.
    std::lock_guard lock(mutex_);
    if (stop.stop_requested()) throw platform::foundation::CancellationError();
    // Throws for an empty context, a bad option count or an empty option before the model is run.
    // Past this line there are 2 to 32 options, which makes the cast of their count below
    // lossless.
    const SelvixS1FormsInput input(context, options);
    std::vector<float> logits;
    std::vector<float> probabilities;
    {
        using platform::coreml::MLFeatureValue;
        const platform::coreml::MLDictionaryFeatureProvider features({
            {"context_ids", MLFeatureValue(makeArray(input.contextIds, contextShape))},
            {"option_ids", MLFeatureValue(makeArray(input.optionIds, optionShape))},
            {"option_mask", MLFeatureValue(makeArray(input.optionMask, maskShape))},
        });
        const auto output = model_->prediction(features);
        logits = readOutput("logits", *output);
        probabilities = readOutput("probabilities", *output);
    }
    // The model fills all 32 slots whatever the number of options, so the real count goes along to
    // tell which slots belong to an option.
    const SelvixS1FormsOutput checked(logits, probabilities, static_cast<int>(options.size()));
    SelvixS1FormsResult result;
    result.selectedIndex = checked.selectedIndex;
    // Copied from the caller's list, so the full option comes back even when the model saw only
    // its first 96 bytes. The index must lie within that list.
    result.selectedOption = options[static_cast<std::size_t>(checked.selectedIndex)];
    result.probabilities = checked.probabilities;
    result.rawProbabilities = checked.rawProbabilities;
    result.logits = checked.logits;
    result.contextWasTruncated = input.contextWasTruncated;
    result.truncatedOptionIndices = input.truncatedOptionIndices;
    return result;
}

// The element count of `shape` must equal the size of `values`, since the copy checks neither. For
// the options that is 1 * 32 * 96 = 3072 tokens, or 12288 bytes.
platform::coreml::MLMultiArrayPtr SelvixS1FormsManager::makeArray(const std::vector<std::int32_t>& values,
                                                                  const std::vector<std::int64_t>& shape) {
    auto array = MLMultiArray::make(shape, MLMultiArrayDataType::int32);
    std::memcpy(array->dataPointer(), values.data(), values.size() * sizeof(std::int32_t));
    return array;
}

// Returns all 32 values, including those of absent options. A missing output, one that is not an
// array and one of the wrong type or shape give the same invalidOutput error.
std::vector<float> SelvixS1FormsManager::readOutput(const std::string& name,
                                                    const platform::coreml::MLFeatureProvider& from) {
    const auto value = from.featureValue(name);
    const auto array = value ? value->multiArrayValue() : nullptr;
    // The prediction's actual array is checked again here, as validateModel() saw only the model's
    // declaration. The exact shape also keeps the 32 reads below within the array.
    if (!array || array->dataType() != MLMultiArrayDataType::float32 || array->shape() != outputShape)
        throw SelvixS1FormsError::invalidOutput(name + " must be float32 [1, 32]");
    std::vector<float> values(outputShape[1]);
    for (std::int64_t i = 0; i < outputShape[1]; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(array->value(i));
    return values;
}

}  // namespace aurivox
