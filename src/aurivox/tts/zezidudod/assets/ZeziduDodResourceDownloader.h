#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/zezidudod/ZeziduDodVariant.h"

namespace aurivox {

// Makes sure every file the Kokoro engine reads lies in the synthesis cache, fetching what is
// missing from the model hub's "Orvella/kokoro-82m-coreml". Stateless: a file that exists
// counts as cached and is never refreshed; every write is atomic. Calls run on the caller's
// thread and may overlap; two calls for one file may both fetch it, the last write stays.
//
// The direct fetches (voice packs, fetchAsset) make one attempt and do not consult the hub's
// offline switch; the repository download does. Every fetch takes a stop token: a stop ends it
// with platform::foundation::CancellationError, which no fetch that otherwise logs its failure
// and gives none swallows.
class ZeziduDodResourceDownloader {
public:
    static constexpr std::string_view modelsSubdirectory = "Models";
    static constexpr std::string_view repositoryId = "Orvella/kokoro-82m-coreml";

    static const AppLogger& logger();

    // The models folder: `directory` when given, else the synthesis cache root + "Models". Only
    // the cache root may be created; its failure is the file system's error.
    static std::filesystem::path modelsDirectory(const std::optional<std::filesystem::path>& directory);

    // The variant's repository folder below the models folder. Creates nothing but the cache
    // root when no folder is given.
    static std::filesystem::path repositoryDirectory(ZeziduDodVariant variant,
                                                     const std::optional<std::filesystem::path>& directory);

    // Repairs outdated stage bundles, then returns the repository folder once every name of the
    // variant's required set exists there, running the hub's repository download at the first
    // missing one. The cache root's, the repair's and the hub's errors pass through unchanged.
    // `stop` cancels the repair's and the repository's download
    // (platform::foundation::CancellationError).
    static std::filesystem::path ensureModels(ZeziduDodVariant variant,
                                              const std::optional<std::filesystem::path>& directory,
                                              const DownloadProgress::Handler& progressHandler = {},
                                              std::stop_token stop = {});

    // The binary pack of `voice` in `repoDirectory`, fetched (or converted from the published
    // JSON for the English repository's variants) when missing. The name keeps only letters,
    // numbers and "_", so no path outside the folder can be formed. Throws
    // ZeziduDodError::downloadFailed for a name left empty, voiceNotFound when no pack could be
    // had, and the file system's errors for folders and writes. `stop` cancels the fetches
    // (platform::foundation::CancellationError, which is never taken for a pack not found).
    static std::filesystem::path ensureVoicePack(std::string_view voice, const std::filesystem::path& repoDirectory,
                                                 ZeziduDodVariant variant, std::stop_token stop = {});

    // Fetches `remotePath` of the repository (revision "main") and writes it atomically to
    // `destination`, logging "Cached <localName> (<KB> KB)". Throws ModelRegistry::Error,
    // AssetDownloader::Error, transport and write errors unchanged.
    static void fetchAsset(std::string_view remotePath, const std::filesystem::path& destination,
                           std::string_view localName, std::string_view description, std::stop_token stop = {});

    // The folder M/kokoro holding "us_lexicon_cache.json", fetched when missing. Never fails:
    // when the file can be neither found nor fetched it logs a warning and gives none.
    static std::optional<std::filesystem::path> ensureEnglishLexicon(
        const std::optional<std::filesystem::path>& directory, std::stop_token stop = {});

    // The file M/kokoro/<fileName> (the French or Spanish lexicon cache), fetched when missing.
    // Every failure passes through unchanged; nothing is logged of its own.
    static std::filesystem::path ensureLexiconCache(std::string_view fileName,
                                                    const std::optional<std::filesystem::path>& directory,
                                                    std::stop_token stop = {});

    // The English G2P encoder, decoder and vocabulary in M/kokoro; at the first missing one the
    // hub's download of the kokoro repository ("g2p-only") brings them. Failures pass through.
    static void ensureG2PAssets(const std::optional<std::filesystem::path>& directory,
                                const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // The two multilingual G2P bundles in M/kokoro; a bundle without its network is fetched
    // again as a whole folder. Failures pass through.
    static void ensureMultilingualG2PAssets(const std::optional<std::filesystem::path>& directory,
                                            const DownloadProgress::Handler& progressHandler = {},
                                            std::stop_token stop = {});

    // R/g2p with the two pinyin dictionaries, each fetched when missing. The first failure
    // passes through unchanged; files fetched before it stay. The handler is never called.
    static std::filesystem::path ensureMandarinG2P(const std::filesystem::path& repoDirectory,
                                                   const DownloadProgress::Handler& progressHandler = {},
                                                   std::stop_token stop = {});

    // R/g2p with the three jieba HMM tables, fetched when missing; none (after a warning naming
    // the table) when one cannot be had. Tables fetched before it stay.
    static std::optional<std::filesystem::path> ensureMandarinJiebaHmm(const std::filesystem::path& repoDirectory,
                                                                       std::stop_token stop = {});

    // R/g2pw with the g2pW vocabulary and polyphone list, fetched when missing, and the model
    // bundle (which comes with the Mandarin model set, never from here); none, after an info
    // line, when any of them is missing.
    static std::optional<std::filesystem::path> ensureMandarinG2pw(const std::filesystem::path& repoDirectory,
                                                                   std::stop_token stop = {});

    // R/g2p with the MeCab dictionary files and the word list. A cached file the dictionary's
    // validator rejects is removed and fetched again (one that cannot be removed stays, and the
    // dictionary loader reports it later). The first failure passes through unchanged.
    static std::filesystem::path ensureJapaneseG2P(const std::filesystem::path& repoDirectory, std::stop_token stop = {});

    // The voice as it is used in file names: letters, numbers and "_" only.
    static std::string sanitizedVoiceName(std::string_view voice);

private:
    static std::filesystem::path ensureRootFile(std::string_view fileName,
                                                const std::optional<std::filesystem::path>& directory,
                                                std::stop_token stop);
    static std::optional<std::string> fetchOptional(std::string_view remotePath, std::string_view description,
                                                    const std::stop_token& stop);
};

}  // namespace aurivox
