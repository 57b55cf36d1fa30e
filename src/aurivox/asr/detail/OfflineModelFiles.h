#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox::detail {

// What the offline recognizers' model sets share when they read their folder: a model by
// its stem, and the vocabulary file.
class OfflineModelFiles {
public:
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
