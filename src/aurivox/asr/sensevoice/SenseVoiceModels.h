#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stop_token>
#include <string>

#include "aurivox/asr/sensevoice/SenseVoiceEncoderPrecision.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The loaded model set of the SenseVoice recognizer: preprocessor, encoder and the
// vocabulary (token id to piece). Immutable once loaded; the models may be shared between
// threads.
struct SenseVoiceModels {
    std::shared_ptr<platform::coreml::MLModel> preprocessor;
    std::shared_ptr<platform::coreml::MLModel> encoder;
    std::map<std::int64_t, std::string> vocabulary;

    // Loads the set from the repository's cache folder ("sensevoice-small" under the models
    // folder) through ModelHub::loadWithRecovery with the precision as variant: its three
    // files are downloaded when missing or incomplete, and a cache that fails to load is
    // deleted and fetched once more. Runs on the caller's thread; `progressHandler` may be
    // called from any thread.
    static SenseVoiceModels downloadAndLoad(SenseVoiceEncoderPrecision precision,
                                            const DownloadProgress::Handler& progressHandler = {},
                                            std::stop_token stop = {});

    // Loads "SenseVoicePreprocessor" (CPU only) and the precision's encoder (all units for
    // fp32, else CPU and Neural Engine) and the vocabulary from `directory`, and logs
    // "Loaded SenseVoice (encoder: <precision>, vocab: <count>)". A model is read from
    // "<stem>.mlmodelc", else compiled from "<stem>.mlpackage"; neither is
    // ASRError::processingFailed "SenseVoice model not found: <stem>". The first error is
    // thrown unchanged.
    static SenseVoiceModels load(const std::filesystem::path& directory, SenseVoiceEncoderPrecision precision);

    // The repository's cache folder, fetched first when needed (with the precision as
    // variant): with `force` the folder is removed (a failure to remove is ignored) and the
    // repository downloaded again; without, a folder where modelsExist holds is returned at
    // once ("SenseVoice models already present at: <path>"). Hub errors pass on unchanged.
    // Runs on the caller's thread.
    static std::filesystem::path download(SenseVoiceEncoderPrecision precision, bool force,
                                          const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {});

    // Whether the preprocessor and the precision's encoder exist as complete compiled bundles
    // and "vocab.json" exists in `directory` (a package alone does not count). Never fails.
    static bool modelsExist(const std::filesystem::path& directory, SenseVoiceEncoderPrecision precision);

private:
    static std::set<std::string> requiredFiles(SenseVoiceEncoderPrecision precision);
};

}  // namespace aurivox
