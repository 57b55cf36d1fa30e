#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/decision/selvixs1forms/SelvixS1FormsResult.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLFeatureProvider.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/Url.h"

namespace aurivox {

// The option chooser: one model that reads a short context and 2 to 32 candidate texts as
// UTF-8 bytes and scores which candidate fits the context best. Its interface is fixed:
// Int32 inputs "context_ids" [1, 224], "option_ids" [1, 32, 96] and "option_mask" [1, 32];
// Float32 outputs "logits" and "probabilities", both [1, 32].
//
// A manager exists only over a model whose description matches that interface. Its calls
// run one at a time (callers from other threads wait) and are independent of each other.
class SelvixS1FormsManager {
public:
    static constexpr int contextByteLimit = 224;
    static constexpr int optionByteLimit = 96;
    static constexpr int maximumOptions = 32;

    // Checks the model's description: SelvixS1FormsError::invalidModel "Unexpected input
    // names" unless the inputs are exactly the three above, then "Unexpected shape or type for
    // <name>" for the first input, then the first of "logits" and "probabilities", whose type
    // or shape differs (further outputs are allowed).
    explicit SelvixS1FormsManager(std::shared_ptr<platform::coreml::MLModel> model);

    // The cached model "selvix_s1_forms_fp16_options32.mlmodelc" of the repository folder
    // "selvix-s1-forms" below `cacheDirectory` (default: the models folder), fetched when
    // needed and loaded through the model hub with its one purge-and-retry. Hub and Core ML
    // errors pass on; a result without the model is invalidModel "Downloaded model is missing
    // <file>".
    static std::unique_ptr<SelvixS1FormsManager> load(const std::optional<std::filesystem::path>& cacheDirectory,
                                                      platform::coreml::MLComputeUnits computeUnits,
                                                      const DownloadProgress::Handler& progressHandler = {},
                                                      std::stop_token stop = {});

    // A local ".mlpackage" (prepared by SelvixS1FormsPackage, compiled, the copy removed) or
    // ".mlmodelc". invalidModel "A local file URL is required" for any other scheme, "Expected
    // a .mlpackage or .mlmodelc URL" for any other extension (the case counts).
    static std::unique_ptr<SelvixS1FormsManager> load(const platform::foundation::Url& url,
                                                      platform::coreml::MLComputeUnits computeUnits);

    // Scores the options against the context. CancellationError when `stop` is already
    // requested; the input errors of SelvixS1FormsInput and the output checks of
    // SelvixS1FormsOutput (after "<name> must be float32 [1, 32]" for an output of another
    // type or shape, "logits" first); Core ML errors pass on. The probabilities are the
    // softmax of the logits; the model's own are passed on as rawProbabilities.
    SelvixS1FormsResult score(const std::string& context, const std::vector<std::string>& options,
                              std::stop_token stop = {});

    const platform::coreml::MLModel& model() const { return *model_; }

private:
    static std::filesystem::path defaultCacheDirectory();
    static void validateModel(const platform::coreml::MLModelDescription& description);
    static platform::coreml::MLMultiArrayPtr makeArray(const std::vector<std::int32_t>& values,
                                                       const std::vector<std::int64_t>& shape);
    static std::vector<float> readOutput(const std::string& name, const platform::coreml::MLFeatureProvider& from);

    std::shared_ptr<platform::coreml::MLModel> model_;
    std::mutex mutex_;
};

}  // namespace aurivox
