#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/BpeTokenizer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizerError.h"
#include "platform/foundation/Environment.h"

namespace aurivox {

// Turns vocabulary terms into the token ids of a Parakeet CTC model, through the
// tokenizer.json of the model's folder: with a leading word-boundary mark (a term heard as a
// word of its own), without it (a term heard inside a word), or both. Never changed after
// loading; any thread may use one.
class CtcTokenizer {
public:
    using Error = CtcTokenizerError;

    // The tokenizer of the 110M CTC model in the user's model cache (defaultModelDirectory).
    // Nothing is created or downloaded here.
    static CtcTokenizer load();
    // Throws Error::tokenizerNotFound when `directory`/tokenizer.json does not exist, and
    // Error::initializationFailed wrapping whatever BpeTokenizer::load throws.
    static CtcTokenizer load(const std::filesystem::path& directory);

    // Application Support + "Aurivox" + "Models" + "parakeet-ctc-110m-coreml". Throws
    // Error::applicationSupportNotFound when no home folder can be found at all: no absolute
    // XDG_DATA_HOME, no HOME and no user-database entry. `userDatabaseHome` absent: the user
    // database is asked.
    static std::filesystem::path defaultModelDirectory(
        const platform::foundation::Environment& env = platform::foundation::Environment::process(),
        std::optional<std::optional<std::filesystem::path>> userDatabaseHome = std::nullopt);

    // The ids with the word-boundary mark in front.
    std::vector<int> encode(std::string_view text) const;
    // The ids without it.
    std::vector<int> encodeWithoutBoundary(std::string_view text) const;
    // Both encodings, the one with the mark first; only that one when the two are equal.
    std::vector<std::vector<int>> encodeVariants(std::string_view text) const;

    const BpeTokenizer& bpeTokenizer() const { return bpeTokenizer_; }

private:
    explicit CtcTokenizer(BpeTokenizer tokenizer) : bpeTokenizer_(std::move(tokenizer)) {}

    BpeTokenizer bpeTokenizer_;
};

}  // namespace aurivox
