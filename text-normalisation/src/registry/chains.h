#pragma once

#include "SpanPlace.h"
#include "registry/ParserRegistry.h"
#include "tn/Reading.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veve {
class PartPlaces;
class SpanAnswers;
class TextWords;
}  // namespace veve

// The parser chains of every language and direction: which entries of a registry are asked, in
// which order, and under which conditions. A chain asks its links one after another and returns
// the first answer; later links are not asked.
namespace veve::chains {

enum class LinkCondition {
    always,
    // Skipped when keep_second is on and the span is "second" in any ASCII case.
    unless_second_kept,
    // Asked only with digit_reading on.
    digit_reading_only,
    // The English sentence search's number links: asked only where a number may stand
    // (itn::en::SentenceSpan::may_hold_number), and each besides only when:
    en_number,                 // (nothing more)
    en_number_digit_reading,   // digit_reading is on
    en_number_date,            // the span is no hour and digit that its context makes a time
    // The English sentence search's conditions on an answer:
    en_no_clock_nor_quantity,  // the span is no pair of numbers that its context makes a clock time, nor
                               // numbers before a quantity ("eleven twelve years old"), nor the second end
                               // of a range of ordinals ("the first to the tenth of june")
    en_two_group_year,         // as en_no_clock_nor_quantity, and a year that begins with "ten", "eleven" or
                               // "twelve" only where the words before make it one
                               // (itn::en::SentenceSpan::year_said_before)
    en_priced,                 // a number may stand there and the words around price a pair of numbers
                               // (itn::en::SentenceSpan::is_amount_pair)
    en_code_place,             // a number may stand there and it is a house number or code
                               // (itn::en::SentenceSpan::is_code_number)
    en_count_measure,          // a number may stand there, the span ends in a noun, a plural noun after it
    en_address,                // the text may hold an address (SpanContext::address_words)
    // And before asking:
    // (These two are told by the span's tokens alone.)
    en_number_words,           // the span is number, scale and digit words only
    en_number_words_then_one,  // the span is number words and then one word more
    en_code_words,             // the span is number words, or a single letter and number words
    en_mark,                   // the span is no name of a mark used as a noun ("a period of time", "on the
                               // dot"; itn::en::SentenceSpan::names_a_mark)
    // The English whole-phrase whitelist: not for numbers that their context makes a clock time,
    // a house number or code, or a price ("by seven eleven" is 07:11, "seven eleven elm road"
    // 711, "room seven eleven" 711, "it costs seven eleven" 7.11).
    en_whole_phrase,
    en_number_time,            // a clock time is meant there
    en_number_decimal,         // the span is no whole number of thousands
    en_number_ordinal,         // the span is not "second" kept (keep_second), and its ordinal ranks something
    en_number_cardinal,        // digit_reading is off
    // The French sentence search's ordinal and fraction links: asked only where such a word may
    // be read (itn::fr::SentenceSpan::may_hold_number).
    fr_number,
    // The German and Spanish sentence search's punctuation: not for a word of a time that the
    // words around it make one (German "punkt" right before an hour after a time preposition or
    // before "uhr", "ab punkt zehn uhr"; Spanish "punto" of "en punto", "a las dos en punto").
    mark_outside_time,
    // The German, Spanish and French sentence search's readings that begin with a word of their
    // own (a paying word, "zwischen", "entre"): asked only where the span's first token is one
    // (SpanContext::next_opening).
    opened_first,
};

struct Link {
    const Parser* parser;
    LinkCondition condition = LinkCondition::always;
    // The class declines every span that holds a token its language's known_token test refuses
    // (a word of none of the closed vocabularies: the number words, units, currencies, months and
    // the few words around them); the sentence search does not ask it such spans. Unless the
    // span holds one of `keeping` (in any ASCII case): a reading of the class that one of those
    // starts keeps words it does not know, so such a span is asked whatever its tokens.
    bool known_tokens_only = false;
    std::span<const std::string_view> keeping = {};
    // What must hold besides where the class answers: looked at only then, so that a span text
    // the class has declined costs no look at the words around it wherever it stands again.
    LinkCondition answer_condition = LinkCondition::always;
};

// What the conditional links look at besides the span.
struct SpanContext {
    bool digit_reading = false;
    bool keep_second = false;
    // The span's place in its text, when the sentence search asks; without one the span is
    // read as a text of its own.
    const SpanPlace* place = nullptr;
    // The words of the place's tokens, read once per text in the casing the sentence rules of its
    // language read them (English ASCII only, French fully); without them each span reads its own.
    const TextWords* words = nullptr;
    // What each link answered for the span texts asked so far in the text, one slot per link:
    // a link is asked a span text once, its conditions still looked at in every place.
    SpanAnswers* answers = nullptr;
    // Whether the span holds a token the language's known_token test refuses: the links that
    // read known tokens only are passed over.
    bool unknown_token = false;
    // Where the chain's keeping words stand in the place's text (keeping_words), so that whether
    // the span holds one is not read from the span again; without it, or for a span that is the
    // language's respelling of its place, the span is read.
    const PartPlaces* keeping_places = nullptr;
    bool respelled = false;
    // English: for each token of the place's text, whether it is a number, scale or digit word
    // ("one" to "ninety", "hundred", "oh"), read once per text; without it the span's words are read.
    const std::vector<bool>* number_tokens = nullptr;
    // English: itn::en::SentenceSpan::fixed_expression_words of the place's text.
    const std::vector<bool>* fixed_words = nullptr;
    // English: false where neither the place's text nor the span holds a word that every address
    // needs (itn::en::electronic::may_hold_address), read once per text.
    bool address_words = true;
    // German, Spanish and French: for each token of the place's text, the first token from there
    // on that opens a reading of its own (EuropeanInverseParsers::opens), or the token count.
    const std::vector<size_t>* next_opening = nullptr;
};

// The keeping words of the chain's links, each once.
std::vector<std::string_view> keeping_words(std::span<const Link> chain);

// Which forms of their classes the German, Spanish and French chains ask: the one-span
// operations read a whole input (the German and Spanish whitelists rewrite a phrase inside it),
// the sentence search a span of running text (a whitelist span is exactly one phrase, and the
// classes with a sentence form ask it).
enum class EuropeanForm { whole_input, sentence };

// English spoken to written, one span (normalize, normalize_inner).
std::array<Link, 14> itn_en_span(const ParserRegistry& registry);
// The links normalize_with_options asks first with digit_reading on.
std::array<Link, 5> itn_en_aviation(const ParserRegistry& registry);
// English spoken to written in the sentence search.
inline constexpr size_t EN_SENTENCE_LINKS = 19;
std::array<Link, EN_SENTENCE_LINKS> itn_en_sentence(const ParserRegistry& registry);
// German or Spanish spoken to written (the same order in both): try_de_taggers, try_es_taggers.
std::array<Link, 14> itn_de_es(const ParserRegistry& registry, const EuropeanInverseParsers& language,
                               EuropeanForm form);
// French spoken to written: try_fr_taggers.
std::array<Link, 15> itn_fr(const ParserRegistry& registry, EuropeanForm form);

// English written to spoken, one span (tn_normalize).
std::array<Link, 14> tn_en(const ParserRegistry& registry);
// English written to spoken in the sentence search (tn_parse_span).
std::array<Link, 17> tn_en_span(const ParserRegistry& registry);
// Written to spoken in de, es, fr, hi, ja and zh: the same ten classes in the same order.
std::array<Link, 10> tn_language(const SpeechParsers& language);

// What each link of tn_en_span and of tn_language reads, in the chain's order.
inline constexpr std::array<tn::Reading, 17> TN_EN_SPAN_READINGS{
    tn::Reading::whitelist, tn::Reading::other,     tn::Reading::other,   tn::Reading::money,   tn::Reading::measure,
    tn::Reading::other,     tn::Reading::date,      tn::Reading::time,    tn::Reading::other,   tn::Reading::electronic,
    tn::Reading::other,     tn::Reading::telephone, tn::Reading::ordinal, tn::Reading::decimal, tn::Reading::cardinal,
    tn::Reading::other,     tn::Reading::other};
inline constexpr std::array<tn::Reading, 10> TN_LANGUAGE_READINGS{
    tn::Reading::whitelist,  tn::Reading::money,     tn::Reading::measure, tn::Reading::date,    tn::Reading::time,
    tn::Reading::electronic, tn::Reading::telephone, tn::Reading::ordinal, tn::Reading::decimal, tn::Reading::cardinal};

// The whole-text passes of Hindi, Japanese and Chinese spoken to written, in their order.
std::array<const Pass*, 11> itn_hi(const ParserRegistry& registry);
std::array<const Pass*, 6> itn_ja(const ParserRegistry& registry);
std::array<const Pass*, 8> itn_zh(const ParserRegistry& registry);

// The first answer of the chain for the span; empty entries and links whose condition does not
// hold are passed over.
std::optional<std::string> ask(std::span<const Link> chain, std::string_view span, const SpanContext& context = {});

// The same, with the place in the chain of the link that answered.
std::optional<std::pair<std::string, size_t>> ask_which(std::span<const Link> chain, std::string_view span,
                                                        const SpanContext& context = {});

// The first answer of a German, Spanish or French chain for the span as the language spells it
// (its `spelling` pass). An answer that is that spelling unchanged is the span unchanged.
std::optional<std::string> ask_spelled(std::span<const Link> chain, const EuropeanInverseParsers& language,
                                       std::string_view span, const SpanContext& context = {});

// Feeds the text through the passes in order, each taking the previous one's output.
std::string run_passes(std::span<const Pass* const> passes, std::string_view text);

}  // namespace veve::chains
