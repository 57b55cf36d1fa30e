#include "aurivox/asr/detail/OfflineModelFiles.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <optional>

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/StringUtils.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::detail {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Json;

}  // namespace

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
