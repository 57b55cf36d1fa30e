/*
 * Runs predictions and turns a model package into a loaded model through a compiled copy on disk
 * that lasts only for the call.
 */
#include "aurivox/shared/MLModelExtensions.h"

#include <exception>
#include <system_error>

namespace aurivox {

std::shared_ptr<platform::coreml::MLFeatureProvider> compatPrediction(const platform::coreml::MLModel& model,
                                                                      const platform::coreml::MLFeatureProvider& input,
                                                                      const platform::coreml::MLPredictionOptions& options) {
    return model.prediction(input, options);
}

std::shared_ptr<platform::coreml::MLModel> loadCompiledPackage(
    const std::filesystem::path& package, const platform::coreml::MLModelConfiguration& configuration) {
    const std::filesystem::path compiled = platform::coreml::MLModel::compileModel(package);
    std::shared_ptr<platform::coreml::MLModel> model;
    // The load error is held back so that the cleanup runs on both outcomes before it is rethrown.
    std::exception_ptr failure;
    try {
        model = platform::coreml::MLModel::load(compiled, configuration);
    } catch (...) {
        failure = std::current_exception();
    }
    // The error_code overload keeps a failed removal from replacing the loaded model or the load
    // error.
    std::error_code ignored;
    std::filesystem::remove_all(compiled.parent_path(), ignored);
    if (failure) std::rethrow_exception(failure);
    return model;
}

}  // namespace aurivox
