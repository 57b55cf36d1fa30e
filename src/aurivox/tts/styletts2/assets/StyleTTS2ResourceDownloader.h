#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"

namespace aurivox {

// Where the StyleTTS 2 engine's files live and the fetching of those that are missing: the
// eight default models and the token-length buckets in <root>/"styletts2", the shared English
// G2P model in <root>/"kokoro" and the lexicon cache, always in the default root's "kokoro"
// (<root> is the caller's folder, or the synthesis cache root + "Models"). Every decision is
// made from what exists on disk, by presence alone; nothing else is kept. Calls run on the
// caller's thread and may overlap: two callers missing the same files both start the download.
//
// Failures of the hub and of single-file fetches become StyleTTS2Error::downloadFailed with the
// prefixes the operations name; a cancellation (CancellationError) and the file system's errors
// creating the default root or the lexicon folder pass through unchanged. While the hub's
// offline switch is on nothing reaches the network, the lexicon fetch included.
class StyleTTS2ResourceDownloader {
public:
    static const AppLogger& logger();

    // <root>/"styletts2", after the hub's download of the default set when any of its eight
    // files is missing. Errors: downloadFailed with the hub error's text alone.
    static std::filesystem::path ensureDefaultModels(const std::optional<std::filesystem::path>& directory,
                                                     const DownloadProgress::Handler& progressHandler = {},
                                                     std::stop_token stop = {});

    // The BERT and sampler files of bucket `tokens` (64, 128 or 256) in `modelFolder` (the
    // store's <root>/"styletts2"): when either is missing, both are requested from the hub.
    // Another size: noBucketAvailable. Errors: downloadFailed "bucket T=<T> — <text>".
    static void ensureBucket(int tokens, const std::filesystem::path& modelFolder, std::stop_token stop = {});

    // The G2P encoder, decoder and vocabulary in <root>/"kokoro", downloaded when any is
    // missing. Errors: downloadFailed "kokoro G2P assets: <text>".
    static void ensureG2PAssets(const std::optional<std::filesystem::path>& directory,
                                const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // <default root>/"kokoro" holding "us_lexicon_cache.json", fetched when absent (a present
    // file is never fetched again, whatever it holds). Errors: downloadFailed
    // "us_lexicon_cache.json: <text>".
    static std::filesystem::path ensureLexiconCache(std::stop_token stop = {});

private:
    // The synthesis cache root + "Models", created with its parents.
    static std::filesystem::path defaultCacheRoot();
};

}  // namespace aurivox
