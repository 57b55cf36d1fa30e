/*
 * Fetches, opens and checks the model files and vocabulary that form one speech recognition set,
 * picked by version and encoder precision. Downloading and loading go through the model hub, one
 * file at a time, and treat the given directory as a sibling of the version's own folder. The
 * local load instead reads exactly the folder it is handed and never touches the hub. Both loads
 * fill the same struct, and both throw when a required part is absent. The file name lookup is
 * shared by all these paths, so a renamed file is changed there.
 */
#include "aurivox/asr/parakeet/AsrModels.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <limits>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "aurivox/ModelNames.h"
#include "aurivox/ModelRegistry.h"
#include "aurivox/asr/AsrModelsError.h"
#include "aurivox/modelnames/ASR.h"
#include "aurivox/modelnames/TDTJa.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/download/ModelHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;
using platform::coreml::MLModel;
using platform::coreml::MLModelConfiguration;

namespace {

constexpr std::string_view ctcHeadFile = ModelNames::ASR::ctcHeadFile;
constexpr std::string_view preprocessorFile = ModelNames::ASR::preprocessorFile;

// The folder a set lives in for a handed-in directory: its last component replaced by the
// version's folder name.
fs::path setFolder(const fs::path& directory, AsrModelVersion version) {
    // The last component is dropped whatever it is called, so /models/anything and the real folder
    // lead to the same place. Pass the path without a trailing separator: parent_path would then
    // strip only the separator and the set would be sought one level deeper.
    return directory.parent_path() / folderName(version);
}

// The hub's directory for a model directory: the parent, which holds the repository folders.
fs::path hubDirectory(const fs::path& directory) { return directory.parent_path(); }

// Only v3 comes in several encoder precisions; for the other versions the precision is ignored and
// the hub gets no variant.
std::optional<std::string> downloadVariant(AsrModelVersion version, ParakeetEncoderPrecision precision) {
    if (version == AsrModelVersion::v3) return std::string(precision.rawValue());
    return std::nullopt;
}

// The key rule of object vocabularies: an optional sign, then ASCII digits only, within the
// 64-bit range. Ids beyond the 32-bit range can name no token and are skipped as well.
std::optional<int> parseTokenKey(const std::string& key) {
    if (key.empty()) return std::nullopt;
    std::size_t digitsFrom = (key[0] == '+' || key[0] == '-') ? 1 : 0;
    // A lone sign has no digits and is refused.
    if (digitsFrom == key.size()) return std::nullopt;
    // This check must precede the conversion. Without it, "+-5" would lose its plus below and then
    // be read as -5.
    for (std::size_t i = digitsFrom; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
    }
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over: "+12" is
    // read from "12", while "-12" is read whole.
    const char* begin = key.data() + (key[0] == '+' ? 1 : 0);
    std::int64_t value = 0;
    // A value too large for 64 bits comes back as an error code, not an exception, so such a key
    // is skipped like any other unusable one.
    const auto [end, error] = std::from_chars(begin, key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// A model through the model hub with its self-repair, keyed by file name.
ModelHub::LoadedModels hubLoad(Repo repository, const std::string& fileName, const fs::path& hub,
                               MLComputeUnits units, const std::optional<std::string>& variant,
                               const DownloadProgress::Handler& progressHandler, std::stop_token stop,
                               const DownloadConfig& downloadConfig) {
    std::optional<std::string_view> variantView;
    // The view points into the caller's string, which outlives the hub call.
    if (variant) variantView = *variant;
    return ModelHub::loadModels(repository, {fileName}, hub, units, variantView, downloadConfig, progressHandler,
                                std::move(stop));
}

// Absence becomes a null pointer, which load tests to throw a message naming the part.
AsrModels::ModelPtr found(const ModelHub::LoadedModels& models, const std::string& fileName) {
    const auto it = models.find(fileName);
    return it == models.end() ? nullptr : it->second;
}

}  // namespace

bool AsrModels::usesSplitFrontend() const { return version != AsrModelVersion::tdtCtc110m; }

std::set<std::string> AsrModels::requiredModelNames() { return ModelNames::ASR::requiredModels(); }

// Built on first use, which avoids depending on the order in which static objects of different
// source files are initialized.
const AppLogger& AsrModels::logger() {
    static const AppLogger instance(LogCategory::asrModels);
    return instance;
}

// The precision changes only the v3 encoder name. For tdtCtc110m an encoder name is returned
// although its preprocessor holds the encoder, so callers must ask hasFusedEncoder before using
// that field.
AsrModels::FileNames AsrModels::getModelFileNames(AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision) {
    using namespace ModelNames;
    const std::string vocabulary(ASR::vocabularyFile);
    switch (version) {
        case AsrModelVersion::v2:
        case AsrModelVersion::tdtCtc110m:
            return {std::string(ASR::encoderFile), std::string(ASR::decoderFile), std::string(ASR::jointFile),
                    vocabulary};
        case AsrModelVersion::v3:
            return {std::string(encoderPrecision.encoderFileName()), std::string(ASR::decoderFile),
                    std::string(ASR::jointV3File), vocabulary};
        case AsrModelVersion::brisle:
        case AsrModelVersion::vantor:
            return {std::string(ASR::encoderFile), std::string(ASR::decoderFile), std::string(ASR::jointV3File),
                    vocabulary};
        case AsrModelVersion::tdtJa:
            return {std::string(TDTJa::encoderFile), std::string(TDTJa::decoderFile), std::string(TDTJa::jointFile),
                    std::string(TDTJa::vocabularyFile)};
    }
    // Reached only by a value outside the enum; every name is then empty.
    return {};
}

std::set<std::string> AsrModels::getRequiredModels(AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision) {
    using namespace ModelNames;
    switch (version) {
        case AsrModelVersion::v2: return ASR::requiredModels();
        case AsrModelVersion::v3: return ASR::requiredModelsV3(encoderPrecision);
        // These two share the v3 joint but have a single encoder file, so the precision plays no
        // part.
        case AsrModelVersion::brisle:
        case AsrModelVersion::vantor:
            return {std::string(ASR::preprocessorFile), std::string(ASR::encoderFile), std::string(ASR::decoderFile),
                    std::string(ASR::jointV3File)};
        case AsrModelVersion::tdtCtc110m: return ASR::requiredModelsFused();
        case AsrModelVersion::tdtJa: return TDTJa::requiredModels();
    }
    return {};
}

fs::path AsrModels::defaultCacheDirectory(AsrModelVersion version) {
    return MLModelConfigurationUtils::defaultModelsDirectory(repo(version));
}

// Looks in the version's folder beside the given directory, not in the directory itself. Every
// required model and the vocabulary must be there; the contents are not examined.
bool AsrModels::modelsExist(const fs::path& directory, AsrModelVersion version,
                            ParakeetEncoderPrecision encoderPrecision) {
    const fs::path folder = setFolder(directory, version);
    // With an error code, a path that cannot be queried counts as absent instead of raising an
    // exception.
    std::error_code error;
    for (const auto& name : getRequiredModels(version, encoderPrecision)) {
        if (!fs::exists(folder / name, error)) return false;
    }
    return fs::exists(folder / getModelFileNames(version, encoderPrecision).vocabulary, error);
}

// Guesses the version by searching the whole path, ignoring case, for a known folder name. A match
// in a parent component counts too, and a path that names no version is checked as v3.
bool AsrModels::modelsExist(const fs::path& directory) {
    std::string path = directory.string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII paths can be where char is signed.
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    AsrModelVersion inferred = AsrModelVersion::v3;
    // The first hit wins, so this order decides when a path contains more than one folder name.
    for (const auto version : {AsrModelVersion::tdtCtc110m, AsrModelVersion::v2, AsrModelVersion::v3,
                               AsrModelVersion::brisle, AsrModelVersion::vantor, AsrModelVersion::tdtJa}) {
        std::string name = folderName(version);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (path.find(name) != std::string::npos) {
            inferred = version;
            break;
        }
    }
    // The path says nothing about precision that is read here, so a v3 folder is tested for the
    // int8 encoder.
    return modelsExist(directory, inferred, ParakeetEncoderPrecision::int8);
}

// Accepts two layouts: an array, where the position is the token id, and an object, where the key
// is. Object keys that are not usable numbers are passed over silently, whereas one value that is
// not a string rejects the whole file.
AsrModels::Vocabulary AsrModels::parseVocabulary(const fs::path& file) {
    std::error_code missing;
    if (!fs::exists(file, missing)) {
        logger().warning("Vocabulary file not found at " + file.string() +
                         ". Please ensure the vocab file is downloaded with the models.");
        throw AsrModelsError::modelNotFound(file.filename().string(), file);
    }
    Vocabulary vocabulary;
    try {
        // Document order is the iteration order, so of two keys for one id the later wins.
        const auto document = nlohmann::ordered_json::parse(platform::foundation::FileIO::read(file));
        // A top-level string or number is no valid document for the platform's reader.
        if (!document.is_array() && !document.is_object()) throw std::runtime_error("The data is not a JSON array or object");
        // An empty array or object passes this test and gives an empty vocabulary.
        const bool allStrings =
            std::all_of(document.begin(), document.end(), [](const auto& value) { return value.is_string(); });
        if (!allStrings) throw AsrModelsError::loadingFailed("Vocabulary file has unexpected format");
        if (document.is_array()) {
            // The ids count from 0 in array order, so ["a", "b"] maps 0 to a and 1 to b.
            int id = 0;
            for (const auto& piece : document) vocabulary[id++] = piece.template get<std::string>();
        } else {
            for (const auto& [key, piece] : document.items()) {
                if (const auto id = parseTokenKey(key)) vocabulary[*id] = piece.template get<std::string>();
            }
        }
    } catch (const AsrModelsError&) {
        // Keeps the more specific format message, which the handler below would otherwise replace
        // with its general one.
        throw;
    } catch (...) {
        logger().error("Failed to load or parse vocabulary file at " + file.string() + ": " +
                       platform::foundation::localizedDescription(std::current_exception()));
        // The underlying cause reaches only the log; the caller sees this general error.
        throw AsrModelsError::loadingFailed("Vocabulary parsing failed");
    }
    logger().info("Loaded vocabulary with " + std::to_string(vocabulary.size()) + " tokens from " + file.string());
    return vocabulary;
}

// The precision passed here is arbitrary, as the vocabulary name does not depend on it.
AsrModels::Vocabulary AsrModels::loadVocabulary(const fs::path& directory, AsrModelVersion version) {
    return parseVocabulary(setFolder(directory, version) /
                           getModelFileNames(version, ParakeetEncoderPrecision::int8).vocabulary);
}

// Returns the target as given even though the files land in the version's folder beside it. load
// applies the same sibling rule, so the returned path can be handed to it unchanged.
fs::path AsrModels::download(const std::optional<fs::path>& to, bool force, AsrModelVersion version,
                             ParakeetEncoderPrecision encoderPrecision,
                             const DownloadProgress::Handler& progressHandler, std::stop_token stop,
                             const DownloadConfig& downloadConfig) {
    // The brisle encoder's operating-system gate counts as passed here.
    const fs::path target = to.value_or(defaultCacheDirectory(version));
    logger().info("Downloading ASR models to: " + target.string());
    const fs::path hub = hubDirectory(target);

    // Forcing skips the presence check as well as clearing the folder, so the hub is asked for
    // every file again.
    if (force) {
        // Only the set's own folder goes: a target that is merely a folder holding other
        // things is never removed.
        const fs::path folder = setFolder(target, version);
        if (fs::exists(folder)) fs::remove_all(folder);
    } else if (modelsExist(target, version, encoderPrecision)) {
        logger().info("ASR models already present at: " + target.string());
        return target;
    }

    const FileNames names = getModelFileNames(version, encoderPrecision);
    std::vector<std::pair<std::string, MLComputeUnits>> specs;
    if (hasFusedEncoder(version)) {
        // The fused preprocessor also does the encoder's work, so it gets the Neural Engine and
        // there is no separate encoder entry. In the split set the preprocessor runs on the CPU
        // only.
        specs = {{std::string(preprocessorFile), MLComputeUnits::cpuAndNeuralEngine},
                 {names.decoder, MLComputeUnits::cpuAndNeuralEngine},
                 {names.joint, MLComputeUnits::cpuAndNeuralEngine}};
    } else {
        specs = {{std::string(preprocessorFile), MLComputeUnits::cpuOnly},
                 {names.encoder, MLComputeUnits::cpuAndNeuralEngine},
                 {names.decoder, MLComputeUnits::cpuAndNeuralEngine},
                 {names.joint, MLComputeUnits::cpuAndNeuralEngine}};
    }
    const auto variant = downloadVariant(version, encoderPrecision);
    for (const auto& [fileName, units] : specs) {
        // Each model downloads and opens once; the loaded model itself is not kept.
        hubLoad(repo(version), fileName, hub, units, variant, progressHandler, stop, downloadConfig);
    }
    // The specs above name models only, so the vocabulary is verified separately, once the models
    // have arrived.
    ensureVocabularyDownloaded(version, encoderPrecision, target, stop, downloadConfig);
    logger().info("Successfully downloaded ASR models");
    return target;
}

void AsrModels::ensureVocabularyDownloaded(AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision,
                                           const fs::path& targetDir, std::stop_token stop,
                                           const DownloadConfig& downloadConfig) {
    const std::string fileName = getModelFileNames(version, encoderPrecision).vocabulary;
    const fs::path file = setFolder(targetDir, version) / fileName;
    // Mere presence counts as downloaded, and such a file is never fetched again here.
    if (fs::exists(file)) return;
    logger().info("Vocabulary " + fileName + " missing after model download; fetching directly");
    const auto url = ModelRegistry::resolveModel(repo(version).remotePath(), fileName, "main");
    const std::string bytes = ModelHub::fetchFile(url, fileName, 4, 1.0, std::move(stop), downloadConfig.retryWait);
    // The folder may not exist yet, and the write below needs it.
    fs::create_directories(file.parent_path());
    // An interrupted plain write could leave a partial file that the presence check above would
    // accept on the next run; an atomic write leaves no such file under the final name.
    platform::foundation::FileIO::writeAtomically(file, bytes);
    // Integer division rounds down, so 1500 bytes are logged as 1 KB and anything under 1024 as 0
    // KB.
    logger().info("Downloaded vocabulary " + fileName + " (" + std::to_string(bytes.size() / 1024) + " KB)");
}

// Loads front end, decoder, joint, optional CTC head and vocabulary in that order, and stops with
// an exception at the first required part that is missing. Of the configuration only the compute
// units are passed to the hub; the whole of it is kept in the result.
AsrModels AsrModels::load(const fs::path& directory, const std::optional<MLModelConfiguration>& configuration,
                          AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision,
                          std::optional<MLComputeUnits> encoderComputeUnits,
                          const DownloadProgress::Handler& progressHandler, std::stop_token stop,
                          const DownloadConfig& downloadConfig) {
    logger().info("Loading ASR models from: " + directory.string());
    const MLModelConfiguration config = configuration.value_or(defaultConfiguration());
    const fs::path hub = hubDirectory(directory);
    const FileNames names = getModelFileNames(version, encoderPrecision);
    const auto variant = downloadVariant(version, encoderPrecision);
    // Runs one file through the hub and picks it out of the result. The variant is a parameter
    // because the CTC head comes from another repository and is requested without one.
    const auto stage = [&](Repo repository, const std::string& fileName, MLComputeUnits units,
                           const std::optional<std::string>& stageVariant) {
        return found(hubLoad(repository, fileName, hub, units, stageVariant, progressHandler, stop, downloadConfig),
                     fileName);
    };

    AsrModels models;
    models.configuration = config;
    models.version = version;

    std::vector<std::pair<std::string, MLComputeUnits>> frontEnd;
    // With a fused encoder encoderComputeUnits has no effect. In the split set it overrides the
    // configuration for the encoder alone, and the preprocessor stays on the CPU whatever the
    // configuration says.
    if (hasFusedEncoder(version)) {
        frontEnd = {{std::string(preprocessorFile), config.computeUnits}};
    } else {
        frontEnd = {{std::string(preprocessorFile), MLComputeUnits::cpuOnly},
                    {names.encoder, encoderComputeUnits.value_or(config.computeUnits)}};
    }
    for (const auto& [fileName, units] : frontEnd) {
        auto model = stage(repo(version), fileName, units, variant);
        // A missing model is skipped here so that the checks after the loop can say which of the
        // two it was.
        if (!model) continue;
        (fileName == preprocessorFile ? models.preprocessor : models.encoder) = std::move(model);
        logger().info("Loaded " + fileName + " with compute units: " + computeUnitsName(units));
    }
    if (!models.preprocessor) throw AsrModelsError::loadingFailed("Failed to load preprocessor model");
    // A null encoder is normal for the fused version and an error for the others.
    if (!hasFusedEncoder(version) && !models.encoder)
        throw AsrModelsError::loadingFailed("Failed to load encoder model (required for split frontend)");

    models.decoder = stage(repo(version), names.decoder, config.computeUnits, variant);
    if (!models.decoder) throw AsrModelsError::loadingFailed("Failed to load decoder model");

    models.joint = stage(repo(version), names.joint, config.computeUnits, variant);
    if (!models.joint) {
        std::string message = "Failed to load joint model " + names.joint;
        if (isV3Family(version)) message += " (required for v3; delete the models directory to force a fresh download)";
        throw AsrModelsError::loadingFailed(message);
    }
    logger().info("Loaded " + names.joint);

    // The head is sought in the version's own folder first and then in its separate repository.
    // Failing in both places leaves it null and loading carries on.
    if (version == AsrModelVersion::tdtCtc110m) {
        const fs::path local = hub / folderName(AsrModelVersion::tdtCtc110m) / ctcHeadFile;
        if (fs::exists(local)) {
            try {
                // If this throws, the head stays null, so a local copy that will not open still
                // leads to the hub attempt below.
                models.ctcHead = MLModel::load(local, MLModelConfiguration{config.computeUnits, false, {}});
                logger().info("[Beta] Loaded CTC head model from local directory");
            } catch (...) {
                logger().warning("CTC head model found but failed to load: " + local.string());
            }
        }
        if (!models.ctcHead) {
            try {
                models.ctcHead = stage(Repo::parakeetCtc110m, std::string(ctcHeadFile), config.computeUnits,
                                       std::nullopt);
                if (models.ctcHead) logger().info("[Beta] Loaded CTC head model from HF repo");
            } catch (...) {
                // The head is optional: the set works without it.
                logger().warning("CTC head model not available: " +
                                 platform::foundation::localizedDescription(std::current_exception()));
            }
        }
    }

    // Takes the original directory, not the hub folder, because loadVocabulary derives the
    // version's folder from it again.
    models.vocabulary = loadVocabulary(directory, version);
    logger().info("Successfully loaded all ASR models with optimized compute units");
    return models;
}

// The download step opens each model without keeping it, so load opens them a second time. Files
// already present make the first step return early.
AsrModels AsrModels::downloadAndLoad(const std::optional<fs::path>& to,
                                     const std::optional<MLModelConfiguration>& configuration,
                                     AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision,
                                     std::optional<MLComputeUnits> encoderComputeUnits,
                                     const DownloadProgress::Handler& progressHandler, std::stop_token stop,
                                     const DownloadConfig& downloadConfig) {
    const fs::path folder = download(to, false, version, encoderPrecision, progressHandler, stop, downloadConfig);
    return load(folder, configuration, version, encoderPrecision, encoderComputeUnits, progressHandler, stop,
                downloadConfig);
}

// Fixed to int8. It still loads through the hub, with progress and cancellation, and does not
// check beforehand that the files exist.
AsrModels AsrModels::loadFromCache(const std::optional<MLModelConfiguration>& configuration, AsrModelVersion version,
                                   std::optional<MLComputeUnits> encoderComputeUnits,
                                   const DownloadProgress::Handler& progressHandler, std::stop_token stop,
                                   const DownloadConfig& downloadConfig) {
    return load(defaultCacheDirectory(version), configuration, version, ParakeetEncoderPrecision::int8,
                encoderComputeUnits, progressHandler, std::move(stop), downloadConfig);
}

// Fixed to v3 with int8. It adds no recovery steps of its own: repair happens inside the hub loads
// that load performs.
AsrModels AsrModels::loadWithAutoRecovery(const std::optional<fs::path>& directory,
                                          const std::optional<MLModelConfiguration>& configuration,
                                          std::optional<MLComputeUnits> encoderComputeUnits,
                                          const DownloadProgress::Handler& progressHandler, std::stop_token stop,
                                          const DownloadConfig& downloadConfig) {
    return load(directory.value_or(defaultCacheDirectory(AsrModelVersion::v3)), configuration, AsrModelVersion::v3,
                ParakeetEncoderPrecision::int8, encoderComputeUnits, progressHandler, std::move(stop),
                downloadConfig);
}

// Reads a folder prepared by the caller, using the directory itself and not a sibling. Nothing is
// downloaded or repaired, so a missing file ends in a modelNotFound error.
AsrModels AsrModels::loadLocal(const fs::path& directory, AsrModelVersion version,
                               const std::optional<MLModelConfiguration>& configuration,
                               ParakeetEncoderPrecision encoderPrecision,
                               std::optional<MLComputeUnits> encoderComputeUnits) {
    const MLModelConfiguration config = configuration.value_or(defaultConfiguration());
    const FileNames names = getModelFileNames(version, encoderPrecision);

    AsrModels models;
    models.configuration = config;
    models.version = version;
    models.vocabulary = parseVocabulary(directory / names.vocabulary);
    // Ids from 0 up to but not including the blank must all be present: 0 to 1023 for v2, 0 to
    // 8191 for v3. Extra ids are allowed. Checking before any model is opened makes an unsuitable
    // vocabulary fail early.
    for (int id = 0; id < blankId(version); ++id) {
        if (!models.vocabulary.contains(id))
            throw AsrModelsError::loadingFailed("Local vocabulary must contain every token before the blank ID");
    }

    // Checks for the bundle first, so an absent file is reported by name and path and not as a
    // model that failed to open. Unlike the hub path, this also carries over the low-precision
    // setting.
    const auto component = [&](const std::string& fileName, MLComputeUnits units) {
        const fs::path bundle = directory / fileName;
        if (!fs::exists(bundle)) throw AsrModelsError::modelNotFound(fileName, bundle);
        return MLModel::load(bundle, MLModelConfiguration{units, config.allowLowPrecisionAccumulationOnGPU, {}});
    };
    if (!hasFusedEncoder(version)) models.encoder = component(names.encoder, encoderComputeUnits.value_or(config.computeUnits));
    // Absence is fine for every version, but a head that is present must open: unlike in load, its
    // failure is not caught and ends the whole call.
    if (fs::exists(directory / ctcHeadFile)) models.ctcHead = component(std::string(ctcHeadFile), config.computeUnits);
    models.preprocessor = component(std::string(preprocessorFile),
                                    hasFusedEncoder(version) ? config.computeUnits : MLComputeUnits::cpuOnly);
    models.decoder = component(names.decoder, config.computeUnits);
    models.joint = component(names.joint, config.computeUnits);
    return models;
}

// Examines the default cache folder only, and opens the models one after another until one fails.
// The vocabulary merely has to exist; it is not parsed. Since the method is noexcept, the outer
// handler turns any other exception into false.
bool AsrModels::isModelValid(AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision) noexcept {
    try {
        const fs::path directory = defaultCacheDirectory(version);
        if (!modelsExist(directory, version, encoderPrecision)) {
            logger().info("Model validation failed: model files not found");
            return false;
        }
        const FileNames names = getModelFileNames(version, encoderPrecision);
        std::vector<std::pair<std::string, std::string>> checks{{"Preprocessor", std::string(preprocessorFile)}};
        // The fused version has no encoder file to open, so checking for one would fail a complete
        // set.
        if (!hasFusedEncoder(version)) checks.emplace_back("Encoder", names.encoder);
        checks.emplace_back("Decoder", names.decoder);
        checks.emplace_back("Joint", names.joint);
        for (const auto& [label, fileName] : checks) {
            // Each model has its own handler so that the log can name the one that failed.
            try {
                // Opened only to prove it opens; released at once.
                MLModel::load(setFolder(directory, version) / fileName, MLModelConfiguration{MLComputeUnits::cpuOnly, false, {}});
            } catch (...) {
                logger().error("Model validation failed: " + label + " - " +
                               platform::foundation::localizedDescription(std::current_exception()));
                return false;
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

MLModelConfiguration AsrModels::defaultConfiguration() {
    return MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuAndNeuralEngine);
}

// Only the presence of the CI variable matters, so CI=false also selects the CPU. The flag sets
// low-precision accumulation and nothing else.
MLModelConfiguration AsrModels::optimizedConfiguration(bool enableFP16, const platform::foundation::Environment& env) {
    MLModelConfiguration configuration;
    configuration.computeUnits = env.contains("CI") ? MLComputeUnits::cpuOnly : MLComputeUnits::cpuAndNeuralEngine;
    configuration.allowLowPrecisionAccumulationOnGPU = enableFP16;
    return configuration;
}

platform::coreml::MLPredictionOptions AsrModels::optimizedPredictionOptions() { return {}; }

std::string AsrModels::computeUnitsName(MLComputeUnits units) {
    // Listing the known cases keeps unknown values away from toString; a value of 7 outside the
    // enum would be shown as unknown(7).
    switch (units) {
        case MLComputeUnits::cpuOnly:
        case MLComputeUnits::cpuAndGPU:
        case MLComputeUnits::all:
        case MLComputeUnits::cpuAndNeuralEngine: return platform::coreml::toString(units);
    }
    return "unknown(" + std::to_string(static_cast<int>(units)) + ")";
}

}  // namespace aurivox
