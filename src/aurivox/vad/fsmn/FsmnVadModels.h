#pragma once

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string_view>

#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// The two models of the FSMN voice-activity detector from the hub repository fsmnVad, kept
// in the models folder's "fsmn-vad" folder: "FsmnVadPreprocessor" (waveform to features, on
// the CPU alone) and "FsmnVad" (features to per-frame class scores, CPU and Neural Engine).
// Immutable once loaded; logs under "FsmnVadModels".
struct FsmnVadModels {
    std::shared_ptr<platform::coreml::MLModel> preprocessor;
    std::shared_ptr<platform::coreml::MLModel> scorer;

    // download() without force, then load() on its folder.
    static FsmnVadModels downloadAndLoad(const DownloadProgress::Handler& progressHandler = {},
                                         std::stop_token stop = {});
    // The repository folder under the models root. Without `force`, a folder already holding
    // both compiled bundles is returned untouched; with it, the folder is deleted first (a
    // failure to delete is ignored) and fetched again. Throws the hub's errors.
    static std::filesystem::path download(bool force = false, const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {});
    // Both models from the folder. A model missing as a compiled bundle is compiled from its
    // package ("<name>.mlpackage"), nothing of the compiled copy kept; missing in both forms it
    // is ASRError::processingFailed "FSMN-VAD model not found: <name>". Core ML errors pass on.
    static FsmnVadModels load(const std::filesystem::path& folder);
    // Both compiled bundles are in the folder.
    static bool modelsExist(const std::filesystem::path& folder);

private:
    static std::shared_ptr<platform::coreml::MLModel> loadModel(
        std::string_view name, const std::filesystem::path& folder,
        const platform::coreml::MLModelConfiguration& configuration);
};

}  // namespace aurivox
