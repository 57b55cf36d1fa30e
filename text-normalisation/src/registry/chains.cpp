#include "registry/chains.h"

#include "PartPlaces.h"
#include "SpanAnswers.h"
#include "ascii.h"
#include "itn/de/time.h"
#include "itn/en/SentenceSpan.h"
#include "itn/en/cardinal.h"
#include "itn/fr/SentenceSpan.h"
#include "text.h"

#include <algorithm>

namespace veve::chains {

namespace {

constexpr LinkCondition ALWAYS = LinkCondition::always;

// What starts a reading that keeps words the class does not know: the English clock time keeps
// the words before "X to Y" with a time marker ("call me from ten to five p m"), the French
// money those after a scale word ("deux millions de personnes"), the Spanish ordinal what a
// bracket at the span's start holds ("(capítulo) primero").
constexpr std::array<std::string_view, 1> EN_TIME_KEEPING{" to "};
// The French scale words (million, milliard, billion, billiard, trillion) all hold "illi".
constexpr std::array<std::string_view, 1> FR_MONEY_KEEPING{"illi"};
constexpr std::array<std::string_view, 1> ES_ORDINAL_KEEPING{"("};
// No class: a link the form does not ask.
const Parser NO_PARSER;

// The class's sentence form where the chain reads running text and the class has one.
const Parser* in_form(EuropeanForm form, const Parser& whole_input, const Parser& sentence) {
    return form == EuropeanForm::sentence && sentence ? &sentence : &whole_input;
}

}  // namespace

std::array<Link, 14> itn_en_span(const ParserRegistry& r) {
    const EnglishInverseParsers& en = r.itn_en;
    return {{
        {&r.custom_rules},
        {&en.whitelist},
        {&en.punctuation},
        {&en.word},
        {&en.time},
        {&en.date},
        {&en.money},
        {&en.measure},
        {&en.decimal},
        {&en.telephone},
        {&en.electronic},
        {&en.fraction},
        {&en.ordinal, LinkCondition::unless_second_kept},
        {&en.cardinal},
    }};
}

std::array<Link, 5> itn_en_aviation(const ParserRegistry& r) {
    const EnglishInverseParsers& en = r.itn_en;
    return {{
        {&r.custom_rules},
        {&en.whitelist},
        {&en.punctuation},
        {&en.word},
        {&en.cardinal_aviation},
    }};
}

std::array<Link, EN_SENTENCE_LINKS> itn_en_sentence(const ParserRegistry& r) {
    const EnglishInverseParsers& en = r.itn_en;
    // Every class but the custom rules, the addresses and the count before a compound measure
    // (whose noun may be any word) reads known tokens only. The conditions of the price, house
    // number and date links are looked at where their classes answer.
    constexpr bool KNOWN = true;
    return {{
        {&r.custom_rules},
        {&en.whitelist_whole_phrase, ALWAYS, KNOWN, {}, LinkCondition::en_whole_phrase},
        {&en.punctuation, ALWAYS, KNOWN, {}, LinkCondition::en_mark},
        {&en.count_and_measure, LinkCondition::en_number_words_then_one, false, {}, LinkCondition::en_count_measure},
        {&en.amount_without_currency, LinkCondition::en_number_words, KNOWN, {}, LinkCondition::en_priced},
        {&en.money, LinkCondition::en_number, KNOWN},
        {&en.measure, LinkCondition::en_number, KNOWN},
        {&en.cardinal_aviation, LinkCondition::en_number_digit_reading, KNOWN},
        {&en.house_number, LinkCondition::en_code_words, KNOWN, {}, LinkCondition::en_code_place},
        {&en.date, LinkCondition::en_number, KNOWN, {}, LinkCondition::en_no_clock_nor_quantity},
        {&en.year_of_two_groups, LinkCondition::en_number, KNOWN, {}, LinkCondition::en_two_group_year},
        {&en.time_in_sentence, LinkCondition::en_number_time, KNOWN, EN_TIME_KEEPING},
        {&en.electronic, LinkCondition::en_address},
        {&en.telephone_in_sentence, LinkCondition::en_number, KNOWN},
        {&en.version, LinkCondition::en_number, KNOWN},
        {&en.decimal, LinkCondition::en_number_decimal, KNOWN},
        {&en.fraction, LinkCondition::en_number, KNOWN},
        {&en.ordinal, LinkCondition::en_number_ordinal, KNOWN},
        {&en.cardinal, LinkCondition::en_number_cardinal, KNOWN},
    }};
}

std::array<Link, 14> itn_de_es(const ParserRegistry& r, const EuropeanInverseParsers& language, EuropeanForm form) {
    // In the sentence search every class but the custom rules and the addresses reads known
    // tokens only.
    const bool known = form == EuropeanForm::sentence;
    const std::span<const std::string_view> ordinal_keeping =
        &language == &r.itn_es ? std::span<const std::string_view>(ES_ORDINAL_KEEPING) : std::span<const std::string_view>();
    return {{
        {&r.custom_rules},
        {form == EuropeanForm::sentence ? &language.whitelist_whole_phrase : &language.whitelist, ALWAYS, known},
        {&language.punctuation, form == EuropeanForm::sentence ? LinkCondition::mark_outside_time : ALWAYS, known},
        {&language.time, ALWAYS, known},
        {&language.date, ALWAYS, known},
        {&language.money, ALWAYS, known},
        {form == EuropeanForm::sentence ? &language.opened_in_sentence : &NO_PARSER, LinkCondition::opened_first},
        {in_form(form, language.measure, language.measure_in_sentence), ALWAYS, known},
        {in_form(form, language.electronic, language.electronic_in_sentence)},
        {&language.ordinal, ALWAYS, known, ordinal_keeping},
        {&language.fraction, ALWAYS, known},
        {&language.decimal, ALWAYS, known},
        {in_form(form, language.cardinal, language.cardinal_in_sentence), ALWAYS, known},
        {in_form(form, language.telephone, language.telephone_in_sentence), ALWAYS, known},
    }};
}

std::array<Link, 15> itn_fr(const ParserRegistry& r, EuropeanForm form) {
    const EuropeanInverseParsers& fr = r.itn_fr;
    // In the sentence search every class but the custom rules and the addresses reads known
    // tokens only.
    const bool known = form == EuropeanForm::sentence;
    const LinkCondition in_sentence = form == EuropeanForm::sentence ? LinkCondition::fr_number : LinkCondition::always;
    return {{
        {&r.custom_rules},
        {&fr.whitelist, ALWAYS, known},
        {in_form(form, fr.punctuation, fr.punctuation_in_sentence), ALWAYS, known},
        {in_form(form, fr.word, fr.word_in_sentence), ALWAYS, known},
        {&fr.time, ALWAYS, known},
        {&fr.date, ALWAYS, known},
        {&fr.money, ALWAYS, known, FR_MONEY_KEEPING},
        {form == EuropeanForm::sentence ? &fr.opened_in_sentence : &NO_PARSER, LinkCondition::opened_first},
        {in_form(form, fr.measure, fr.measure_in_sentence), ALWAYS, known},
        {in_form(form, fr.electronic, fr.electronic_in_sentence)},
        {&fr.fraction, in_sentence, known},
        {&fr.ordinal, in_sentence, known},
        {&fr.decimal, ALWAYS, known},
        {in_form(form, fr.cardinal, fr.cardinal_in_sentence), ALWAYS, known},
        {in_form(form, fr.telephone, fr.telephone_in_sentence), ALWAYS, known},
    }};
}

std::array<Link, 14> tn_en(const ParserRegistry& r) {
    const EnglishSpeechParsers& en = r.tn_en;
    return {{
        {&en.whitelist},
        {&en.math},
        {&en.roman},
        {&en.money},
        {&en.measure},
        {&en.date},
        {&en.time},
        {&en.fraction},
        {&en.electronic},
        {&en.range},
        {&en.telephone},
        {&en.ordinal},
        {&en.decimal},
        {&en.cardinal},
    }};
}

std::array<Link, 17> tn_en_span(const ParserRegistry& r) {
    const EnglishSpeechParsers& en = r.tn_en;
    return {{
        {&en.whitelist},
        {&en.math},
        {&en.roman},
        {&en.money},
        {&en.measure},
        {&en.address},
        {&en.date},
        {&en.time},
        {&en.fraction},
        {&en.electronic},
        {&en.range},
        {&en.telephone},
        {&en.ordinal},
        {&en.decimal},
        {&en.cardinal},
        {&en.serial},
        {&en.word},
    }};
}

std::array<Link, 10> tn_language(const SpeechParsers& language) {
    return {{
        {&language.whitelist},
        {&language.money},
        {&language.measure},
        {&language.date},
        {&language.time},
        {&language.electronic},
        {&language.telephone},
        {&language.ordinal},
        {&language.decimal},
        {&language.cardinal},
    }};
}

std::array<const Pass*, 11> itn_hi(const ParserRegistry& r) {
    const HindiPasses& hi = r.itn_hi;
    return {&hi.whitelist, &hi.money,   &hi.date,    &hi.time,     &hi.measure, &hi.fraction,
            &hi.ordinal,   &hi.decimal, &hi.cardinal, &hi.telephone, &hi.address};
}

std::array<const Pass*, 6> itn_ja(const ParserRegistry& r) {
    const JapanesePasses& ja = r.itn_ja;
    return {&ja.fraction, &ja.decimal, &ja.date, &ja.time, &ja.ordinal, &ja.cardinal};
}

std::array<const Pass*, 8> itn_zh(const ParserRegistry& r) {
    const ChinesePasses& zh = r.itn_zh;
    return {&zh.whitelist, &zh.money, &zh.fraction, &zh.time, &zh.decimal, &zh.date, &zh.ordinal, &zh.cardinal};
}

namespace {

// A span of the one word "second" is six bytes once trimmed.
bool second_kept(std::string_view span, const SpanContext& context) {
    return context.keep_second && text::equals_ignoring_ascii_case(text::trim(span), "second");
}

// The span with the words around it as the English or French sentence links look at it: built
// once per span, and only when a link needs it. The French one is built only where the span holds
// a word it looks at.
class LazySpan {
public:
    LazySpan(std::string_view span, const SpanContext& context) : span_(span), context_(context) {}

    const itn::en::SentenceSpan& get() {
        if (!read_)
            read_.emplace(span_, context_.place, context_.words, context_.respelled ? nullptr : context_.fixed_words);
        return *read_;
    }
    bool may_hold_number() {
        if (!number_) number_ = get().may_hold_number();
        return *number_;
    }
    bool may_hold_french_number() {
        if (!french_)
            french_ = !itn::fr::SentenceSpan::has_ordinal_or_fraction_word(span_) ||
                      itn::fr::SentenceSpan(span_, context_.place, context_.words).may_hold_number();
        return *french_;
    }

private:
    std::string_view span_;
    const SpanContext& context_;
    std::optional<itn::en::SentenceSpan> read_;
    std::optional<bool> number_;
    std::optional<bool> french_;
};

// Whether the span's tokens before its last `but_last` ones (at least one token) are all number,
// scale or digit words, from the text's number tokens; nothing where the search gives none.
std::optional<bool> number_tokens_only(const SpanContext& context, size_t but_last) {
    if (!context.number_tokens || !context.place || context.respelled) return std::nullopt;
    const size_t begin = context.place->begin;
    const size_t end = context.place->end;
    if (end - begin <= but_last) return false;
    for (size_t t = begin; t < end - but_last; ++t)
        if (!(*context.number_tokens)[t]) return false;
    return true;
}

// Whether the span's first word is an English number word: from the text's number tokens where
// the search gives them (a span begins with its first token), else read without splitting the span
// or allocating (no number word is longer than nine letters).
bool starts_with_number_word(std::string_view span, const SpanContext& context) {
    if (context.number_tokens && context.place && !context.respelled)
        return (*context.number_tokens)[context.place->begin];
    const std::string_view trimmed = text::trim_view(span);
    const std::string_view first = trimmed.substr(0, std::min(trimmed.find(' '), trimmed.size()));
    std::array<char, 10> lower{};
    if (first.size() < 3 || first.size() > lower.size()) return false;
    for (size_t i = 0; i < first.size(); ++i)
        lower[i] = ascii::is_upper(first[i]) ? static_cast<char>(first[i] - 'A' + 'a') : first[i];
    const std::string_view word(lower.data(), first.size());
    return itn::en::cardinal::ONES->contains(word) || itn::en::cardinal::TENS->contains(word);
}

// The German words after which "punkt" and an hour are a time ("ab punkt zehn", "um punkt acht").
constexpr std::array<std::string_view, 8> DE_TIME_PREPOSITIONS{"um",   "ab",  "bis", "gegen",
                                                                "seit", "von", "vor", "nach"};

// Whether the span is a word of a time that the punctuation would read as a full stop: German
// "punkt" right before a number word of an hour, after a time preposition or before "uhr" ("ab
// punkt zehn", "punkt acht uhr"; "eins zwei drei punkt vier" keeps its mark); Spanish "punto"
// right after "en".
bool time_word(std::string_view, const SpanContext& context) {
    // A span of one token: the word is its text.
    if (!context.place || context.place->end != context.place->begin + 1) return false;
    const SpanPlace& place = *context.place;
    const std::string_view word = place.tokens[place.begin].text;
    if (text::equals_ignoring_ascii_case(word, "punkt")) {
        if (place.end >= place.tokens.size()) return false;
        const std::optional<int64_t> hour =
            itn::de::time::parse_time_number(text::lowercase(place.tokens[place.end].text));
        if (!hour || *hour > 24) return false;
        const auto before = [&](std::string_view preposition) {
            return text::equals_ignoring_ascii_case(place.tokens[place.begin - 1].text, preposition);
        };
        const bool after_preposition =
            place.begin > 0 && std::any_of(DE_TIME_PREPOSITIONS.begin(), DE_TIME_PREPOSITIONS.end(), before);
        return after_preposition || (place.end + 1 < place.tokens.size() &&
                                     text::equals_ignoring_ascii_case(place.tokens[place.end + 1].text, "uhr"));
    }
    return text::equals_ignoring_ascii_case(word, "punto") && place.begin > 0 &&
           text::equals_ignoring_ascii_case(place.tokens[place.begin - 1].text, "en");
}

// Whether the span is number words, or one letter and then number words ("t four eighty"): from
// the text's number tokens where the search gives them.
bool letter_then_number_tokens(std::string_view span, const SpanContext& context) {
    if (!context.number_tokens || !context.place || context.respelled) {
        const std::string_view trimmed = text::trim_view(span);
        const bool letter = trimmed.size() > 2 && ascii::is_letter(trimmed[0]) && trimmed[1] == ' ';
        return starts_with_number_word(letter ? trimmed.substr(2) : trimmed, SpanContext{});
    }
    const size_t begin = context.place->begin;
    const size_t end = context.place->end;
    const std::span<const Pretoken> tokens = context.place->tokens;
    // A letter that is a word of its own ("t", never the "s" of "it's").
    const bool letter = tokens[begin].text.size() == 1 && ascii::is_letter(tokens[begin].text[0]) && end - begin >= 2 &&
                        !tokens[begin + 1].separator.empty() && (begin == 0 || !tokens[begin].separator.empty());
    for (size_t t = letter ? begin + 1 : begin; t < end; ++t)
        if (!(*context.number_tokens)[t]) return false;
    return end > begin;
}

bool holds_other(LinkCondition condition, std::string_view span, const SpanContext& context, LazySpan& placed);

// Most links hold always: that is told without a call.
inline bool holds(LinkCondition condition, std::string_view span, const SpanContext& context, LazySpan& placed) {
    return condition == LinkCondition::always || holds_other(condition, span, context, placed);
}

bool holds_other(LinkCondition condition, std::string_view span, const SpanContext& context, LazySpan& placed) {
    switch (condition) {
    case LinkCondition::always:
        return true;
    case LinkCondition::unless_second_kept:
        return !second_kept(span, context);
    case LinkCondition::digit_reading_only:
        return context.digit_reading;
    case LinkCondition::en_number:
        return placed.may_hold_number();
    case LinkCondition::en_number_digit_reading:
        return context.digit_reading && placed.may_hold_number();
    case LinkCondition::en_number_date:
        return placed.may_hold_number() && !placed.get().is_clock_by_context();
    case LinkCondition::en_no_clock_nor_quantity:
        return !placed.get().is_clock_by_context() && !placed.get().before_quantity() &&
               !placed.get().ends_ordinal_range();
    case LinkCondition::en_two_group_year:
        return !placed.get().is_clock_by_context() && !placed.get().before_quantity() &&
               placed.get().year_said_before();
    case LinkCondition::en_priced:
        return placed.may_hold_number() && placed.get().is_amount_pair();
    case LinkCondition::en_code_place:
        return placed.may_hold_number() && placed.get().is_code_number();
    // A price and a house number are number words only: other spans are told from the text's
    // number tokens, without reading the span's words.
    case LinkCondition::en_number_words:
        return number_tokens_only(context, 0).value_or(starts_with_number_word(span, context));
    case LinkCondition::en_whole_phrase:
        return !starts_with_number_word(span, context) ||
               !(placed.get().is_clock_by_context() || placed.get().is_code_number() || placed.get().is_amount_pair());

    case LinkCondition::en_mark:
        return !placed.get().names_a_mark();
    case LinkCondition::en_code_words:
        return letter_then_number_tokens(span, context);
    case LinkCondition::en_number_words_then_one:
        return number_tokens_only(context, 1).value_or(starts_with_number_word(span, context));
    case LinkCondition::en_count_measure:
        return placed.may_hold_number() && placed.get().is_count_before_measure();
    case LinkCondition::en_address:
        return context.address_words;
    case LinkCondition::en_number_time:
        return placed.may_hold_number() && placed.get().means_time();
    case LinkCondition::en_number_decimal:
        return placed.may_hold_number() && !placed.get().is_whole_thousands();
    case LinkCondition::en_number_ordinal:
        return !second_kept(span, context) && placed.may_hold_number() && placed.get().ordinal_ranks();
    case LinkCondition::en_number_cardinal:
        return !context.digit_reading && placed.may_hold_number();
    case LinkCondition::fr_number:
        return placed.may_hold_french_number();
    case LinkCondition::mark_outside_time:
        return !time_word(span, context);
    case LinkCondition::opened_first:
        return context.place && context.next_opening &&
               (*context.next_opening)[context.place->begin] == context.place->begin;
    }
    return true;
}

// Whether the span holds one of the link's keeping words.
bool holds_keeping(const Link& link, std::string_view span, const SpanContext& context) {
    const auto keeps = [&](std::string_view words) {
        if (context.keeping_places && context.place && !context.respelled) {
            if (const auto held = context.keeping_places->holds(words, context.place->begin, context.place->end))
                return *held;
        }
        return text::contains_ignoring_ascii_case(span, words);
    };
    return std::any_of(link.keeping.begin(), link.keeping.end(), keeps);
}

// Whether a link of known tokens only may be handed the span: it holds no token they cannot
// read, or one of the link's keeping words. Asked of every link at every span: most are told
// without a call.
inline bool admits(const Link& link, std::string_view span, const SpanContext& context) {
    return !link.known_tokens_only || !context.unknown_token || (!link.keeping.empty() && holds_keeping(link, span, context));
}

// Whether the condition is told by the span's tokens alone, whatever stands around them.
bool told_by_tokens(LinkCondition condition) {
    return condition == LinkCondition::en_number_words || condition == LinkCondition::en_number_words_then_one ||
           condition == LinkCondition::en_code_words;
}

// Whether the link is asked the span: it admits the span, and its condition holds.
bool asks(const Link& link, std::string_view span, const SpanContext& context, LazySpan& placed) {
    return admits(link, span, context) && holds(link.condition, span, context, placed);
}

}  // namespace

std::optional<std::string> ask(std::span<const Link> chain, std::string_view span, const SpanContext& context) {
    if (auto answer = ask_which(chain, span, context)) return std::move(answer->first);
    return std::nullopt;
}

std::optional<std::pair<std::string, size_t>> ask_which(std::span<const Link> chain, std::string_view span,
                                                        const SpanContext& context) {
    LazySpan placed(span, context);
    if (!context.answers || chain.size() > SpanAnswers::SLOTS) {
        for (size_t i = 0; i < chain.size(); ++i) {
            const Link& link = chain[i];
            if (!*link.parser || !asks(link, span, context, placed)) continue;
            auto answer = (*link.parser)(span);
            if (answer && holds(link.answer_condition, span, context, placed)) return std::pair{std::move(*answer), i};
        }
        return std::nullopt;
    }
    // A link answers a span text alike wherever it stands; only whether it is asked there
    // depends on the place, and that matters only where it answers.
    SpanAnswers::Known& known = context.answers->of(span);
    for (size_t slot = 0; slot < chain.size(); ++slot) {
        const Link& link = chain[slot];
        if (!*link.parser) continue;
        if (known.asked(slot)) {
            const std::string* answer = known.answer(slot);
            if (answer && asks(link, span, context, placed) && holds(link.answer_condition, span, context, placed))
                return std::pair{*answer, slot};
            continue;
        }
        if (!asks(link, span, context, placed)) {
            // A span text the condition refuses by its tokens alone is refused wherever it stands.
            if (told_by_tokens(link.condition) && admits(link, span, context)) known.keep(slot, std::nullopt);
            continue;
        }
        std::optional<std::string> answer = (*link.parser)(span);
        known.keep(slot, answer);
        if (answer && holds(link.answer_condition, span, context, placed)) return std::pair{std::move(*answer), slot};
    }
    return std::nullopt;
}

std::vector<std::string_view> keeping_words(std::span<const Link> chain) {
    std::vector<std::string_view> words;
    for (const Link& link : chain)
        for (const std::string_view word : link.keeping)
            if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    return words;
}

std::optional<std::string> ask_spelled(std::span<const Link> chain, const EuropeanInverseParsers& language,
                                       std::string_view span, const SpanContext& context) {
    if (!language.spelling) return ask(chain, span, context);
    const std::string spelled = language.spelling(span);
    if (spelled == span) return ask(chain, span, context);
    SpanContext respelled = context;
    respelled.respelled = true;
    std::optional<std::string> answer = ask(chain, spelled, respelled);
    if (answer && text::trim(*answer) == text::trim(spelled)) return std::string(span);
    return answer;
}

std::string run_passes(std::span<const Pass* const> passes, std::string_view text) {
    std::string out(text);
    for (const Pass* pass : passes)
        if (*pass) out = (*pass)(out);
    return out;
}

}  // namespace veve::chains
