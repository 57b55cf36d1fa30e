#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>

#include "aurivox/asr/paraformer/ParaformerPrecision.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The loaded model set of the Paraformer recognizer: preprocessor, encoder, CIF weights,
// decoder and the vocabulary (token id to piece). Immutable once loaded; the models may be
// shared between threads.
struct ParaformerModels {
    std::shared_ptr<platform::coreml::MLModel> preprocessor;
    std::shared_ptr<platform::coreml::MLModel> encoder;
    std::shared_ptr<platform::coreml::MLModel> cifAlphas;
    std::shared_ptr<platform::coreml::MLModel> decoder;
    std::map<std::int64_t, std::string> vocabulary;

    // Loads the set from the repository's cache folder ("paraformer-large-zh" under the
    // models folder) through ModelHub::loadWithRecovery: the precision's five files are
    // downloaded when missing or incomplete, and a cache that fails to load is deleted and
    // fetched once more. Runs on the caller's thread; `progressHandler` may be called from
    // any thread.
    static ParaformerModels downloadAndLoad(ParaformerPrecision precision,
                                            const DownloadProgress::Handler& progressHandler = {},
                                            std::stop_token stop = {});

    // Loads the preprocessor (CPU only), the precision's encoder, the CIF weights and the
    // precision's decoder (CPU and Neural Engine) and the vocabulary from `directory`, and
    // logs "Loaded Paraformer (encoder/decoder: <precision>, vocab: <count>)". A model is
    // read from "<stem>.mlmodelc", else compiled from "<stem>.mlpackage"; neither is
    // ASRError::processingFailed "Paraformer model not found: <stem>". The first model or
    // vocabulary error is thrown unchanged.
    static ParaformerModels load(const std::filesystem::path& directory, ParaformerPrecision precision);

    // The repository's cache folder, fetched first when needed: with `force` the folder is
    // removed (a failure to remove is ignored) and the repository downloaded again; without,
    // a folder where modelsExist holds is returned at once ("Paraformer models already
    // present at: <path>"). Hub errors pass on unchanged. Runs on the caller's thread.
    static std::filesystem::path download(ParaformerPrecision precision, bool force,
                                          const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {});

    // Whether none of the precision's five files is missing or incomplete in `directory`
    // (a compiled bundle holding a ".partial" file counts as incomplete). Never fails.
    static bool modelsExist(const std::filesystem::path& directory, ParaformerPrecision precision);

private:
    static std::set<std::string> requiredFiles(ParaformerPrecision precision);
};

}  // namespace aurivox
