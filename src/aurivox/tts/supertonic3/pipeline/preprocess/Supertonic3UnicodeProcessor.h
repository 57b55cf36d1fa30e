#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace aurivox {

// The whole text front end of the Supertonic-3 engine: each text is cleaned by a fixed list of
// Unicode and punctuation rules, wrapped in its language's tags ("<en>Hello world.</en>") and
// turned into one token id per Unicode scalar through a table indexed by scalar value (the
// repository's "unicode_indexer.json"). No phonemizer, no language-specific normaliser.
//
// An immutable value; any thread.
class Supertonic3UnicodeProcessor {
public:
    // One id row per text: exactly textTFixed (128) ids, zeros after the text. One mask per text:
    // a list holding one list of 128 floats, 1.0 over the text's scalars and 0.0 after.
    struct Encoded {
        std::vector<std::vector<std::int64_t>> ids;
        std::vector<std::vector<std::vector<float>>> mask;
    };

    // Entry i is the token id of the scalar of value i.
    explicit Supertonic3UnicodeProcessor(std::vector<std::int64_t> indexer) : indexer_(std::move(indexer)) {}

    // The texts cleaned, tagged with their languages (pairwise) and encoded. A scalar at or
    // beyond the table's end gets id -1; scalars after the 128th are dropped. Throws
    // Supertonic3Error::unsupportedLanguage for a code outside the 32 (exact comparison),
    // before any text is encoded, and invalidTensorShape when the two lists differ in length.
    Encoded encode(const std::vector<std::string>& texts, const std::vector<std::string>& languages) const;

    // The scalars of the cleaned and tagged text, uncapped: whether it fits the 128 positions.
    // The same language check as encode().
    std::size_t processedLength(std::string_view text, std::string_view language) const;

    // For each length L, one list of maxLen floats, the first min(L, maxLen) 1.0, wrapped in a
    // list of one.
    static std::vector<std::vector<std::vector<float>>> mask(const std::vector<std::int64_t>& lengths, int maxLen);

    const std::vector<std::int64_t>& indexer() const { return indexer_; }

private:
    // The cleaning and tagging of one text, as scalars.
    static std::u32string preprocess(std::string_view text, std::string_view language);

    std::vector<std::int64_t> indexer_;
};

}  // namespace aurivox
