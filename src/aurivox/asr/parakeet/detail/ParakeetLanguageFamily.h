#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "aurivox/Repo.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox::detail {

// The work of ParakeetLanguageModels, over a family's configuration copied into a value, so
// that only the thin typed wrapper is a template. Every operation runs on the caller's thread.
struct ParakeetLanguageFamily {
    int blankTokenId = 0;
    Repo repo = Repo::parakeetJa;
    std::string displayName;
    std::string loggerCategory;
    std::string preprocessorFile;
    std::string encoderFile;
    std::string decoderFile;
    std::string vocabularyFile;
    std::optional<std::string> jointFile;
    bool hasEncoderVariants = false;
    std::optional<std::string> fp32EncoderFile;

    struct Loaded {
        std::shared_ptr<platform::coreml::MLModel> preprocessor;
        std::shared_ptr<platform::coreml::MLModel> encoder;
        std::shared_ptr<platform::coreml::MLModel> decoder;
        std::shared_ptr<platform::coreml::MLModel> joint;
        platform::coreml::MLModelConfiguration configuration;
        std::map<std::int64_t, std::string> vocabulary;
        int blankId = 0;
    };

    Loaded load(const std::filesystem::path& directory, bool useInt8Encoder,
                const std::optional<platform::coreml::MLModelConfiguration>& configuration,
                const DownloadProgress::Handler& progressHandler, std::stop_token stop) const;
    std::filesystem::path download(const std::optional<std::filesystem::path>& directory, bool useInt8Encoder,
                                   bool downloadBothEncoders, bool force,
                                   const DownloadProgress::Handler& progressHandler, std::stop_token stop) const;
    bool modelsExist(const std::filesystem::path& directory) const;
    std::filesystem::path defaultCacheDirectory() const;
    static platform::coreml::MLModelConfiguration defaultConfiguration();

    // The encoder's file name and its label in the log ("default", "int8" or "fp32").
    std::pair<std::string, std::string> chosenEncoder(bool useInt8Encoder) const;
    std::map<std::int64_t, std::string> loadVocabulary(const std::filesystem::path& directory) const;
    // A new logger of the family's category, made for each use.
    AppLogger logger() const { return AppLogger(loggerCategory); }
};

}  // namespace aurivox::detail
