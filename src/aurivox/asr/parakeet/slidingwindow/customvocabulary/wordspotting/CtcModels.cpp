/*
 * Finds, fetches and loads a CTC model set together with its vocabulary. There are two ways in:
 * download and load go through the model hub, which works below the parent of the given folder,
 * while loadDirect opens the bundles in the folder itself and may compile them. Both ways build
 * the result in a local value and read the vocabulary last, so a set is returned only when both
 * models and a non-empty vocabulary are there, and any exception on the way releases what was
 * already loaded.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModels.h"

#include <limits>
#include <set>
#include <system_error>
#include <vector>

#include "aurivox/asr/AsrModelsError.h"
#include "aurivox/modelnames/CTC.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/detail/PieceTable.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
namespace names = ModelNames::CTC;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModel;
using platform::coreml::MLModelConfiguration;

// Built on first use and then shared by all functions here; the language makes that first
// initialization safe when several threads arrive at once.
const AppLogger& logger() {
    static const AppLogger instance(LogCategory::ctcModels);
    return instance;
}

// Looks at the path itself without following a symbolic link, so a link whose target is gone still
// counts as present. The error code overload keeps a failed lookup from throwing.
bool existsAt(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// One bundle of the folder: loaded as it is, else compiled afresh and loaded from there.
CtcModels::ModelPtr loadBundle(const fs::path& directory, std::string_view name, std::string_view bundle,
                               const MLModelConfiguration& configuration) {
    const fs::path location = directory / bundle;
    // This check stays outside the try block: a missing bundle is reported as modelNotFound at
    // once and doesn't fall into the compile step meant for bundles that exist but don't load.
    if (!existsAt(location)) throw AsrModelsError::modelNotFound(std::string(name), location);
    try {
        auto model = MLModel::load(location, configuration);
        logger().info("Loaded " + std::string(name) + " directly from: " + directory.string());
        return model;
    } catch (const std::exception&) {
        logger().info("Direct load failed, attempting compilation...");
    }
    return loadCompiledPackage(location, configuration);
}

}  // namespace

MLModelConfiguration CtcModels::defaultConfiguration() {
    return MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuAndNeuralEngine);
}

// The last path component is the repository's folder, which is what lets download and load take
// the parent of this path as the models root and arrive at the same folder again.
fs::path CtcModels::defaultCacheDirectory(CtcModelVariant variant) {
    return MLModelConfigurationUtils::defaultModelsDirectory(variant.repo());
}

bool CtcModels::modelsExist(const fs::path& directory) {
    // With an error code, a path that can't be examined counts as absent instead of throwing; the
    // answer is then false, and an unforced download goes on to the hub.
    std::error_code ignored;
    for (const auto& name : names::requiredModels()) {
        if (!fs::exists(directory / name, ignored)) return false;
    }
    return fs::exists(directory / names::vocabularyPath, ignored);
}

fs::path CtcModels::download(const std::optional<fs::path>& to, CtcModelVariant variant, bool force,
                             const DownloadConfig& downloadConfig, std::stop_token stop) {
    const fs::path target = to.value_or(defaultCacheDirectory(variant));
    const std::string display(variant.displayName());
    logger().info("Preparing CTC models (" + display + ") at: " + target.string());
    // For a target "/m/parakeet-ctc-110m-coreml" the root is "/m" and, for the 110M variant,
    // hubFolder equals the target. For "/m/mine" the root is again "/m", but the hub still works
    // in "/m/parakeet-ctc-110m-coreml".
    const fs::path root = target.parent_path();
    // The hub fills root/<repository folder>; a forced download removes only that folder, so
    // a target named otherwise (which may hold anything) is never deleted.
    const fs::path hubFolder = root / variant.repo().folderName();

    // Force skips the presence check entirely. The removal uses the throwing overload, so a folder
    // that can't be deleted ends the call before any request is made.
    if (force) {
        if (existsAt(hubFolder)) fs::remove_all(hubFolder);
    } else if (modelsExist(target)) {
        logger().info("CTC models already present at: " + target.string());
        return target;
    }

    for (const std::string_view bundle : {names::melSpectrogramPath, names::audioEncoderPath}) {
        // Each model downloads and opens once; the loaded model itself is dropped.
        ModelHub::loadModels(variant.repo(), {std::string(bundle)}, root, MLComputeUnits::cpuAndNeuralEngine,
                             std::nullopt, downloadConfig, {}, stop);
    }
    // The hub counts the two bundles as the whole set, so a cache that lost its vocabulary
    // would be reported complete for good; the repository's remaining files are fetched then.
    if (!existsAt(hubFolder / names::vocabularyPath)) {
        logger().info("CTC vocabulary missing at " + hubFolder.string() + "; fetching it");
        ModelHub::download(variant.repo(), root, std::nullopt, {std::string(names::vocabularyPath)}, downloadConfig, {},
                           std::nullopt, stop);
    }
    logger().info("Successfully downloaded CTC models (" + display + ")");
    return target;
}

CtcModels CtcModels::load(const fs::path& directory, CtcModelVariant variant, const DownloadConfig& downloadConfig,
                          std::stop_token stop) {
    const std::string display(variant.displayName());
    logger().info("Loading CTC models (" + display + ") from: " + directory.string());
    CtcModels models;
    models.configuration = defaultConfiguration();
    models.variant = variant;
    const std::string mel(names::melSpectrogramPath);
    const std::string encoder(names::audioEncoderPath);
    const ModelHub::LoadedModels loaded =
        ModelHub::loadModels(variant.repo(), {mel, encoder}, directory.parent_path(),
                             models.configuration.computeUnits, std::nullopt, downloadConfig, {}, std::move(stop));
    // Turns an absent entry into a null pointer, so the check below catches both a name the hub
    // left out and an entry without a model. The lookup must use the same strings that were passed
    // in the request.
    const auto found = [&](const std::string& name) -> ModelPtr {
        const auto it = loaded.find(name);
        return it == loaded.end() ? nullptr : it->second;
    };
    models.melSpectrogram = found(mel);
    models.encoder = found(encoder);
    if (!models.melSpectrogram || !models.encoder)
        throw AsrModelsError::loadingFailed("Failed to load CTC MelSpectrogram or AudioEncoder models");
    models.vocabulary = loadVocabulary(directory);
    logger().info("Successfully loaded CTC models (" + display + ") and vocabulary");
    return models;
}

CtcModels CtcModels::loadDirect(const fs::path& directory, CtcModelVariant variant) {
    logger().info("Loading CTC models directly from: " + directory.string());
    CtcModels models;
    models.configuration = defaultConfiguration();
    models.variant = variant;
    // The mel bundle comes first, so a folder lacking both bundles is reported by the mel name.
    // The short name serves messages and errors, the path constant locates the bundle.
    models.melSpectrogram = loadBundle(directory, names::melSpectrogram, names::melSpectrogramPath, models.configuration);
    models.encoder = loadBundle(directory, names::audioEncoder, names::audioEncoderPath, models.configuration);
    logger().info("CTC models loaded with computeUnits: " +
                  MLModelConfigurationUtils::computeUnitsName(models.configuration.computeUnits));
    models.vocabulary = loadVocabulary(directory);
    logger().info("Successfully loaded CTC models directly (" + std::to_string(models.vocabulary.size()) +
                  " vocab tokens)");
    return models;
}

CtcModels CtcModels::downloadAndLoad(const std::optional<fs::path>& to, CtcModelVariant variant,
                                     const DownloadConfig& downloadConfig, std::stop_token stop) {
    // The token is copied into both calls, so a stop request made during the download is also seen
    // by the load that follows.
    const fs::path folder = download(to, variant, false, downloadConfig, stop);
    return load(folder, variant, downloadConfig, stop);
}

CtcModels::Vocabulary CtcModels::loadVocabulary(const fs::path& directory) {
    const fs::path file = directory / names::vocabularyPath;
    if (!existsAt(file)) throw AsrModelsError::modelNotFound(std::string(names::vocabularyPath), file);
    const auto document = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(file));
    // An empty vocabulary would leave the spotter and the boosting session with a wrong
    // blank id (they take it from the vocabulary's size), so it is refused.
    const auto pieces = detail::decimalKeyedPieces(document);
    // Stays empty when the document yields no pieces at all as well as when every id is skipped
    // below, so one check after the loop covers both.
    Vocabulary vocabulary;
    if (pieces) {
        for (const auto& [id, piece] : *pieces) {
            // The range must be checked before the cast to int: 2147483648 is one above the
            // largest 32-bit int and would typically wrap to -2147483648, filing the piece under a
            // wrong id. Negative ids within range are kept.
            if (id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max()) continue;
            vocabulary[static_cast<int>(id)] = piece;
        }
    }
    if (vocabulary.empty()) throw AsrModelsError::loadingFailed("Invalid CTC vocab.json at " + file.string());
    logger().info("Loaded CTC vocabulary with " + std::to_string(vocabulary.size()) + " tokens from " + file.string());
    return vocabulary;
}

}  // namespace aurivox
