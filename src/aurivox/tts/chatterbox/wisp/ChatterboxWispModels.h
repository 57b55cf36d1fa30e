#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispOutputCapacity.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispTokenizer.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The loaded Chatterbox Wisp engine: its four Core ML models for one output capacity, the
// tokenizer, the embedding tables and the default voice. Immutable once loaded and shared
// read-only by every synthesis.
struct ChatterboxWispModels {
    std::shared_ptr<platform::coreml::MLModel> prefill;
    std::shared_ptr<platform::coreml::MLModel> decode;
    std::shared_ptr<platform::coreml::MLModel> flow;
    std::shared_ptr<platform::coreml::MLModel> vocoder;
    ChatterboxWispOutputCapacity capacity = ChatterboxWispOutputCapacity::standard;
    std::shared_ptr<const ChatterboxWispTokenizer> tokenizer;
    ChatterboxTables::Wisp tables;
    ChatterboxTables::Voice voice;
    std::filesystem::path repoDir;

    // Finds the engine's files in <root>/chatterbox-wisp (root: `directory`, else
    // Models/ below the synthesis cache root, created when missing). When any model or side
    // file is missing there, downloads the repository ("extended" variant for that capacity)
    // and fetches each side file still missing; then loads the four models (CPU and GPU) and
    // reads and checks the side files. Side files that turn out unusable are deleted, fetched
    // again and read once more, unless the hub's offline switch is on or the failure was a
    // cancellation. Presence is judged by existence alone. Runs on the caller's thread; `stop`
    // cancels a request that is running. Throws the hub's, the model layer's and the file
    // system's errors unchanged, and ChatterboxError::malformedAsset for bad side files.
    static ChatterboxWispModels load(const std::optional<std::filesystem::path>& directory,
                                     ChatterboxWispOutputCapacity capacity,
                                     const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    static const AppLogger& logger();

private:
    struct Aux {
        std::shared_ptr<const ChatterboxWispTokenizer> tokenizer;
        ChatterboxTables::Wisp tables;
        ChatterboxTables::Voice voice;
    };
    static Aux loadAux(const std::filesystem::path& repoDir);
};

}  // namespace aurivox
