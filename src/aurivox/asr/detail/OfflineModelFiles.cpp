/*
 * Gets a model repository onto disk and reads models and the vocabulary from its folder. The path
 * returned by the download step is the kind of directory the two loaders expect, and they look
 * only at local files. Presence is judged by a callback from the caller, so each model set decides
 * which files it needs.
 */
#include "aurivox/asr/detail/OfflineModelFiles.h"

#include <system_error>

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/detail/PieceTable.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::detail {
namespace {

namespace fs = std::filesystem;

}  // namespace

fs::path OfflineModelFiles::download(Repo repo, const fs::path& root, std::string_view family,
                                     std::optional<std::string_view> variant, SuccessLog successLog, bool force,
                                     const std::function<bool(const fs::path&)>& modelsExist, const AppLogger& logger,
                                     const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path folder = root / repo.folderName();
    const std::string name(family);
    // A forced fetch skips the presence test, so files that could not be removed do not end it
    // early. The error_code overload keeps a failed removal from throwing.
    if (force) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    } else if (modelsExist(folder)) {
        logger.info(name + " models already present at: " + folder.string());
        return folder;
    }
    logger.info("Downloading " + name + " models from HuggingFace...");
    // Takes the root, not the repository folder. The folder is returned afterwards without asking
    // modelsExist again.
    ModelHub::download(repo, root, variant, {}, DownloadConfig::defaultConfig(), progressHandler, std::nullopt,
                       std::move(stop));
    if (successLog == SuccessLog::announced) logger.info("Successfully downloaded " + name + " models");
    return folder;
}

std::shared_ptr<platform::coreml::MLModel> OfflineModelFiles::loadModel(
    const fs::path& directory, std::string_view stem, const platform::coreml::MLModelConfiguration& configuration,
    std::string_view family) {
    const std::string name(stem);
    const fs::path compiled = directory / (name + ".mlmodelc");
    // The compiled form is tried first because it loads without a compile step; the package is
    // used only when it is absent.
    if (fs::exists(compiled)) return platform::coreml::MLModel::load(compiled, configuration);
    const fs::path package = directory / (name + ".mlpackage");
    if (fs::exists(package)) return loadCompiledPackage(package, configuration);
    throw ASRError::processingFailed(std::string(family) + " model not found: " + name);
}

std::map<std::int64_t, std::string> OfflineModelFiles::loadVocabulary(const fs::path& directory) {
    const std::string data = platform::foundation::FileIO::read(directory / "vocab.json");
    const auto parsed = platform::foundation::JsonText::tryParse(data);
    if (parsed) {
        // Text that is not JSON and JSON of the wrong shape both fall through to the one error
        // below.
        if (auto pieces = piecesByListOrDecimalKey(*parsed)) return std::move(*pieces);
    }
    throw ASRError::processingFailed("Failed to parse vocab.json (expected array or dict)");
}

}  // namespace aurivox::detail
