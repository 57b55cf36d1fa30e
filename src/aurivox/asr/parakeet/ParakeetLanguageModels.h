#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "aurivox/asr/parakeet/ParakeetLanguageModelConfig.h"
#include "aurivox/asr/parakeet/detail/ParakeetLanguageFamily.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// A loaded per-language Parakeet transducer set (preprocessor, encoder, decoder, an optional
// joint network and the vocabulary) of the family that Config describes. A plain value:
// copies share the models, which may serve several threads at once.
//
// The static operations find, fetch and load such a set; they keep no state and run on the
// caller's thread (`stop` cancels the hub request or wait in progress). A set lives in the
// folder named after Config::repo below the models root. Models are always loaded through
// the parent of the given folder joined with that name (the hub's folder), while the
// vocabulary and the presence check read the given folder itself, so the folder given should
// be named so. Lines are logged at info level by a logger of Config::loggerCategory.
template <ParakeetLanguageModelConfig Config>
struct ParakeetLanguageModels {
    std::shared_ptr<platform::coreml::MLModel> preprocessor;
    std::shared_ptr<platform::coreml::MLModel> encoder;
    std::shared_ptr<platform::coreml::MLModel> decoder;
    std::shared_ptr<platform::coreml::MLModel> joint;  // none when Config has no jointFile
    platform::coreml::MLModelConfiguration configuration;  // the configuration the load used
    std::map<std::int64_t, std::string> vocabulary;
    int blankId = 0;

    // Loads the models through the model hub (fetching what is missing, repairing a broken
    // cache once) with the compute units of `configuration` (default: defaultConfiguration()),
    // then the vocabulary of `directory`. The encoder is Config::encoderFile ("default")
    // without encoder variants; with them the int8 one for `useInt8Encoder`, else the fp32
    // one (Config::encoderFile when no fp32 file is named). A model the hub did not return is
    // AsrModelsError::loadingFailed "Failed to load <name> models (preprocessor, encoder, or
    // decoder missing)" or "Failed to load <name> joint model". Vocabulary errors: a missing
    // file is AsrModelsError::modelNotFound "vocab.json", one that is not a JSON array of
    // pieces or an object of decimal ids to pieces AsrModelsError::loadingFailed "Failed to
    // parse vocab.json - expected array or dictionary format", a read failure its FileError.
    static ParakeetLanguageModels load(const std::filesystem::path& directory, bool useInt8Encoder,
                                       const std::optional<platform::coreml::MLModelConfiguration>& configuration = {},
                                       const DownloadProgress::Handler& progressHandler = {},
                                       std::stop_token stop = {}) {
        auto loaded = family().load(directory, useInt8Encoder, configuration, progressHandler, std::move(stop));
        return {std::move(loaded.preprocessor), std::move(loaded.encoder), std::move(loaded.decoder),
                std::move(loaded.joint), std::move(loaded.configuration), std::move(loaded.vocabulary),
                loaded.blankId};
    }

    // Makes sure the set is in `directory` (default: defaultCacheDirectory()) and returns that
    // folder. Without force a folder where modelsExist holds returns at once. Otherwise (with
    // force after removing the hub's folder, parent/<repository folder>, and nothing else: a
    // given folder named otherwise is kept; a failed removal is thrown) the preprocessor,
    // decoder, chosen encoder (and with `downloadBothEncoders` the other of the pair, when
    // an fp32 file is named) and joint are fetched and opened once through the hub. Errors
    // of the file system and the hub pass on unchanged.
    static std::filesystem::path download(const std::optional<std::filesystem::path>& directory, bool useInt8Encoder,
                                          bool downloadBothEncoders, bool force,
                                          const DownloadProgress::Handler& progressHandler = {},
                                          std::stop_token stop = {}) {
        return family().download(directory, useInt8Encoder, downloadBothEncoders, force, progressHandler,
                                 std::move(stop));
    }

    // download (one encoder, force off) into `directory`, then load from the folder it
    // returned; the first error ends it.
    static ParakeetLanguageModels downloadAndLoad(
        const std::optional<std::filesystem::path>& directory, bool useInt8Encoder,
        const std::optional<platform::coreml::MLModelConfiguration>& configuration = {},
        const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {}) {
        const auto folder = download(directory, useInt8Encoder, false, false, progressHandler, stop);
        return load(folder, useInt8Encoder, configuration, progressHandler, std::move(stop));
    }

    // Whether the preprocessor, the decoder, the encoder (with variants and an fp32 file
    // named: either of the two), the joint when named and the vocabulary file exist in
    // `directory`; a symbolic link counts only when its target exists. Never fails.
    static bool modelsExist(const std::filesystem::path& directory) { return family().modelsExist(directory); }

    // Application Support + "Aurivox" + "Models" + Config::repo's folder name.
    static std::filesystem::path defaultCacheDirectory() { return family().defaultCacheDirectory(); }

    // Low-precision GPU accumulation allowed, CPU and Neural Engine.
    static platform::coreml::MLModelConfiguration defaultConfiguration() {
        return detail::ParakeetLanguageFamily::defaultConfiguration();
    }

private:
    static detail::ParakeetLanguageFamily family() {
        const auto text = [](std::optional<std::string_view> name) -> std::optional<std::string> {
            return name ? std::optional<std::string>(std::string(*name)) : std::nullopt;
        };
        return {static_cast<int>(Config::blankTokenId),
                Repo(Config::repo),
                std::string(std::string_view(Config::displayName)),
                std::string(std::string_view(Config::loggerCategory)),
                std::string(std::string_view(Config::preprocessorFile)),
                std::string(std::string_view(Config::encoderFile)),
                std::string(std::string_view(Config::decoderFile)),
                std::string(std::string_view(Config::vocabularyFile)),
                text(Config::jointFile),
                static_cast<bool>(Config::hasEncoderVariants),
                text(Config::fp32EncoderFile)};
    }
};

}  // namespace aurivox
