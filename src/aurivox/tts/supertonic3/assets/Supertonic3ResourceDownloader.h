#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3Voice.h"
#include "aurivox/tts/supertonic3/assets/Supertonic3VoiceStyle.h"

namespace aurivox {

// Makes sure the Supertonic-3 repository files ("Orvella/supertonic-3-coreml") lie in the cache
// folder "supertonic-3" under the cache root (the caller's folder, else the synthesis cache root
// + "Models"), and fetches the voice styles one voice at a time. Stateless: a file that exists
// counts as cached and is never refreshed.
//
// Every call runs on the caller's thread; calls may overlap (the hub deals with two fetches of
// one file). Download failures, the hub's offline refusal included, become
// Supertonic3Error::downloadFailed; `stop` cancels a running download (the cancellation is
// passed on as it is, RetryPolicy::isCancellation). A cache root that cannot be
// made is the file system's error.
class Supertonic3ResourceDownloader {
public:
    static const AppLogger& logger();

    // The repository folder, once every required file of the variant ("dyn-<q>", "ane-<q>" or
    // none, ModelNames::Supertonic3::requiredFiles) exists there; the repository download runs
    // when one is missing.
    static std::filesystem::path ensureModels(const std::optional<std::filesystem::path>& directory,
                                              const std::optional<std::string>& veVariant,
                                              const DownloadProgress::Handler& progressHandler = {},
                                              std::stop_token stop = {});

    // The voice's style file, "<repository folder>/voice_styles/<raw value>.json"; when missing
    // only that file is fetched from the repository's "voice_styles" folder.
    static std::filesystem::path downloadVoiceStyle(Supertonic3Voice voice,
                                                    const std::optional<std::filesystem::path>& directory,
                                                    const DownloadProgress::Handler& progressHandler = {},
                                                    std::stop_token stop = {});

    // downloadVoiceStyle, then Supertonic3VoiceStyle::load of the file.
    static Supertonic3VoiceStyle loadVoiceStyle(Supertonic3Voice voice,
                                                const std::optional<std::filesystem::path>& directory,
                                                const DownloadProgress::Handler& progressHandler = {},
                                                std::stop_token stop = {});

private:
    // The synthesis cache root + "Models", made with its parents when missing.
    static std::filesystem::path defaultCacheRoot();
    static std::filesystem::path cacheRoot(const std::optional<std::filesystem::path>& directory);
};

}  // namespace aurivox
