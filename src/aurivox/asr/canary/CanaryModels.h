#pragma once

#include <filesystem>
#include <memory>
#include <stop_token>

#include "aurivox/asr/canary/CanaryPrecision.h"
#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// The loaded model set of the Canary recognizer: preprocessor, encoder, decoder, projection
// and the vocabulary. Immutable once loaded; copies share the models, which may serve several
// threads at once.
//
// The set lives in the folder "canary-1b-v2" below the models root; the static operations
// find, fetch and load it, keep nothing between calls and run on the caller's thread
// (`stop` cancels the hub request in progress). Their lines go to the "CanaryModels" logger
// at info level.
struct CanaryModels {
    using ModelPtr = std::shared_ptr<platform::coreml::MLModel>;

    ModelPtr preprocessor;
    ModelPtr encoder;
    ModelPtr decoder;
    ModelPtr projection;
    std::shared_ptr<const Tokenizer> tokenizer;

    // download without force, then load from the folder it returned.
    static CanaryModels downloadAndLoad(CanaryPrecision precision, const DownloadProgress::Handler& progressHandler = {},
                                        std::stop_token stop = {});

    // The models root + "canary-1b-v2". With `force` that folder is removed first (a failure
    // to remove is ignored) and the repository fetched. Without it, a folder holding every
    // name of ModelNames::Canary::requiredModels(precision) is returned at once, with no
    // request ("Canary models already present at: <path>"); else the hub downloads the
    // precision's files into it. Errors of the hub (also while it is offline) pass on
    // unchanged.
    static std::filesystem::path download(CanaryPrecision precision, bool force,
                                          const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {});

    // Loads "Preprocessor" (CPU only), the precision's encoder and decoder (CPU only for
    // int8, else CPU and Neural Engine), "Projection" (CPU and Neural Engine), then the
    // vocabulary "vocab.json", and logs "Loaded Canary (encoder/decoder: <precision>)". A
    // model is read from "<stem>.mlmodelc", else compiled from "<stem>.mlpackage"; in neither
    // form it is ASRError::processingFailed "Canary model not found: <stem>". The first
    // model or vocabulary error is thrown unchanged.
    static CanaryModels load(const std::filesystem::path& directory, CanaryPrecision precision);

    // Every name of ModelNames::Canary::requiredModels(precision) exists in the folder.
    static bool modelsExist(const std::filesystem::path& directory, CanaryPrecision precision);

    // Application Support/Aurivox/Models, or, when no home folder can be found at all, the
    // temporary folder's Aurivox/Models. Creates nothing.
    static std::filesystem::path modelsRootDirectory(
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
};

}  // namespace aurivox
