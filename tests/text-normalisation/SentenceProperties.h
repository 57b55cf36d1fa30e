#pragma once

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Helpers of the sentence properties: numbers spelled by a language's own speller, put into
// sentences, must come back in digits with every other word as it was.
namespace veve::testing {

// A number from 0 to `largest`: its count of digits is drawn first, so that a two-digit number
// is as likely as a nine-digit one, and one in four is rounded down to whole tens, hundreds,
// thousands or more ("deux mille", "three million"), as numbers are often said.
inline int64_t draw_number(std::mt19937_64& random, int64_t largest) {
    int digits = 1;
    for (int64_t power = 10; power <= largest; power *= 10) ++digits;
    const int count = std::uniform_int_distribution<int>(1, digits)(random);
    int64_t low = 0;
    int64_t high = 9;
    for (int i = 1; i < count; ++i) {
        low = high + 1;
        high = high * 10 + 9;
    }
    if (high > largest) high = largest;
    int64_t value = std::uniform_int_distribution<int64_t>(low, high)(random);
    if (count > 1 && std::uniform_int_distribution<int>(0, 3)(random) == 0) {
        int64_t unit = 1;
        for (int i = std::uniform_int_distribution<int>(1, count - 1)(random); i > 0; --i) unit *= 10;
        value -= value % unit;
    }
    return value;
}

// The text's words (runs of characters between spaces).
inline std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Whether every one of `words` is a word of the text, in the order given.
inline bool holds_in_order(std::string_view text, const std::vector<std::string>& words) {
    const std::vector<std::string> all = words_of(text);
    size_t at = 0;
    for (const std::string& word : all) {
        if (at < words.size() && word == words[at]) ++at;
    }
    return at == words.size();
}

// The text with each whole word that is the first of a pair replaced by the second.
inline std::string replace_words(std::string_view text, const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const std::string& word : words_of(text)) {
        if (!out.empty()) out += ' ';
        std::string replaced = word;
        for (const auto& [from, to] : pairs) {
            if (word == from) replaced = to;
        }
        out += replaced;
    }
    return out;
}

// One piece of a mixed sentence: a plain word, or a number as spoken and as written.
struct SentencePiece {
    std::string spoken;
    std::string written;
    bool number = false;
};

// The plain words, the spoken sentence and the written one of a list of pieces.
struct MixedSentence {
    std::vector<std::string> plain_words;
    std::string spoken;
    std::string written;
};

inline MixedSentence join_pieces(const std::vector<SentencePiece>& pieces) {
    MixedSentence sentence;
    for (const SentencePiece& piece : pieces) {
        if (!piece.number) sentence.plain_words.push_back(piece.spoken);
        sentence.spoken += (sentence.spoken.empty() ? "" : " ") + piece.spoken;
        sentence.written += (sentence.written.empty() ? "" : " ") + piece.written;
    }
    return sentence;
}

}  // namespace veve::testing
