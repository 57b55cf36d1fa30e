/*
 * Locates, fetches and opens one language family's models and reads its vocabulary. A download
 * settles the target folder, returns early when the files are already there, and otherwise has
 * ModelHub load the models once; a load keeps the models ModelHub returns and adds the vocabulary.
 * Both give ModelHub the parent folder, and the hub works in the repository's own folder below it,
 * while the vocabulary and the presence checks use the folder as given. The last part of the path
 * therefore has to be the repository folder's name for the two to meet.
 */
#include "aurivox/asr/parakeet/detail/ParakeetLanguageFamily.h"

#include <system_error>

#include "aurivox/asr/AsrModelsError.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/detail/PieceTable.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::detail {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModelConfiguration;

// symlink_status does not follow links, so a dangling link counts as existing here but not in
// presentAt. An error while asking gives false instead of an exception.
bool existsAt(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Present as a model file: a link counts only when what it names exists.
bool presentAt(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::status(path, ignored));
}

}  // namespace

MLModelConfiguration ParakeetLanguageFamily::defaultConfiguration() {
    return MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuAndNeuralEngine);
}

fs::path ParakeetLanguageFamily::defaultCacheDirectory() const {
    return MLModelConfigurationUtils::defaultModelsDirectory(repo);
}

std::pair<std::string, std::string> ParakeetLanguageFamily::chosenEncoder(bool useInt8Encoder) const {
    // A family without variants ignores the flag. With variants, fp32 falls back to encoderFile
    // when no separate fp32 file is named.
    if (!hasEncoderVariants) return {encoderFile, "default"};
    if (useInt8Encoder) return {encoderFile, "int8"};
    return {fp32EncoderFile.value_or(encoderFile), "fp32"};
}

ParakeetLanguageFamily::Loaded ParakeetLanguageFamily::load(const fs::path& directory, bool useInt8Encoder,
                                                            const std::optional<MLModelConfiguration>& configuration,
                                                            const DownloadProgress::Handler& progressHandler,
                                                            std::stop_token stop) const {
    logger().info("Loading " + displayName + " models from: " + directory.string());
    Loaded loaded;
    loaded.configuration = configuration.value_or(defaultConfiguration());
    const auto [encoder, label] = chosenEncoder(useInt8Encoder);
    std::vector<std::string> names{preprocessorFile, encoder, decoderFile};
    if (jointFile) names.push_back(*jointFile);

    // Only the compute units reach the hub's loading; the rest of the configuration is
    // kept with the result.
    const auto models = ModelHub::loadModels(repo, names, directory.parent_path(), loaded.configuration.computeUnits,
                                             std::nullopt, DownloadConfig::defaultConfig(), progressHandler,
                                             std::move(stop));
    // A name the hub did not return becomes null, so the checks below can report it with the
    // family's name.
    const auto found = [&](const std::string& name) -> std::shared_ptr<platform::coreml::MLModel> {
        const auto it = models.find(name);
        return it == models.end() ? nullptr : it->second;
    };
    loaded.preprocessor = found(preprocessorFile);
    loaded.encoder = found(encoder);
    loaded.decoder = found(decoderFile);
    if (!loaded.preprocessor || !loaded.encoder || !loaded.decoder)
        throw AsrModelsError::loadingFailed("Failed to load " + displayName +
                                            " models (preprocessor, encoder, or decoder missing)");
    // A family that names no joint file keeps joint null, and that is not an error.
    if (jointFile) {
        loaded.joint = found(*jointFile);
        if (!loaded.joint) throw AsrModelsError::loadingFailed("Failed to load " + displayName + " joint model");
    }
    logger().info("Loaded preprocessor, encoder (" + label + "), decoder" + (loaded.joint ? ", and joint" : ""));
    // Read after the models, so a missing or malformed vocabulary fails the load only once the
    // models have been opened.
    loaded.vocabulary = loadVocabulary(directory);
    logger().info("Successfully loaded " + displayName + " models with " + std::to_string(loaded.vocabulary.size()) +
                  " tokens");
    loaded.blankId = blankTokenId;
    return loaded;
}

fs::path ParakeetLanguageFamily::download(const std::optional<fs::path>& directory, bool useInt8Encoder,
                                          bool downloadBothEncoders, bool force,
                                          const DownloadProgress::Handler& progressHandler, std::stop_token stop) const {
    const fs::path target = directory.value_or(defaultCacheDirectory());
    logger().info("Preparing " + displayName + " models at: " + target.string());
    const fs::path root = target.parent_path();
    if (force) {
        // The hub fills root/<repository folder>; only that folder is removed, so a target
        // named otherwise (which may hold anything) is never deleted.
        const fs::path hubFolder = root / repo.folderName();
        // existsAt sees a dangling link too, and remove_all deletes a link itself, not what it
        // points to.
        if (existsAt(hubFolder)) fs::remove_all(hubFolder);
    } else if (modelsExist(target)) {
        logger().info(displayName + " models already present at: " + target.string());
        return target;
    }

    std::vector<std::string> names{preprocessorFile, decoderFile};
    if (!hasEncoderVariants) {
        names.push_back(encoderFile);
    } else {
        // The chosen encoder comes first. With both wanted, int8 gives encoderFile and then the
        // fp32 file, and fp32 gives them the other way round, so both are listed in either case.
        names.push_back(chosenEncoder(useInt8Encoder).first);
        if (downloadBothEncoders && fp32EncoderFile) names.push_back(useInt8Encoder ? *fp32EncoderFile : encoderFile);
    }
    if (jointFile) names.push_back(*jointFile);
    // Fetches what is missing and proves that every model opens; the models are dropped.
    ModelHub::loadModels(repo, names, root, MLComputeUnits::cpuAndNeuralEngine, std::nullopt,
                         DownloadConfig::defaultConfig(), progressHandler, std::move(stop));
    logger().info("Successfully downloaded " + displayName + " models");
    return target;
}

bool ParakeetLanguageFamily::modelsExist(const fs::path& directory) const {
    std::vector<std::string> required{preprocessorFile, decoderFile};
    // Either encoder is enough here, whichever variant the caller has in mind; a family with one
    // encoder must have that file.
    if (hasEncoderVariants && fp32EncoderFile) {
        if (!presentAt(directory / encoderFile) && !presentAt(directory / *fp32EncoderFile)) return false;
    } else {
        required.push_back(encoderFile);
    }
    if (jointFile) required.push_back(*jointFile);
    required.push_back(vocabularyFile);
    for (const auto& name : required)
        if (!presentAt(directory / name)) return false;
    return true;
}

std::map<std::int64_t, std::string> ParakeetLanguageFamily::loadVocabulary(const fs::path& directory) const {
    const fs::path file = directory / vocabularyFile;
    // The error names the vocabulary by its usual name whatever the family calls the file.
    if (!existsAt(file)) throw AsrModelsError::modelNotFound("vocab.json", file);
    // Unparsable text and JSON of the wrong form both leave `pieces` without a value, so they
    // share one error.
    const auto document = platform::foundation::JsonText::tryParse(platform::foundation::FileIO::read(file));
    auto pieces = document ? piecesByListOrDecimalKey(*document) : std::nullopt;
    if (!pieces) throw AsrModelsError::loadingFailed("Failed to parse vocab.json - expected array or dictionary format");
    logger().info("Loaded " + displayName + " vocabulary with " + std::to_string(pieces->size()) + " tokens from " +
                  file.string());
    // The move is written out because the map inside an optional would otherwise be copied; the
    // size is logged first, while the map is still whole.
    return std::move(*pieces);
}

}  // namespace aurivox::detail
