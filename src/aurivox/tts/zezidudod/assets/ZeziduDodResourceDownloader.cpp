/*
 * Makes sure the files a variant needs are on disk and returns where they are, downloading only
 * what is absent. Each ensure method resolves a folder, tests for presence and fetches the gaps,
 * so a repeated call with a full cache does little more than look. Required assets let their
 * errors through; optional ones turn a failure into nullopt so the caller can go on with less, but
 * a cancellation is still thrown. For models, the cache migration has to run before the presence
 * test.
 */
#include "aurivox/tts/zezidudod/assets/ZeziduDodResourceDownloader.h"

#include <system_error>

#include "aurivox/ModelNames.h"
#include "aurivox/ModelRegistry.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/ModelHub.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/tts/shared/EnglishFrontEndAssets.h"
#include "aurivox/tts/shared/TtsCacheDirectory.h"
#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/assets/ZeziduDodModelCacheMigrationCoordinator.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionary.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionaryError.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodVoicePack.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::foundation::Text;

namespace {

// The outside publisher of the Core ML conversion is not named in the log lines.
constexpr std::string_view publisherLabel = "";

// The space is added only after a non-empty label, so a line does not start with a blank.
std::string withPublisher(std::string_view rest) {
    std::string line(publisherLabel);
    if (!line.empty()) line += ' ';
    return line + std::string(rest);
}

// Follows links, so a dangling link counts as absent, and so does a path that cannot be examined;
// both lead to a download attempt.
bool zeziduDodResourceDownloaderPresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

std::set<std::string> requiredSet(ZeziduDodVariant variant) {
    switch (variant) {
        case ZeziduDodVariant::mandarin: return ModelNames::ZeziduDod::requiredModelsZh();
        case ZeziduDodVariant::japanese: return ModelNames::ZeziduDod::requiredModelsJa();
        // English, Spanish and French share one set here, just as they share one repository in
        // ZeziduDodVariant::repo().
        default: return ModelNames::ZeziduDod::requiredModels();
    }
}

std::string describe(const std::exception_ptr& error) { return platform::foundation::localizedDescription(error); }

// The validator's error as a value: its kind and its message.
std::string textualForm(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to get at the type behind an exception_ptr. Handlers are tried in
        // order, so the specific types stand before std::exception.
        std::rethrow_exception(error);
    } catch (const JapaneseMecabDictionaryError& rejected) {
        return "JapaneseMecabDictionaryError(\"" + rejected.message() + "\")";
    } catch (const platform::foundation::FileError& unreadable) {
        return "FileError(\"" + std::string(unreadable.what()) + "\")";
    } catch (const std::exception& other) {
        return "Error(\"" + std::string(other.what()) + "\")";
    } catch (...) {
        return "Error(unknown)";
    }
}

constexpr std::string_view mandarinAssetsLabel = "Orvella/kokoro-82m-coreml/ANE-zh/assets/...";
constexpr std::string_view japaneseAssetsLabel = "Orvella/kokoro-82m-coreml/ANE-ja/assets/...";

}  // namespace

const AppLogger& ZeziduDodResourceDownloader::logger() {
    // Built once at the first call; the language makes that initialisation thread-safe.
    static const AppLogger instance("ZeziduDodResourceDownloader");
    return instance;
}

fs::path ZeziduDodResourceDownloader::modelsDirectory(const std::optional<fs::path>& directory) {
    // A given directory is used as it is, without the sub-folder: "/m" stays "/m". Only the
    // default location is created through TtsCacheDirectory and extended.
    if (directory) return *directory;
    return TtsCacheDirectory::ensure() / modelsSubdirectory;
}

fs::path ZeziduDodResourceDownloader::repositoryDirectory(ZeziduDodVariant variant,
                                                          const std::optional<fs::path>& directory) {
    return modelsDirectory(directory) / variant.repo().folderName();
}

fs::path ZeziduDodResourceDownloader::ensureModels(ZeziduDodVariant variant, const std::optional<fs::path>& directory,
                                                   const DownloadProgress::Handler& progressHandler,
                                                   std::stop_token stop) {
    const fs::path models = modelsDirectory(directory);
    const Repo repo = variant.repo();
    // `models` is already resolved, and modelsDirectory returns a given path unchanged, so the
    // sub-folder is not appended twice.
    const fs::path repoDirectory = repositoryDirectory(variant, models);
    const auto required = requiredSet(variant);

    // Comes before the presence test because a legacy bundle exists on disk and would pass it. The
    // migration does nothing more when no bundle is legacy.
    ZeziduDodModelCacheMigrationCoordinator::shared().repairIfNeeded(repo, models, repoDirectory, progressHandler, stop);

    const std::string raw(variant.rawValue());
    for (const auto& name : required) {
        // The first missing name starts a single download call for the repository and ends the
        // method. With names A, B and C and only B missing, A is skipped, B triggers the call and
        // C is not looked at; this is also why `stop` can be moved inside a loop.
        if (zeziduDodResourceDownloaderPresent(repoDirectory / name)) continue;
        logger().info("Downloading " + withPublisher("Kokoro models (" + raw + ") from HuggingFace..."));
        ModelHub::download(repo, models, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler,
                           std::nullopt, std::move(stop));
        return repoDirectory;
    }
    logger().info(withPublisher("Kokoro models (" + raw + ") found in cache at " + repoDirectory.string()));
    return repoDirectory;
}

std::string ZeziduDodResourceDownloader::sanitizedVoiceName(std::string_view voice) {
    std::string name;
    for (char32_t scalar : Text::scalars(voice)) {
        // Keeps underscores, letters and numbers and drops the rest, so no separator or dot
        // reaches a path or URL: "../a_b" becomes "a_b" and "a-b" becomes "ab". A name made up of
        // other characters comes out empty, which ensureVoicePack rejects.
        if (scalar == U'_' || Text::isLetter(scalar) || Text::isNumber(scalar)) Text::appendScalar(name, scalar);
    }
    return name;
}

void ZeziduDodResourceDownloader::fetchAsset(std::string_view remotePath, const fs::path& destination,
                                             std::string_view localName, std::string_view description,
                                             std::stop_token stop) {
    const auto url = ModelRegistry::resolveModel(repositoryId, remotePath, "main");
    // The whole body is in memory before the destination is touched, so a fetch that throws leaves
    // no file there. That matters because the callers test only for existence and would take a
    // partial file as cached.
    const std::string body = AssetDownloader::fetchData(url, description, ModelHub::session(), logger(), std::move(stop));
    platform::foundation::FileIO::writeAtomically(destination, body);
    // Whole kilobytes, rounded down: 2047 bytes are logged as 1 KB.
    logger().info("Cached " + std::string(localName) + " (" + std::to_string(body.size() / 1024) + " KB)");
}

// A direct fetch whose every failure (no URL, transport, status) but a cancellation only means
// "not here"; a cancellation is thrown.
std::optional<std::string> ZeziduDodResourceDownloader::fetchOptional(std::string_view remotePath,
                                                                      std::string_view description,
                                                                      const std::stop_token& stop) {
    try {
        const auto url = ModelRegistry::resolveModel(repositoryId, remotePath, "main");
        return AssetDownloader::fetchData(url, description, ModelHub::session(), logger(), stop);
    } catch (const std::exception&) {
        // The error may itself be a cancellation, or a stop may have surfaced as some other error,
        // which the next line catches. Without both tests a cancelled call would go on to the JSON
        // fallback or report the voice as not found.
        if (RetryPolicy::isCancellation(std::current_exception())) throw;
        if (stop.stop_requested()) throw platform::foundation::CancellationError();
        return std::nullopt;
    }
}

fs::path ZeziduDodResourceDownloader::ensureVoicePack(std::string_view voice, const fs::path& repoDirectory,
                                                      ZeziduDodVariant variant, std::stop_token stop) {
    const std::string name = sanitizedVoiceName(voice);
    if (name.empty()) throw ZeziduDodError::downloadFailed("Invalid voice name: " + std::string(voice));

    // For a voice "a_b" this is "a_b.bin", or "voices/a_b.bin" for Mandarin and Japanese. The same
    // relative path serves the local file and the end of the remote one.
    const std::string relative = (variant.useVoicesSubdir() ? "voices/" : "") + name + ".bin";
    const fs::path local = repoDirectory / relative;
    if (zeziduDodResourceDownloaderPresent(local)) return local;
    if (!zeziduDodResourceDownloaderPresent(local.parent_path())) fs::create_directories(local.parent_path());

    const std::string raw(variant.rawValue());
    logger().info("Downloading voice pack '" + name + "' (" + raw + ") from HuggingFace...");

    const auto subPath = variant.repo().subPath();
    // The repository's sub-path, if it has one, is added on the remote side only; locally the file
    // sits directly under repoDirectory.
    const std::string remote = (subPath ? std::string(*subPath) + "/" : std::string()) + relative;
    const auto binary = fetchOptional(remote, name + " voice pack", stop);
    // A reply of any other length is dropped, not stored, since the presence test above would
    // accept it on later calls. It is then treated like a missing file.
    if (binary && binary->size() == ZeziduDodVoicePack::binarySize) {
        platform::foundation::FileIO::writeAtomically(local, *binary);
        logger().info("Downloaded voice pack '" + name + "' (" + std::to_string(binary->size() / 1024) + " KB)");
        return local;
    }

    // Only variants with voices at the folder root have this second source. The JSON is requested
    // from "voices/" without the repository's sub-path.
    if (!variant.useVoicesSubdir()) {
        if (const auto json = fetchOptional("voices/" + name + ".json", name + " voice pack (json)", stop)) {
            std::optional<ZeziduDodVoicePack> pack;
            try {
                // A parse error leaves `pack` empty, and the call ends in voiceNotFound like a
                // voice that is in neither place.
                pack.emplace(ZeziduDodVoicePack::loadFromJSON(*json));
            } catch (const std::exception&) {
            }
            if (pack) {
                // Stored in binary form under the same ".bin" name, so the next call returns at
                // the presence test and does not convert again.
                platform::foundation::FileIO::writeAtomically(local, pack->binaryData());
                logger().info("Converted voice pack '" + name + "' from voices/" + name + ".json (" +
                              std::to_string(json->size() / 1024) + " KB → 510 KB)");
                return local;
            }
        }
    }

    // The list only informs the error; it is not used to refuse a voice, so an unlisted one that
    // can be fetched still works. The error carries the name as the caller wrote it, not the
    // sanitised one.
    const auto known = variant.knownVoices();
    throw ZeziduDodError::voiceNotFound(std::string(voice), variant,
                                        std::vector<std::string>(known.begin(), known.end()));
}

fs::path ZeziduDodResourceDownloader::ensureMandarinG2P(const fs::path& repoDirectory,
                                                       const DownloadProgress::Handler& /*progressHandler*/,
                                                       std::stop_token stop) {
    namespace K = ZeziduDodConstants;
    const fs::path folder = repoDirectory / K::g2pSubdir;
    if (!zeziduDodResourceDownloaderPresent(folder)) fs::create_directories(folder);
    // Each pair holds the name used on disk and the name requested from the repository; the
    // presence test uses the first.
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {K::g2pPinyinPhrasesFile, K::g2pPinyinPhrasesRemoteFile},
        {K::g2pPinyinSingleFile, K::g2pPinyinSingleRemoteFile}};
    for (const auto& [local, remote] : pairs) {
        if (zeziduDodResourceDownloaderPresent(folder / local)) continue;
        logger().info("Downloading Mandarin G2P asset '" + std::string(remote) + "' from " +
                      std::string(mandarinAssetsLabel));
        // An error here reaches the caller, unlike in the two optional Mandarin sets below. Files
        // already stored stay, so a retry fetches only the rest.
        fetchAsset(std::string(K::g2pRemoteSubdir) + "/" + std::string(remote), folder / local, local,
                   "Mandarin G2P asset " + std::string(remote), stop);
    }
    return folder;
}

// The three files count as one optional set: the folder is returned only when all are present, and
// otherwise nullopt. An unusable folder or a failed fetch is logged, not thrown.
std::optional<fs::path> ZeziduDodResourceDownloader::ensureMandarinJiebaHmm(const fs::path& repoDirectory,
                                                                           std::stop_token stop) {
    namespace K = ZeziduDodConstants;
    const fs::path folder = repoDirectory / K::g2pSubdir;
    try {
        if (!zeziduDodResourceDownloaderPresent(folder)) fs::create_directories(folder);
    } catch (...) {
        logger().warning("Could not create jieba HMM cache dir: " + describe(std::current_exception()));
        return std::nullopt;
    }
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {K::jiebaHmmStartFile, K::jiebaHmmStartRemoteFile},
        {K::jiebaHmmTransFile, K::jiebaHmmTransRemoteFile},
        {K::jiebaHmmEmitFile, K::jiebaHmmEmitRemoteFile}};
    for (const auto& [local, remote] : pairs) {
        if (zeziduDodResourceDownloaderPresent(folder / local)) continue;
        logger().info("Downloading jieba HMM asset '" + std::string(remote) + "' from " +
                      std::string(mandarinAssetsLabel));
        try {
            fetchAsset(std::string(K::g2pRemoteSubdir) + "/" + std::string(remote), folder / local, local,
                       "jieba HMM asset " + std::string(remote), stop);
        } catch (...) {
            // A cancellation must not pass for a missing asset, or the caller would carry on
            // without the model after being told to stop.
            if (RetryPolicy::isCancellation(std::current_exception())) throw;
            logger().warning("Jieba HMM asset '" + std::string(remote) + "' unavailable (" +
                             describe(std::current_exception()) + "); HMM segmentation disabled.");
            // Files fetched before the failing one are kept, so a later call resumes with the
            // missing ones.
            return std::nullopt;
        }
    }
    return folder;
}

std::optional<fs::path> ZeziduDodResourceDownloader::ensureMandarinG2pw(const fs::path& repoDirectory,
                                                                       std::stop_token stop) {
    namespace K = ZeziduDodConstants;
    const fs::path folder = repoDirectory / K::g2pwSubdir;
    try {
        if (!zeziduDodResourceDownloaderPresent(folder)) fs::create_directories(folder);
    } catch (...) {
        logger().info("g2pW assets unavailable (could not create cache dir: " + describe(std::current_exception()) +
                      ")");
        return std::nullopt;
    }
    // Without the bundle the text files are of no use: nothing is fetched for them.
    const fs::path bundle = folder / K::g2pwModelBundle;
    // The bundle is only looked for here; the loop below fetches just the two text files that go
    // with it.
    if (!zeziduDodResourceDownloaderPresent(bundle)) {
        logger().info("g2pW CoreML bundle missing at " + bundle.string() + " \u2014 Mandarin G2P will run dict-only");
        return std::nullopt;
    }
    const std::pair<std::string_view, std::string_view> pairs[] = {
        {K::g2pwVocabFile, K::g2pwVocabRemoteFile}, {K::g2pwPolyphonicCharsFile, K::g2pwPolyphonicCharsRemoteFile}};
    for (const auto& [local, remote] : pairs) {
        if (zeziduDodResourceDownloaderPresent(folder / local)) continue;
        try {
            fetchAsset(std::string(K::g2pwRemoteSubdir) + "/" + std::string(remote), folder / local, local,
                       "Mandarin g2pW asset " + std::string(remote), stop);
        } catch (...) {
            if (RetryPolicy::isCancellation(std::current_exception())) throw;
            // Logged as information, since running from the dictionary alone is an expected mode
            // for this optional set.
            logger().info("g2pW asset '" + std::string(local) + "' unavailable (" + describe(std::current_exception()) +
                          ") \u2014 Mandarin G2P will run dict-only");
            return std::nullopt;
        }
    }
    return folder;
}

fs::path ZeziduDodResourceDownloader::ensureJapaneseG2P(const fs::path& repoDirectory, std::stop_token stop) {
    namespace K = ZeziduDodConstants;
    const fs::path folder = repoDirectory / K::g2pSubdir;
    if (!zeziduDodResourceDownloaderPresent(folder)) fs::create_directories(folder);
    for (const std::string_view name : K::japaneseG2PFiles) {
        const fs::path file = folder / name;
        if (zeziduDodResourceDownloaderPresent(file)) {
            try {
                // Cached files are checked by content, not just presence. Validation signals
                // rejection by throwing, so reaching `continue` means the file is kept and the
                // download below is skipped.
                JapaneseMecabDictionary::validateAsset(name, file);
                continue;
            } catch (...) {
                logger().warning("Cached Japanese G2P asset '" + std::string(name) + "' rejected (" +
                                 textualForm(std::current_exception()) + "); re-downloading");
                std::error_code ignored;
                // Clears the name so the rejected copy is not taken for a cached one. A failed
                // delete is ignored and the download is still attempted.
                fs::remove(file, ignored);
            }
        }
        logger().info("Downloading Japanese G2P asset '" + std::string(name) + "' from " +
                      std::string(japaneseAssetsLabel));
        AssetDownloader::Descriptor descriptor{
            "Japanese G2P asset " + std::string(name),
            ModelRegistry::resolveModel(repositoryId, std::string(K::japaneseG2PRemoteSubdir) + "/" + std::string(name),
                                        "main"),
            file, true, AssetDownloader::TransferMode::file(AssetDownloader::defaultFileMover())};
        // Any failure, cancellation included, goes to the caller: the Japanese files are required.
        // This path uses the file transfer mode, while fetchAsset receives the body as a string.
        AssetDownloader::ensure(descriptor, ModelHub::session(), logger(), stop);
    }
    return folder;
}

fs::path ZeziduDodResourceDownloader::ensureRootFile(std::string_view fileName, const std::optional<fs::path>& directory,
                                                     std::stop_token stop) {
    // The folder is derived from the models directory, not from a variant's repository folder, so
    // these files do not depend on the variant.
    const fs::path kokoro = EnglishFrontEndAssets::folder(modelsDirectory(directory));
    return EnglishFrontEndAssets::ensureRootFile(fileName, kokoro, logger(), std::move(stop));
}

std::optional<fs::path> ZeziduDodResourceDownloader::ensureEnglishLexicon(const std::optional<fs::path>& directory,
                                                                          std::stop_token stop) {
    try {
        // Only this one file is ensured; parent_path() then turns its path into the folder that
        // the caller gets.
        return ensureRootFile("us_lexicon_cache.json", directory, std::move(stop)).parent_path();
    } catch (...) {
        if (RetryPolicy::isCancellation(std::current_exception())) throw;
        logger().warning("English lexicon cache unavailable (" +
                         platform::foundation::localizedDescription(std::current_exception()) +
                         ") \u2014 falling back to BART G2P only");
        return std::nullopt;
    }
}

fs::path ZeziduDodResourceDownloader::ensureLexiconCache(std::string_view fileName,
                                                         const std::optional<fs::path>& directory, std::stop_token stop) {
    return ensureRootFile(fileName, directory, std::move(stop));
}

void ZeziduDodResourceDownloader::ensureG2PAssets(const std::optional<fs::path>& directory,
                                                  const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path models = modelsDirectory(directory);
    // One test covers the whole shared set, so no progress is reported when it is already there.
    if (EnglishFrontEndAssets::hasG2PAssets(models)) return;
    logger().info("Downloading shared kokoro G2P assets from HuggingFace...");
    EnglishFrontEndAssets::downloadG2PAssets(models, progressHandler, std::move(stop));
}

void ZeziduDodResourceDownloader::ensureMultilingualG2PAssets(const std::optional<fs::path>& directory,
                                                              const DownloadProgress::Handler& progressHandler,
                                                              std::stop_token stop) {
    const fs::path kokoro = modelsDirectory(directory) / Repo(Repo::kokoro).folderName();
    // A bundle is there when its network is (std::set gives the names in ascending order).
    for (const auto& bundle : ModelNames::MultilingualG2P::requiredModels()) {
        // Looks for the network inside the bundle, so a folder left without "model.onnx" is
        // downloaded again.
        if (zeziduDodResourceDownloaderPresent(kokoro / bundle / "model.onnx")) continue;
        logger().info("Downloading " + bundle + " from HuggingFace...");
        // `stop` is copied here, not moved, because a later bundle in the loop may need it too. An
        // error ends the loop, and bundles finished before it are skipped next time.
        ModelHub::download(Repo::kokoro, bundle, kokoro, DownloadConfig::defaultConfig(), progressHandler, {}, std::nullopt,
                           stop);
    }
}

}  // namespace aurivox
