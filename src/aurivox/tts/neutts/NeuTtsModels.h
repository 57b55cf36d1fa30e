#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/neutts/tokenizer/NeuTtsBpeTokenizer.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// The loaded NeuTTS-Vel engine: the prefill and stateful decode language models, the NeuCodec
// decoder, the text tokenizer and the repository folder holding them and the voice references.
// Immutable once loaded and shared read-only by every synthesis.
struct NeuTtsModels {
    std::shared_ptr<platform::coreml::MLModel> prefill;
    std::shared_ptr<platform::coreml::MLModel> decode;
    std::shared_ptr<platform::coreml::MLModel> codec;
    std::shared_ptr<const NeuTtsBpeTokenizer> tokenizer;
    std::filesystem::path repoDir;

    // Finds the engine's files in <root>/neutts-vel (root: `directory`, else Models/ below the
    // synthesis cache root, created when missing). When any of the three bundles, tokenizer.json
    // or a voice's samples/<voice>.json is missing, downloads the repository and then fetches each
    // voice reference still missing, one plain GET each, in voice order. Then loads the models
    // (prefill: all compute units, decode: CPU and GPU, codec: CPU and Neural Engine) and the
    // tokenizer. Presence is judged by existence alone. Runs on the caller's thread. Throws the
    // file system's, the hub's (DownloadError, networkDisabled before any request while the
    // offline switch is on, for the voice references too), AssetDownloader::Error for a refused
    // voice reference, ModelRegistry::Error for a bad address, the model layer's and the
    // tokenizer's errors, all unchanged. `stop` cancels the downloads (the repository's and the
    // voice references'; platform::foundation::CancellationError).
    static NeuTtsModels load(const std::optional<std::filesystem::path>& directory = std::nullopt,
                             const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    static const AppLogger& logger();

private:
    static void ensureSpeakerReferences(const std::filesystem::path& repoDir, const std::stop_token& stop);
};

}  // namespace aurivox
