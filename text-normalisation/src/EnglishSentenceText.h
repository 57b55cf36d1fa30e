#pragma once

#include "PartPlaces.h"
#include "Pretoken.h"
#include "SpanAnswers.h"
#include "TextWords.h"
#include "registry/ParserRegistry.h"
#include "registry/chains.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veve {

// What the English spoken-to-written sentence search works out once per text and its chain reads
// at every span: the tokens, their words lower-cased, for each token the first token from there
// on that no class of known tokens reads, the answers kept per span text, where the chain's
// keeping words stand, which tokens are number words and which number words stand in fixed
// expressions. Kept for one text, on one thread.
struct EnglishSentenceText {
    EnglishSentenceText(std::string_view trimmed, const ParserRegistry& parsers);
    EnglishSentenceText(const EnglishSentenceText&) = delete;
    EnglishSentenceText& operator=(const EnglishSentenceText&) = delete;

    // The span's context as the search hands it to the chain, with the flags given.
    chains::SpanContext context(const SpanPlace& place, bool digit_reading = false, bool keep_second = false);

    // The text the chain reads for the span at the place, where it differs from the span: an
    // article that is the "one" of the number after it is read as "one" ("a hundred guests" as
    // "one hundred guests"), so that every class reads that number whole.
    std::optional<std::string> respelled(const SpanPlace& place) const;

    // The span's answer as the search takes it, the chain asked with `context`: the respelled
    // words read where there are any, and the spaces around its numbers kept but in a code.
    std::optional<std::string> answer(std::string_view span, const SpanPlace& place, const chains::SpanContext& context,
                                      const ParserRegistry& parsers) const;

    std::array<chains::Link, chains::EN_SENTENCE_LINKS> chain;
    std::vector<Pretoken> tokens;
    TextWords words;
    std::vector<size_t> refused;
    SpanAnswers answers;
    PartPlaces keeping;
    std::vector<bool> number_tokens;  // whether each token is a number, scale or digit word
    std::vector<bool> fixed_words;    // itn::en::SentenceSpan::fixed_expression_words
    // For each token, the first token from there on that is read as "one"
    // (itn::en::SentenceSpan::articles_of_numbers), or the token count.
    std::vector<size_t> next_article;
    // Whether the text put back together from its tokens holds a word every address needs.
    bool address_words = false;
};

}  // namespace veve
