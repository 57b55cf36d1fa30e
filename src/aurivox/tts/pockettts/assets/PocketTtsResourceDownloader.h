#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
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
//
// Every call runs on the caller's thread; calls may overlap. Presence is judged by existence
// alone (an empty folder under a required name counts), so a cached pack costs one check per
// name and no request. While the hub's offline switch is on nothing reaches the network:
// repository downloads and single-file fetches alike throw DownloadError::networkDisabled.
// `stop` cancels the request that is running (platform::foundation::CancellationError).
// Addresses quoted in log lines show no user name or password.
class PocketTtsResourceDownloader {
public:
    static const AppLogger& logger();

    // The language folder, with the pack of the placement and precision in it. A cached pack
    // has its missing side files backfilled, each failure only logged; a pack that is not
    // cached is downloaded (the hub's errors are thrown). Either way the GPU step model of
    // the other precision is removed. The aneState placement without a state model after the
    // download fails with PocketTTSError::modelNotFound.
    static std::filesystem::path ensureModels(PocketTtsLanguage language,
                                              const std::optional<std::filesystem::path>& directory,
                                              PocketTtsPrecision precision, PocketTtsModelPlacement placement,
                                              const DownloadProgress::Handler& progressHandler = {},
                                              std::stop_token stop = {});

    // The named voice of the language folder, fetched when its file is missing. Only the
    // name's letters, numbers and "_" are kept; none left is PocketTTSError::processingFailed
    // "Invalid voice name: <name>". A refused fetch is AssetDownloader::Error and writes nothing.
    static PocketTtsVoiceData ensureVoice(std::string_view name, PocketTtsLanguage language,
                                          const std::filesystem::path& languageRoot, std::stop_token stop = {});

    // The shared encoder folder "mimi_encoderv2.mlmodelc" at the repository root.
    static std::filesystem::path ensureMimiEncoder(const std::optional<std::filesystem::path>& directory,
                                                   std::stop_token stop = {});

    // The pack's own encoder "mimi_encoderv3.mlmodelc", or none (after a warning) when it cannot
    // be had; only a cancellation is thrown. An incomplete bundle is cleared and fetched once more.
    static std::optional<std::filesystem::path> ensurePackMimiEncoder(
        PocketTtsLanguage language, const std::optional<std::filesystem::path>& directory, std::stop_token stop = {});

    // Whether a hub path is left out of a language download for the required names: Finder
    // litter, reference recordings, source model packages, a "constants" folder, and every
    // compiled bundle that is not required.
    static bool shouldSkipAsset(std::string_view path, const std::vector<std::string>& required);

private:
    static void removeUnusedFlowlmVariant(const std::filesystem::path& languageRoot, PocketTtsPrecision keeping);
    static void ensureBosBeforeVoice(PocketTtsLanguage language, const std::filesystem::path& languageRoot,
                                     std::stop_token stop);
    static void ensureSpeakerProjWeight(PocketTtsLanguage language, const std::filesystem::path& languageRoot,
                                        std::stop_token stop);
    static void ensureEncoderRecoverPinv(const std::filesystem::path& repoDir, std::stop_token stop);
    static void tryEnsureEncoderRecoverPinv(const std::filesystem::path& repoDir, std::stop_token stop);
};

}  // namespace aurivox
