#include "EnglishSentenceText.h"

#include "itn/en/SentenceSpan.h"
#include "itn/en/cardinal.h"
#include "pretokenize.h"
#include "span_search.h"

namespace veve {

EnglishSentenceText::EnglishSentenceText(std::string_view trimmed, const ParserRegistry& parsers)
    : chain(chains::itn_en_sentence(parsers)),
      tokens(pretokenize(trimmed)),
      words(tokens, TextWords::Casing::ascii),
      refused(next_refused(tokens, parsers.itn_en.known_token)),
      answers(tokens.size()),
      keeping(tokens, chains::keeping_words(chain)),
      fixed_words(itn::en::SentenceSpan::fixed_expression_words(tokens, words)) {
    number_tokens.reserve(tokens.size());
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string_view token = words.text(t, t + 1);
        number_tokens.push_back(itn::en::cardinal::ONES->contains(token) || itn::en::cardinal::TENS->contains(token) ||
                                itn::en::cardinal::SCALES->contains(token) ||
                                itn::en::cardinal::single_digit_char(token).has_value());
    }
}

chains::SpanContext EnglishSentenceText::context(const SpanPlace& place, bool digit_reading, bool keep_second) {
    return {.digit_reading = digit_reading,
            .keep_second = keep_second,
            .place = &place,
            .words = &words,
            .answers = &answers,
            .unknown_token = refused[place.begin] < place.end,
            .keeping_places = &keeping,
            .number_tokens = &number_tokens,
            .fixed_words = &fixed_words};
}

}  // namespace veve
