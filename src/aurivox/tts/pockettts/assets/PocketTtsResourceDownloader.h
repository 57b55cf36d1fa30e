#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/PocketTtsModelPlacement.h"
#include "aurivox/tts/pockettts/PocketTtsPrecision.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"

namespace aurivox {

// Makes sure every file PocketTTS reads lies in the model cache (Models/pocket-tts below the
// synthesis cache root or the caller's folder), fetching what is missing from the hub's
// "Orvella/pocket-tts-coreml". Stateless; single files are written atomically.
class PocketTtsResourceDownloader {
public:
    static const AppLogger& logger();

    // The language folder, with the pack of the placement and precision in it.
    static std::filesystem::path ensureModels(PocketTtsLanguage language,
                                              const std::optional<std::filesystem::path>& directory,
                                              PocketTtsPrecision precision, PocketTtsModelPlacement placement,
                                              const DownloadProgress::Handler& progressHandler = {});

    // The named voice of the language folder, fetched when its file is missing.
    static PocketTtsVoiceData ensureVoice(std::string_view name, PocketTtsLanguage language,
                                          const std::filesystem::path& languageRoot);

    // The shared encoder folder "mimi_encoderv2.mlmodelc" at the repository root.
    static std::filesystem::path ensureMimiEncoder(const std::optional<std::filesystem::path>& directory);

    // The pack's own encoder "mimi_encoderv3.mlmodelc", or none (after a warning) when it cannot
    // be had; only a cancellation is thrown.
    static std::optional<std::filesystem::path> ensurePackMimiEncoder(
        PocketTtsLanguage language, const std::optional<std::filesystem::path>& directory);

    // Whether a hub path is left out of a language download for the required names.
    static bool shouldSkipAsset(std::string_view path, const std::vector<std::string>& required);
};

}  // namespace aurivox
