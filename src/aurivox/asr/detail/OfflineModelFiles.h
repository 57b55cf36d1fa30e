#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "aurivox/Repo.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox::detail {

// What the offline model sets share when they find, fetch and read their folder: the
// repository's download, a model by its stem, and the vocabulary file.
class OfflineModelFiles {
public:
    // Whether a finished fetch is announced: the recognizers' model sets say so, the others
    // only announce the start.
    enum class SuccessLog { silent, announced };

    // The repository's folder under the models root `root`, after fetching it when needed. With
    // `force` the folder is removed first (a failure to remove is ignored) and fetched again;
    // otherwise a folder for which `modelsExist` holds is returned at once, after "<family>
    // models already present at: <folder>". The fetch logs "Downloading <family> models from
    // HuggingFace..." (and, when announced, "Successfully downloaded <family> models"; info, on
    // `logger`) around ModelHub::download of the repository with `variant`; its errors pass on
    // unchanged.
    static std::filesystem::path download(Repo repo, const std::filesystem::path& root, std::string_view family,
                                          std::optional<std::string_view> variant, SuccessLog successLog,
                                          bool force,
                                          const std::function<bool(const std::filesystem::path&)>& modelsExist,
                                          const AppLogger& logger, const DownloadProgress::Handler& progressHandler,
                                          std::stop_token stop);

    // "<stem>.mlmodelc" in the folder, else "<stem>.mlpackage" compiled afresh into a
    // temporary folder that is removed once the model is loaded; else
    // ASRError::processingFailed "<family> model not found: <stem>". Core ML errors pass on.
    static std::shared_ptr<platform::coreml::MLModel> loadModel(const std::filesystem::path& directory,
                                                                std::string_view stem,
                                                                const platform::coreml::MLModelConfiguration& configuration,
                                                                std::string_view family);

    // "vocab.json": a JSON array of pieces (the piece of id i at index i), or an object of
    // decimal ids (an optional sign and ASCII digits; other keys are skipped) to pieces.
    // Anything else is ASRError::processingFailed "Failed to parse vocab.json (expected array
    // or dict)"; a file that cannot be read throws platform::foundation::FileError.
    static std::map<std::int64_t, std::string> loadVocabulary(const std::filesystem::path& directory);
};

}  // namespace aurivox::detail
