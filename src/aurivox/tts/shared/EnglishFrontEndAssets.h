#pragma once

#include <filesystem>
#include <stop_token>
#include <string_view>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"

namespace aurivox {

// The English front end's files that the Kokoro, StyleTTS 2 and Plivet engines share, all in
// <models root>/"kokoro": the neural G2P model's two bundles and its vocabulary (the kokoro
// repository's "g2p-only" variant) and the lexicon caches, single files of the repository's
// root. Only the fetching is shared here; each engine keeps its own log lines and its own way of
// reporting a failure. Stateless; calls run on the caller's thread.
class EnglishFrontEndAssets {
public:
    // <models root>/"kokoro", created with its parents (the file system's error passes on).
    static std::filesystem::path folder(const std::filesystem::path& modelsRoot);

    // Whether the three G2P files exist in <models root>/"kokoro" (presence only).
    static bool hasG2PAssets(const std::filesystem::path& modelsRoot);

    // The hub's download of the kokoro repository's "g2p-only" files into <models root>/"kokoro".
    // The hub's errors (its offline refusal among them) pass through.
    static void downloadG2PAssets(const std::filesystem::path& modelsRoot,
                                  const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // The repository root's file `fileName` (revision "main") at `kokoroFolder`/`fileName`:
    // returned at once when something exists there, else fetched and written atomically, the
    // fetch logged to `logger`. ModelRegistry::Error, AssetDownloader::Error, transport and
    // write errors pass through. The hub's offline switch is not consulted.
    static std::filesystem::path ensureRootFile(std::string_view fileName, const std::filesystem::path& kokoroFolder,
                                                const AppLogger& logger, std::stop_token stop = {});
};

}  // namespace aurivox
