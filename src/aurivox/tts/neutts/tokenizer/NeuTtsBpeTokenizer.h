#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/chatterbox/ByteLevelBpe.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Regex.h"

namespace aurivox {

// The NeuTTS-Vel text tokenizer: byte-level BPE read from a Hugging Face "tokenizer.json". The
// text is cut by the file's split pattern (ICU syntax), each piece's UTF-8 bytes become GPT-2's
// byte characters, pairs merge by rank, and the symbols are looked up in the vocabulary (symbols
// without an entry are dropped). Normaliser, decoder and post-processor settings are not read,
// and added tokens are never matched inside a text. Immutable once built; any number of threads
// may encode at once.
class NeuTtsBpeTokenizer {
public:
    // The tokenizer's one failure: what() is "Malformed tokenizer.json: <detail>".
    class TokenizerError : public std::runtime_error {
    public:
        static TokenizerError malformedTokenizerJson(std::string detail);
        const std::string& detail() const { return detail_; }
        std::string errorDescription() const { return what(); }

    private:
        explicit TokenizerError(std::string detail);
        std::string detail_;
    };

    // The pattern a file without a usable split gets: Qwen's pre-tokenisation.
    static constexpr std::string_view defaultPattern =
        R"((?i:'s|'t|'re|'ve|'m|'ll|'d)|[^\r\n\p{L}\p{N}]?\p{L}+|\p{N}| ?[^\s\p{L}\p{N}]+[\r\n]*|\s*[\r\n]+|\s+(?!\S)|\s+)";

    // Throws FileError when the file cannot be read, JsonError when it is no JSON,
    // TokenizerError ("root is not an object", "missing model.vocab", "missing model.merges",
    // "<where> has the id <value>, not one from 0 to 2147483647" for a vocabulary entry or added
    // token whose id is a number outside that range; one whose id is no number is skipped) and
    // RegexError when the split pattern does not compile.
    explicit NeuTtsBpeTokenizer(const std::filesystem::path& tokenizerJsonURL);

    // The text's token ids; an empty text gives none. Never fails.
    std::vector<std::int64_t> encode(std::string_view text) const;

    // A special token's id: the added tokens first, then the vocabulary.
    std::optional<std::int64_t> tokenId(std::string_view token) const;

    // One more than the largest id of the vocabulary and the added tokens (0 when both are empty).
    std::int64_t idLimit() const { return idLimit_; }

    const std::unordered_map<std::string, std::int64_t>& vocab() const { return vocab_; }
    const std::unordered_map<std::string, std::int64_t>& addedTokens() const { return addedTokens_; }
    const std::string& splitPattern() const { return splitPattern_; }

    // The split pattern of a parsed file: the pre-tokenizer's own when it is a split with a
    // "Regex" pattern, else that of the first such split in its "pretokenizers", else
    // defaultPattern.
    static std::string extractSplitPattern(const platform::foundation::Json& root);

private:
    NeuTtsBpeTokenizer(const platform::foundation::Json& root, int);

    std::unordered_map<std::string, std::int64_t> vocab_;
    std::unordered_map<std::string, std::int64_t> addedTokens_;
    ByteLevelBpe merges_;
    std::int64_t idLimit_ = 0;
    std::string splitPattern_;
    platform::foundation::Regex splitRegex_;
};

}  // namespace aurivox
