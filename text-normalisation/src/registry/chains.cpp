#include "registry/chains.h"

#include "SpanAnswers.h"
#include "itn/en/SentenceSpan.h"
#include "text.h"

namespace veve::chains {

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

std::array<Link, 16> itn_en_sentence(const ParserRegistry& r) {
    const EnglishInverseParsers& en = r.itn_en;
    return {{
        {&r.custom_rules},
        {&en.whitelist_whole_phrase},
        {&en.punctuation},
        {&en.money, LinkCondition::en_number},
        {&en.measure, LinkCondition::en_number},
        {&en.cardinal_aviation, LinkCondition::en_number_digit_reading},
        {&en.date, LinkCondition::en_number_date},
        {&en.year_of_two_groups, LinkCondition::en_number},
        {&en.time, LinkCondition::en_number_time},
        {&en.electronic},
        {&en.telephone_in_sentence, LinkCondition::en_number},
        {&en.version, LinkCondition::en_number},
        {&en.decimal, LinkCondition::en_number_decimal},
        {&en.fraction, LinkCondition::en_number},
        {&en.ordinal, LinkCondition::en_number_ordinal},
        {&en.cardinal, LinkCondition::en_number_cardinal},
    }};
}

namespace {

// The class's sentence form where the chain reads running text and the class has one.
const Parser* in_form(EuropeanForm form, const Parser& whole_input, const Parser& sentence) {
    return form == EuropeanForm::sentence && sentence ? &sentence : &whole_input;
}

}  // namespace

std::array<Link, 13> itn_de_es(const ParserRegistry& r, const EuropeanInverseParsers& language, EuropeanForm form) {
    return {{
        {&r.custom_rules},
        {form == EuropeanForm::sentence ? &language.whitelist_whole_phrase : &language.whitelist},
        {&language.punctuation},
        {&language.time},
        {&language.date},
        {&language.money},
        {in_form(form, language.measure, language.measure_in_sentence)},
        {&language.electronic},
        {&language.ordinal},
        {&language.fraction},
        {&language.decimal},
        {in_form(form, language.cardinal, language.cardinal_in_sentence)},
        {in_form(form, language.telephone, language.telephone_in_sentence)},
    }};
}

std::array<Link, 14> itn_fr(const ParserRegistry& r, EuropeanForm form) {
    const EuropeanInverseParsers& fr = r.itn_fr;
    return {{
        {&r.custom_rules},
        {&fr.whitelist},
        {in_form(form, fr.punctuation, fr.punctuation_in_sentence)},
        {in_form(form, fr.word, fr.word_in_sentence)},
        {&fr.time},
        {&fr.date},
        {&fr.money},
        {in_form(form, fr.measure, fr.measure_in_sentence)},
        {&fr.electronic},
        {&fr.fraction},
        {&fr.ordinal},
        {&fr.decimal},
        {in_form(form, fr.cardinal, fr.cardinal_in_sentence)},
        {in_form(form, fr.telephone, fr.telephone_in_sentence)},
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

// The English sentence span, looked at once per span and only when a link needs it.
class EnglishSpan {
public:
    EnglishSpan(std::string_view span, const SpanContext& context) : span_(span), context_(context) {}

    const itn::en::SentenceSpan& get() {
        if (!read_) read_.emplace(span_, context_.place, context_.words);
        return *read_;
    }
    bool may_hold_number() {
        if (!number_) number_ = get().may_hold_number();
        return *number_;
    }

private:
    std::string_view span_;
    const SpanContext& context_;
    std::optional<itn::en::SentenceSpan> read_;
    std::optional<bool> number_;
};

bool holds(LinkCondition condition, std::string_view span, const SpanContext& context, EnglishSpan& english) {
    switch (condition) {
    case LinkCondition::always:
        return true;
    case LinkCondition::unless_second_kept:
        return !second_kept(span, context);
    case LinkCondition::digit_reading_only:
        return context.digit_reading;
    case LinkCondition::en_number:
        return english.may_hold_number();
    case LinkCondition::en_number_digit_reading:
        return context.digit_reading && english.may_hold_number();
    case LinkCondition::en_number_date:
        return english.may_hold_number() && !english.get().is_clock_by_context();
    case LinkCondition::en_number_time:
        return english.may_hold_number() && english.get().means_time();
    case LinkCondition::en_number_decimal:
        return english.may_hold_number() && !english.get().is_whole_thousands();
    case LinkCondition::en_number_ordinal:
        return !second_kept(span, context) && english.may_hold_number() && !english.get().second_is_unit();
    case LinkCondition::en_number_cardinal:
        return !context.digit_reading && english.may_hold_number();
    }
    return true;
}

}  // namespace

std::optional<std::string> ask(std::span<const Link> chain, std::string_view span, const SpanContext& context) {
    EnglishSpan english(span, context);
    if (!context.answers || chain.size() > SpanAnswers::SLOTS) {
        for (const Link& link : chain) {
            if (!*link.parser || !holds(link.condition, span, context, english)) continue;
            if (auto answer = (*link.parser)(span)) return answer;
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
            if (answer && holds(link.condition, span, context, english)) return *answer;
            continue;
        }
        if (!holds(link.condition, span, context, english)) continue;
        std::optional<std::string> answer = (*link.parser)(span);
        known.keep(slot, answer);
        if (answer) return answer;
    }
    return std::nullopt;
}

std::optional<std::string> ask_spelled(std::span<const Link> chain, const EuropeanInverseParsers& language,
                                       std::string_view span) {
    if (!language.spelling) return ask(chain, span);
    const std::string spelled = language.spelling(span);
    if (spelled == span) return ask(chain, span);
    std::optional<std::string> answer = ask(chain, spelled);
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
