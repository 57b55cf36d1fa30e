#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <unordered_map>

#include "aurivox/ParakeetEncoderPrecision.h"
#include "aurivox/asr/parakeet/AsrModelVersion.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLComputeUnits.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLPredictionOptions.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// The loaded model set of one Parakeet transducer version, and the operations that find,
// fetch, load and check such a set. The record is a plain value: copies share the models,
// which are released when the last holder lets go; the models may serve several threads.
//
// Folder layout: the models root is Application Support/Aurivox/Models and a version's set
// lives in its folder name below it. Every operation here that is handed a model directory D
// looks for the set in D's parent joined with the version's folder name (D's last component
// is replaced, not appended to); only loadLocal reads D itself.
//
// The static operations keep no state and run on the caller's thread; `stop` cancels the hub
// request or wait in progress (CancellationError). The models of a set are fetched and
// loaded one after another. Logs go through the "AsrModels" logger, the self-repair lines
// through the model hub's.
struct AsrModels {
    using ModelPtr = std::shared_ptr<platform::coreml::MLModel>;
    // Token id to word piece ("▁" marks a word start).
    using Vocabulary = std::unordered_map<int, std::string>;

    ModelPtr encoder;       // none for the fused version
    ModelPtr preprocessor;  // for tdtCtc110m the fused preprocessor and encoder
    ModelPtr decoder;       // the prediction network
    ModelPtr joint;         // the joint decision network
    ModelPtr ctcHead;       // only when one was found
    platform::coreml::MLModelConfiguration configuration;
    Vocabulary vocabulary;
    AsrModelVersion version = AsrModelVersion::v3;

    // False only for tdtCtc110m.
    bool usesSplitFrontend() const;

    // The v2 set: preprocessor, encoder, decoder, joint.
    static std::set<std::string> requiredModelNames();
    static const AppLogger& logger();

    // The bundle and vocabulary file names of a version; the precision only matters for v3.
    struct FileNames {
        std::string encoder;
        std::string decoder;
        std::string joint;
        std::string vocabulary;
    };
    static FileNames getModelFileNames(AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision);
    // The bundles a complete set holds (never the vocabulary or the CTC head).
    static std::set<std::string> getRequiredModels(AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision);

    // The version's folder under the models root.
    static std::filesystem::path defaultCacheDirectory(AsrModelVersion version);

    // Whether every required bundle and the vocabulary file exist in the set folder of
    // `directory` (only existence is tested). Never fails.
    static bool modelsExist(const std::filesystem::path& directory, AsrModelVersion version,
                            ParakeetEncoderPrecision encoderPrecision);
    // The same for the version the path names (tdtCtc110m, v2, v3, brisle, vantor, tdtJa
    // tried in this order, case-insensitively, anywhere in the path; v3 when none), int8.
    static bool modelsExist(const std::filesystem::path& directory);

    // Reads a vocabulary file: a JSON array of pieces (id = index), or an object of pieces
    // keyed by decimal ids (an optional sign and ASCII digits; other keys are skipped, and a
    // later key for the same id wins). Throws AsrModelsError: modelNotFound for a missing
    // file, loadingFailed "Vocabulary file has unexpected format" for another document,
    // loadingFailed "Vocabulary parsing failed" for an unreadable file or invalid JSON.
    static Vocabulary parseVocabulary(const std::filesystem::path& file);
    // The version's vocabulary file in the set folder of `directory`.
    static Vocabulary loadVocabulary(const std::filesystem::path& directory, AsrModelVersion version);

    // Fetches the set into `to` (default: defaultCacheDirectory) and opens each model once as
    // a test, then makes sure the vocabulary is there (fetched directly when the hub did not
    // deliver it). With force the set's folder is removed first (never a target that is
    // merely a folder holding other things); without it a complete set returns at once.
    // Returns the target directory.
    static std::filesystem::path download(const std::optional<std::filesystem::path>& to, bool force,
                                          AsrModelVersion version,
                                          ParakeetEncoderPrecision encoderPrecision = ParakeetEncoderPrecision::int8,
                                          const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {},
                                          const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig());

    // Loads the set in stages (front end, decoder, joint, the CTC head of tdtCtc110m, the
    // vocabulary), each model through the model hub, which repairs a broken cache once.
    static AsrModels load(const std::filesystem::path& directory,
                          const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
                          AsrModelVersion version = AsrModelVersion::v3,
                          ParakeetEncoderPrecision encoderPrecision = ParakeetEncoderPrecision::int8,
                          std::optional<platform::coreml::MLComputeUnits> encoderComputeUnits = std::nullopt,
                          const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {},
                          const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig());

    // download (force off) into `to`, then load from the folder it returned.
    static AsrModels downloadAndLoad(const std::optional<std::filesystem::path>& to = std::nullopt,
                                     const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
                                     AsrModelVersion version = AsrModelVersion::v3,
                                     ParakeetEncoderPrecision encoderPrecision = ParakeetEncoderPrecision::int8,
                                     std::optional<platform::coreml::MLComputeUnits> encoderComputeUnits = std::nullopt,
                                     const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {},
                                     const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig());

    // load from the version's default folder, precision int8.
    static AsrModels loadFromCache(const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
                                   AsrModelVersion version = AsrModelVersion::v3,
                                   std::optional<platform::coreml::MLComputeUnits> encoderComputeUnits = std::nullopt,
                                   const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {},
                                   const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig());

    // load of v3, int8, from `directory` or the default v3 folder.
    static AsrModels loadWithAutoRecovery(const std::optional<std::filesystem::path>& directory = std::nullopt,
                                          const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
                                          std::optional<platform::coreml::MLComputeUnits> encoderComputeUnits = std::nullopt,
                                          const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {},
                                          const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig());

    // Loads every file from `directory` itself, without the network and without repair.
    // The vocabulary must hold a piece for every id below the version's blank id
    // (loadingFailed "Local vocabulary must contain every token before the blank ID"); a
    // missing bundle is modelNotFound; a "CtcHead.mlmodelc" there is loaded too. Core ML
    // errors pass on unchanged.
    static AsrModels loadLocal(const std::filesystem::path& directory, AsrModelVersion version = AsrModelVersion::v3,
                               const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt,
                               ParakeetEncoderPrecision encoderPrecision = ParakeetEncoderPrecision::int8,
                               std::optional<platform::coreml::MLComputeUnits> encoderComputeUnits = std::nullopt);

    // Whether the version's default folder holds a complete set whose models all open (on
    // the CPU). Every problem is logged and answered false; never throws.
    static bool isModelValid(AsrModelVersion version,
                             ParakeetEncoderPrecision encoderPrecision = ParakeetEncoderPrecision::int8) noexcept;

    // Low-precision GPU accumulation allowed, cpuAndNeuralEngine.
    static platform::coreml::MLModelConfiguration defaultConfiguration();
    // cpuOnly when the environment holds "CI" (any value), else cpuAndNeuralEngine.
    static platform::coreml::MLModelConfiguration optimizedConfiguration(
        bool enableFP16 = true,
        const platform::foundation::Environment& env = platform::foundation::Environment::process());
    // Options with no output backings.
    static platform::coreml::MLPredictionOptions optimizedPredictionOptions();

    // "cpuOnly", "cpuAndGPU", "all", "cpuAndNeuralEngine", or "unknown(<n>)" for any other
    // value, as the load log writes compute units.
    static std::string computeUnitsName(platform::coreml::MLComputeUnits units);

private:
    static void ensureVocabularyDownloaded(AsrModelVersion version, ParakeetEncoderPrecision encoderPrecision,
                                           const std::filesystem::path& targetDir, std::stop_token stop,
                                           const DownloadConfig& downloadConfig);
};

}  // namespace aurivox
