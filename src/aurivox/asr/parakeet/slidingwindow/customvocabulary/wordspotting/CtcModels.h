#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcModelVariant.h"
#include "aurivox/shared/download/DownloadConfig.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// A loaded Parakeet CTC model set: the mel front end, the encoder with its CTC head, the
// configuration both were loaded with and the head's vocabulary (token id to piece). A plain
// value: copies share the models, which may serve several threads at once.
//
// The static operations find, fetch and load such a set; they keep no state and run on the
// caller's thread (`stop` cancels the hub request or wait in progress). A set lives in the
// folder named after its repository ("parakeet-ctc-110m-coreml", "parakeet-ctc-0.6b-coreml")
// below the models root. download, load and downloadAndLoad hand the hub the given folder's
// parent as the models root, so the hub fills parent/<repository folder>: the folder given
// to them should be named so. modelsExist and the vocabulary read the given folder itself.
// Every line is logged at info level by the "CtcModels" logger.
struct CtcModels {
    using ModelPtr = std::shared_ptr<platform::coreml::MLModel>;
    using Vocabulary = std::unordered_map<int, std::string>;

    // Inputs "audio", "audio_length"; output "melspectrogram_features".
    ModelPtr melSpectrogram;
    // Inputs "melspectrogram_features", "mel_length"; output "ctc_head_raw_output" or
    // "ctc_head_output".
    ModelPtr encoder;
    platform::coreml::MLModelConfiguration configuration;
    Vocabulary vocabulary;
    CtcModelVariant variant = CtcModelVariant::ctc110m;

    // Low-precision GPU accumulation allowed, cpuAndNeuralEngine.
    static platform::coreml::MLModelConfiguration defaultConfiguration();
    // Application Support + "Aurivox" + "Models" + the variant's repository folder.
    static std::filesystem::path defaultCacheDirectory(CtcModelVariant variant);
    // Whether both model bundles and "vocab.json" exist in `directory`. Never fails.
    static bool modelsExist(const std::filesystem::path& directory);

    // Makes sure the set is in `to` (default: defaultCacheDirectory) and returns that folder.
    // Without force a complete folder returns at once, without a request. Otherwise (with
    // force after removing the set's folder, parent/<repository folder>, and nothing else:
    // a given folder named otherwise is kept) each model is fetched and opened once through
    // the model hub, which repairs a broken cache once. A "vocab.json" still missing then is
    // fetched with the rest of the repository's files. Errors of the file system and the hub
    // pass on unchanged.
    static std::filesystem::path download(const std::optional<std::filesystem::path>& to, CtcModelVariant variant,
                                          bool force, const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig(),
                                          std::stop_token stop = {});

    // Loads both models through the model hub from parent/<repository folder> (fetching what is
    // missing, repairing once) with defaultConfiguration, and the vocabulary of `directory`.
    // A model the hub did not return is AsrModelsError::loadingFailed "Failed to load CTC
    // MelSpectrogram or AudioEncoder models". Vocabulary errors as loadVocabulary's.
    static CtcModels load(const std::filesystem::path& directory, CtcModelVariant variant,
                          const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig(),
                          std::stop_token stop = {});

    // Loads the set straight from `directory`, without the hub: the mel bundle (missing:
    // AsrModelsError::modelNotFound "MelSpectrogram"), then the encoder (missing:
    // modelNotFound "AudioEncoder"), each compiled afresh into a temporary folder (removed
    // again at once) when the direct load fails; then the vocabulary. Core ML errors of the
    // compile or of the load after it pass on unchanged.
    static CtcModels loadDirect(const std::filesystem::path& directory, CtcModelVariant variant);

    // download (force off) into `to`, then load from the folder it returned.
    static CtcModels downloadAndLoad(const std::optional<std::filesystem::path>& to, CtcModelVariant variant,
                                     const DownloadConfig& downloadConfig = DownloadConfig::defaultConfig(),
                                     std::stop_token stop = {});

    // `directory`/"vocab.json": a JSON object of pieces keyed by decimal ids (an optional
    // sign, then ASCII digits; other keys, and ids beyond 32 bits, are skipped). Throws
    // AsrModelsError::modelNotFound "vocab.json" when the file is missing, FileError or
    // JsonError when it cannot be read or parsed, and AsrModelsError::loadingFailed
    // "Invalid CTC vocab.json at <path>" when it is not an object of text pieces or names no
    // id at all.
    static Vocabulary loadVocabulary(const std::filesystem::path& directory);
};

}  // namespace aurivox
