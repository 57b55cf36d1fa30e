#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace aurivox {

// One term of a user's custom vocabulary: its canonical spelling, an optional boost weight,
// other spellings, token ids in a recognizer's and in the CTC model's vocabulary, and an
// optional similarity threshold of its own. A plain value.
struct CustomVocabularyTerm {
    std::string text;
    std::optional<float> weight;
    // Never an empty list where the loaders made the term (they store none instead).
    std::optional<std::vector<std::string>> aliases;
    std::optional<std::vector<int>> tokenIds;
    std::optional<std::vector<int>> ctcTokenIds;
    // Always within 0...1 when present.
    std::optional<float> minSimilarity;
    // `text` lower-cased (full, locale-independent); never read from or written to JSON.
    std::string textLowercased;

    // Stores the arguments; a present minSimilarity is clamped into 0...1 (not a number
    // becomes 0), and textLowercased is derived from text.
    explicit CustomVocabularyTerm(std::string text, std::optional<float> weight = std::nullopt,
                                  std::optional<std::vector<std::string>> aliases = std::nullopt,
                                  std::optional<std::vector<int>> tokenIds = std::nullopt,
                                  std::optional<std::vector<int>> ctcTokenIds = std::nullopt,
                                  std::optional<float> minSimilarity = std::nullopt);

    // A term object: "text" (a string, required), "weight" and "minSimilarity" (numbers),
    // "aliases" (strings), "tokenIds" and "ctcTokenIds" (integers); optional keys may be
    // missing or null, other keys are ignored. Anything else throws JsonError. The
    // constructor's clamp applies.
    static CustomVocabularyTerm fromJson(const platform::foundation::Json& object);
    // "text" always, each optional key only when present.
    platform::foundation::Json toJson() const;

    bool operator==(const CustomVocabularyTerm&) const = default;
};

}  // namespace aurivox
