#include "aurivox/asr/detail/OfflineModelFiles.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <system_error>
#include <optional>

#include "aurivox/shared/ASRError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"

namespace aurivox::detail {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Json;

// A decimal integer with an optional leading sign and nothing else; none otherwise or when
// it does not fit.
std::optional<std::int64_t> tokenId(std::string_view key) {
    std::string_view digits = key;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // Parsed with the sign, so the most negative value fits too.
    const std::string text = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::shared_ptr<platform::coreml::MLModel> OfflineModelFiles::loadModel(
    const fs::path& directory, std::string_view stem, const platform::coreml::MLModelConfiguration& configuration,
    std::string_view family) {
    const std::string name(stem);
    const fs::path compiled = directory / (name + ".mlmodelc");
    if (fs::exists(compiled)) return platform::coreml::MLModel::load(compiled, configuration);
    const fs::path package = directory / (name + ".mlpackage");
    if (fs::exists(package)) {
        // The compiled copy lives in a private temporary folder of its own; the loaded model
        // no longer needs it, so nothing is left behind, whatever the load's outcome.
        const fs::path compiledBundle = platform::coreml::MLModel::compileModel(package);
        std::shared_ptr<platform::coreml::MLModel> model;
        std::exception_ptr failure;
        try {
            model = platform::coreml::MLModel::load(compiledBundle, configuration);
        } catch (...) {
            failure = std::current_exception();
        }
        std::error_code ignored;
        fs::remove_all(compiledBundle.parent_path(), ignored);
        if (failure) std::rethrow_exception(failure);
        return model;
    }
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
            if (const auto id = tokenId(key)) vocabulary[*id] = piece.get<std::string>();
        }
        return vocabulary;
    }
    throw ASRError::processingFailed("Failed to parse vocab.json (expected array or dict)");
}

}  // namespace aurivox::detail
