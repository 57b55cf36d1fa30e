#include "EnglishSentenceText.h"

#include "pretokenize.h"
#include "span_search.h"

namespace veve {

EnglishSentenceText::EnglishSentenceText(std::string_view trimmed, const ParserRegistry& parsers)
    : chain(chains::itn_en_sentence(parsers)),
      tokens(pretokenize(trimmed)),
      words(tokens, TextWords::Casing::ascii),
      refused(next_refused(tokens, parsers.itn_en.known_token)),
      answers(tokens.size()),
      keeping(tokens, chains::keeping_words(chain)) {}

chains::SpanContext EnglishSentenceText::context(const SpanPlace& place, bool digit_reading, bool keep_second) {
    return {.digit_reading = digit_reading,
            .keep_second = keep_second,
            .place = &place,
            .words = &words,
            .answers = &answers,
            .unknown_token = refused[place.begin] < place.end,
            .keeping_places = &keeping};
}

}  // namespace veve
