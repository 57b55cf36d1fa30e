/*
 * Wraps a BPE tokenizer loaded from a model folder and offers its encoding with or without the
 * word-boundary mark. Loading resolves the folder, checks for tokenizer.json, then builds the
 * tokenizer; the encode methods only read it.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizer.h"

#include <exception>

#include "aurivox/Repo.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;

}  // namespace

fs::path CtcTokenizer::defaultModelDirectory(const platform::foundation::Environment& env,
                                             std::optional<std::optional<fs::path>> userDatabaseHome) {
    const auto models = MLModelConfigurationUtils::modelsDirectoryIfHomeKnown(env, userDatabaseHome);
    if (!models) throw Error::applicationSupportNotFound();
    return *models / Repo(Repo::parakeetCtc110m).folderName();
}

CtcTokenizer CtcTokenizer::load() { return load(defaultModelDirectory()); }

CtcTokenizer CtcTokenizer::load(const fs::path& directory) {
    const fs::path file = directory / "tokenizer.json";
    std::error_code ignored;
    if (!fs::exists(file, ignored)) throw Error::tokenizerNotFound(file);
    // The file check above gives a missing file its own error; whatever is thrown from here on, of
    // any type, is kept inside initializationFailed as its cause.
    try {
        return CtcTokenizer(BpeTokenizer::load(directory));
    } catch (...) {
        throw Error::initializationFailed(std::current_exception());
    }
}

std::vector<int> CtcTokenizer::encode(std::string_view text) const {
    return bpeTokenizer_.encode(text, false, true);
}

std::vector<int> CtcTokenizer::encodeWithoutBoundary(std::string_view text) const {
    return bpeTokenizer_.encode(text, false, false);
}

std::vector<std::vector<int>> CtcTokenizer::encodeVariants(std::string_view text) const {
    std::vector<std::vector<int>> variants{encode(text)};
    std::vector<int> plain = encodeWithoutBoundary(text);
    // The marked encoding is already in the list, so it is never empty: encodings {5, 9} and {9}
    // give two entries, {9} and {9} just one.
    if (plain != variants.front()) variants.push_back(std::move(plain));
    return variants;
}

}  // namespace aurivox
