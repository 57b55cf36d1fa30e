/*
 * Finds, checks and fetches the front end's files below one models root. The helper kokoroFolderIn
 * builds the path for both folder() and hasG2PAssets(), so the two agree on the place. The G2P
 * group is downloaded through ModelHub as one variant of the repository, while ensureRootFile
 * fetches a single file by its own address through AssetDownloader. What exists on disk is the
 * only record kept between calls.
 */
#include "aurivox/tts/shared/EnglishFrontEndAssets.h"

#include <system_error>

#include "aurivox/ModelNames.h"
#include "aurivox/ModelRegistry.h"
#include "aurivox/Repo.h"
#include "aurivox/shared/download/AssetDownloader.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"

namespace aurivox {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view repositoryId = "Orvella/kokoro-82m-coreml";

fs::path kokoroFolderIn(const fs::path& modelsRoot) { return modelsRoot / Repo(Repo::kokoro).folderName(); }

}  // namespace

fs::path EnglishFrontEndAssets::folder(const fs::path& modelsRoot) {
    const fs::path kokoro = kokoroFolderIn(modelsRoot);
    fs::create_directories(kokoro);
    return kokoro;
}

bool EnglishFrontEndAssets::hasG2PAssets(const fs::path& modelsRoot) {
    const fs::path kokoro = kokoroFolderIn(modelsRoot);
    for (const auto& name : ModelNames::G2P::requiredModels()) {
        // The error_code form of exists does not throw: a path that cannot be examined counts as
        // missing, and the answer is false.
        std::error_code error;
        if (!fs::exists(kokoro / name, error)) return false;
    }
    return true;
}

void EnglishFrontEndAssets::downloadG2PAssets(const fs::path& modelsRoot,
                                              const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    ModelHub::download(Repo::kokoro, modelsRoot, "g2p-only", {}, DownloadConfig::defaultConfig(), progressHandler,
                       std::nullopt, stop);
}

fs::path EnglishFrontEndAssets::ensureRootFile(std::string_view fileName, const fs::path& kokoroFolder,
                                               const AppLogger& logger, std::stop_token stop) {
    // A cached file needs no address at all, so a hub setting that forms none cannot hide it.
    const fs::path destination = kokoroFolder / fileName;
    std::error_code error;
    // Anything at the path counts as cached, since only its existence is tested. When the test
    // itself fails it yields false, and the fetch goes ahead.
    if (fs::exists(destination, error)) return destination;
    AssetDownloader::Descriptor descriptor{
        std::string(fileName), ModelRegistry::resolveModel(repositoryId, fileName, "main"), destination, true,
        AssetDownloader::TransferMode::data(AssetDownloader::defaultDataWriter())};
    return AssetDownloader::ensure(descriptor, ModelHub::session(), logger, stop);
}

}  // namespace aurivox
