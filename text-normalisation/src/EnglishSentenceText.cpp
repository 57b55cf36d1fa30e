#include "EnglishSentenceText.h"

#include "itn/en/SentenceSpan.h"
#include "itn/en/cardinal.h"
#include "itn/en/electronic.h"
#include "number_spacing.h"
#include "pretokenize.h"
#include "span_search.h"
#include "text.h"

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
    const std::vector<bool> articles = itn::en::SentenceSpan::articles_of_numbers(tokens, words, fixed_words);
    next_article.assign(tokens.size(), tokens.size());
    for (size_t t = tokens.size(); t > 0; --t) {
        next_article[t - 1] = articles[t - 1] ? t - 1 : t < tokens.size() ? next_article[t] : tokens.size();
        // Read as "one", the article is a number word of the span.
        if (articles[t - 1]) number_tokens[t - 1] = true;
    }
    // A span is its tokens each after its separator, so the words it holds are those of the
    // tokens put back together (white space of any kind there is one space).
    std::string whole;
    whole.reserve(trimmed.size());
    for (const Pretoken& token : tokens) {
        whole += token.separator;
        whole += token.text;
    }
    address_words = itn::en::electronic::may_hold_address(whole);
}

std::optional<std::string> EnglishSentenceText::respelled(const SpanPlace& place) const {
    if (next_article[place.begin] >= place.end) return std::nullopt;
    std::string text;
    for (size_t t = place.begin; t < place.end; ++t) {
        if (t > place.begin) text += tokens[t].separator;
        text += t == next_article[t] ? std::string_view("one") : std::string_view(tokens[t].text);
    }
    return text;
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
            .fixed_words = &fixed_words,
            // A respelled span ("one" for an article) is read as it is asked.
            .address_words = address_words || next_article[place.begin] < place.end};
}

std::optional<std::string> EnglishSentenceText::answer(std::string_view span, const SpanPlace& place,
                                                    const chains::SpanContext& context,
                                                    const ParserRegistry& parsers) const {
    const std::optional<std::string> respelled_words = respelled(place);
    const std::string_view asked = respelled_words ? std::string_view(*respelled_words) : span;
    std::optional<std::pair<std::string, size_t>> found = chains::ask_which(chain, asked, context);
    // An answer that gives the respelled words back unchanged changes nothing.
    if (!found || (respelled_words && text::trim_view(found->first) == text::trim_view(asked))) return std::nullopt;
    // A code keeps its letter with its digits ("t480").
    if (chain[found->second].parser == &parsers.itn_en.house_number) return std::optional(std::move(found->first));
    return with_numbers_apart(asked, std::move(found->first));
}

}  // namespace veve
