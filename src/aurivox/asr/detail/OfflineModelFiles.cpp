#include "aurivox/asr/detail/OfflineModelFiles.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <optional>

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/StringUtils.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::detail {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Json;

}  // namespace

fs::path OfflineModelFiles::download(Repo repo, const fs::path& root, std::string_view family, bool force,
                                     bool (*modelsExist)(const fs::path&), const AppLogger& logger,
                                     const DownloadProgress::Handler& progressHandler, std::stop_token stop) {
    const fs::path folder = root / repo.folderName();
    if (force) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    } else if (modelsExist(folder)) {
        logger.info(std::string(family) + " models already present at: " + folder.string());
        return folder;
    }
    logger.info("Downloading " + std::string(family) + " models from HuggingFace...");
    ModelHub::download(repo, root, std::nullopt, {}, DownloadConfig::defaultConfig(), progressHandler, std::nullopt,
                       std::move(stop));
    return folder;
}

std::shared_ptr<platform::coreml::MLModel> OfflineModelFiles::loadModel(
    const fs::path& directory, std::string_view stem, const platform::coreml::MLModelConfiguration& configuration,
    std::string_view family) {
    const std::string name(stem);
    const fs::path compiled = directory / (name + ".mlmodelc");
    if (fs::exists(compiled)) return platform::coreml::MLModel::load(compiled, configuration);
    const fs::path package = directory / (name + ".mlpackage");
    if (fs::exists(package)) return loadCompiledPackage(package, configuration);
    throw ASRError::processingFailed(std::string(family) + " model not found: " + name);
}

std::map<std::int64_t, std::string> OfflineModelFiles::loadVocabulary(const fs::path& directory) {
    const std::string data = platform::foundation::FileIO::read(directory / "vocab.json");
    const auto parsed = platform::foundation::JsonText::tryParse(data);
    std::map<std::int64_t, std::string> vocabulary;
    if (parsed && parsed->is_array() &&
        std::all_of(parsed->begin(), parsed->end(), [](const Json& piece) { return piece.is_string(); })) {
        std::int64_t id = 0;
        for (const auto& piece : *parsed) vocabulary[id++] = piece.get<std::string>();
        return vocabulary;
    }
    if (parsed && parsed->is_object() &&
        std::all_of(parsed->begin(), parsed->end(), [](const Json& piece) { return piece.is_string(); })) {
        for (const auto& [key, piece] : parsed->items()) {
            if (const auto id = StringUtils::decimalInteger(key)) vocabulary[*id] = piece.get<std::string>();
        }
        return vocabulary;
    }
    throw ASRError::processingFailed("Failed to parse vocab.json (expected array or dict)");
}

}  // namespace aurivox::detail
