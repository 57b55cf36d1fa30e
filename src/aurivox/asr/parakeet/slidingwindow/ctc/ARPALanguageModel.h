#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace aurivox {

// A word bigram model read from an ARPA back-off n-gram file: the unigram and bigram
// sections, in natural logarithms, scored with one level of back-off. Higher orders are read
// past. Read-only after loading: one model may serve any number of threads.
struct ARPALanguageModel {
    struct Entry {
        float logProb = 0.0f;  // natural log
        float backoff = 0.0f;  // natural log
        bool operator==(const Entry&) const = default;
    };

    // ln 10 in single precision: the factor for every base-10 value of the file.
    static constexpr float log10ToNat = 2.3025851f;
    // The log-probability of a word that is no unigram.
    static constexpr float unkLogProb = -23.026f;

    // Looked up by string_view as well, so scoring makes no copies of the words.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view word) const noexcept { return std::hash<std::string_view>{}(word); }
    };
    template <typename Value>
    using WordMap = std::unordered_map<std::string, Value, WordHash, std::equal_to<>>;

    WordMap<Entry> unigrams;
    // First word to second word to entry.
    WordMap<WordMap<Entry>> bigrams;

    // Reads the file line by line (each trimmed at both ends; a line that is not valid UTF-8
    // ends the load quietly, keeping what was read, and so does the end of the file without
    // "\end\"). Lines beginning "\data\" and "ngram " are header lines; "\end\" ends the
    // model; any other line beginning with a backslash names the current section. Other
    // lines are records, split at runs of tabs and spaces: the base-10 log-probability, then
    // as many words as the section's order, then an optional base-10 back-off (0 when it is
    // no number); further fields are ignored. A record whose first field is no number is
    // logged ("Skipping malformed ARPA line: <line>") and skipped, in any section; one with
    // too few fields, or outside "\1-grams:" and "\2-grams:", is skipped silently. A later
    // record of the same n-gram replaces an earlier one. Numbers are read as strtof reads
    // them in the POSIX locale, the whole field. Throws ARPAError::cannotOpen.
    static ARPALanguageModel load(const std::filesystem::path& file);

    // The bigram's log-probability when the model has one for (prev, word); otherwise the
    // previous word's back-off (0 without one, or when it is no unigram) plus the word's
    // unigram log-probability, or unkLogProb for an unknown word.
    float score(std::string_view word, std::optional<std::string_view> prev) const;
};

}  // namespace aurivox
