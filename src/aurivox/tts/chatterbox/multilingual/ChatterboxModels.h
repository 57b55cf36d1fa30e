#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxTokenizer.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The loaded multilingual Chatterbox engine: its four Core ML models, the text tokenizer, the
// embedding tables and the default voice, and the folder they came from. Immutable once loaded
// and shared read-only by every synthesis.
struct ChatterboxModels {
    std::shared_ptr<platform::coreml::MLModel> prefill;
    std::shared_ptr<platform::coreml::MLModel> decode;
    std::shared_ptr<platform::coreml::MLModel> flow;
    std::shared_ptr<platform::coreml::MLModel> vocoder;
    std::shared_ptr<const ChatterboxTokenizer> tokenizer;
    ChatterboxTables tables;
    ChatterboxTables::Voice voice;
    std::filesystem::path repoDir;

    // Finds the engine's files in <root>/chatterbox-multilingual (root: `directory`, used as
    // given, else Models/ below the synthesis cache root, created when missing). When any model
    // or auxiliary file is missing there, downloads the repository and fetches each auxiliary
    // file still missing, one request each (refused while the hub's offline switch is on); then
    // loads the four models (CPU and GPU) and reads and checks the tokenizer, tables and voice.
    // Auxiliary files that turn out unusable are deleted, fetched again and read once more,
    // unless the offline switch is on or the failure was a cancellation. Presence is judged by
    // existence alone. Runs on the caller's thread; `stop` cancels a request that is running.
    // Throws the hub's, the model layer's and the file system's errors unchanged,
    // AssetDownloader::Error for a refused fetch, and the tokenizer's and tables' errors.
    static ChatterboxModels load(const std::optional<std::filesystem::path>& directory,
                                 const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    static const AppLogger& logger();

private:
    struct Aux {
        std::shared_ptr<const ChatterboxTokenizer> tokenizer;
        ChatterboxTables tables;
        ChatterboxTables::Voice voice;
    };
    static Aux loadAux(const std::filesystem::path& repoDir);
};

}  // namespace aurivox
