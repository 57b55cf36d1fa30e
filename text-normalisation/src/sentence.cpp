#include "sentence.h"

#include "Language.h"
#include "ascii.h"
#include "normalize.h"
#include "pretokenize.h"
#include "registry/chains.h"
#include "span_search.h"
#include "text.h"
#include "unspaced_tokens.h"

namespace veve {
namespace {

// The chain asked for every span; its conditional links look at the span and the flags.
template <size_t N>
SpanChain asking(const std::array<chains::Link, N>& chain, chains::SpanContext context = {}) {
    return [&chain, context](std::string_view span) { return chains::ask(chain, span, context); };
}

// A German, Spanish or French chain, asked for each span as the language spells it.
template <size_t N>
SpanChain spelled(const std::array<chains::Link, N>& chain, const EuropeanInverseParsers& language) {
    return [&chain, &language](std::string_view span) { return chains::ask_spelled(chain, language, span); };
}

// Whether the span ends in marks split off right after a digit ("12,", "$5.", "(555-1234)").
// In running text such a comma, full stop or bracket belongs to the sentence, not to the number
// before it; the parsers would read it as part of the number (money reads "$5." as five dollars,
// the cardinal drops a comma wherever it stands) and lose it.
bool ends_in_marks_after_digit(std::string_view span) {
    // Every edge mark is ASCII, so the bytes of a wider character never match one.
    const auto mark = [](char c) { return static_cast<unsigned char>(c) < 0x80 && is_edge_mark(c); };
    size_t end = span.size();
    while (end > 0 && mark(span[end - 1])) --end;
    return end < span.size() && end > 0 && ascii::is_digit(span[end - 1]);
}

// The English written-to-spoken chain of the search. A span that ends in marks after a number
// is left unread, so the search reads the number without them and writes them back after it.
SpanChain english_speech(const ParserRegistry& parsers) {
    return [&parsers](std::string_view span) -> std::optional<std::string> {
        if (ends_in_marks_after_digit(span)) return std::nullopt;
        return tn_parse_span(span, parsers);
    };
}

// The written-to-spoken chain of German, Spanish and French in the search. As in English, a
// span that ends in marks after a number is left unread, unless the ordinal class reads it (the
// German "20." is an ordinal): the cardinal, money and telephone classes take a full stop or a
// comma after the digits as theirs ("$5.", "-5.", "+34 612 345 678.") and the sentence would lose it.
SpanChain european_speech(const std::array<chains::Link, 10>& chain, const SpeechParsers& language) {
    return [&chain, &language](std::string_view span) -> std::optional<std::string> {
        if (ends_in_marks_after_digit(span) && !(language.ordinal && language.ordinal(span))) return std::nullopt;
        return chains::ask(chain, span);
    };
}

std::string search_text(const std::string& trimmed, size_t max_span_tokens, SearchDirection direction,
                        const SpanChain& chain) {
    return search_spans(pretokenize(trimmed), max_span_tokens, direction, chain);
}

// The span without the white space that stands after 年 or 月 and before a digit. A Japanese date
// reads its month and day only where they touch the character before them, so a date written
// "2024年3月 15日" would read its day without the 日 and leave the 日 behind it.
std::string without_spaces_inside_date(std::string_view span) {
    static constexpr std::string_view YEAR = "\u5E74";
    static constexpr std::string_view MONTH = "\u6708";
    static constexpr std::string_view IDEOGRAPHIC_SPACE = "\u3000";
    std::string out;
    out.reserve(span.size());
    size_t i = 0;
    while (i < span.size()) {
        out += span[i++];
        if (!std::string_view(out).ends_with(YEAR) && !std::string_view(out).ends_with(MONTH)) continue;
        size_t next = i;
        while (next < span.size()) {
            if (span[next] == ' ' || span[next] == '\t') ++next;
            else if (span.substr(next).starts_with(IDEOGRAPHIC_SPACE)) next += IDEOGRAPHIC_SPACE.size();
            else break;
        }
        if (next > i && next < span.size() && ascii::is_digit(span[next])) i = next;
    }
    return out;
}

// The written-to-spoken search of Hindi, Japanese and Chinese. As in English, a span that ends
// in marks after a number is left unread ("12." is read without its full stop, which stays). In
// Chinese and Japanese every character of the writing without spaces is a token of its own, so
// that a date, time, amount or measure covers only its own characters and the text around it is
// read on its own, never dropped.
std::string asian_speech(const std::string& text, size_t max_span_tokens, const std::array<chains::Link, 10>& chain,
                         bool unspaced, bool japanese) {
    const SpanChain ask = [&chain, japanese](std::string_view span) -> std::optional<std::string> {
        if (ends_in_marks_after_digit(span)) return std::nullopt;
        std::optional<std::string> answer = chains::ask(chain, span);
        if (answer || !japanese) return answer;
        const std::string joined = without_spaces_inside_date(span);
        if (joined == span) return std::nullopt;
        return chains::ask(chain, joined);
    };
    std::vector<Pretoken> tokens = pretokenize(text);
    if (unspaced) tokens = split_unspaced(tokens);
    return search_spans(tokens, max_span_tokens, SearchDirection::speech, ask);
}

// Two backquotes in a row become one double quote, left to right.
std::string replace_backquote_pairs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`' && i + 1 < text.size() && text[i + 1] == '`') {
            out += '"';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string normalize_sentence_inner(std::string_view text, size_t max_span_tokens, bool digit_reading,
                                     bool keep_second, const ParserRegistry& parsers) {
    const std::string trimmed = text::trim(text);
    if (trimmed.empty()) return {};
    // The chain sees where each span stands: whether its words are a number, a time or the unit
    // "second" depends on the words around it.
    const auto chain = chains::itn_en_sentence(parsers);
    const chains::SpanContext flags{.digit_reading = digit_reading, .keep_second = keep_second};
    return search_placed_spans(pretokenize(trimmed), max_span_tokens, SearchDirection::inverse,
                               [&chain, &flags](std::string_view span, const SpanPlace& place) {
                                   chains::SpanContext context = flags;
                                   context.place = &place;
                                   return chains::ask(chain, span, context);
                               });
}

std::string normalize_sentence(std::string_view text, const ParserRegistry& parsers) {
    return normalize_sentence_inner(text, DEFAULT_MAX_SPAN_TOKENS, false, false, parsers);
}

std::string normalize_sentence_with_options(std::string_view text, const NormalizeOptions& options,
                                            const ParserRegistry& parsers) {
    return normalize_sentence_inner(text, options.max_span_tokens.value_or(DEFAULT_MAX_SPAN_TOKENS),
                                    options.digit_reading, options.keep_second, parsers);
}

std::string normalize_sentence_with_max_span_lang(std::string_view text, std::string_view lang,
                                                  size_t max_span_tokens, const ParserRegistry& parsers) {
    const std::optional<Language> language = language_from_code(lang);
    if (language == Language::hi || language == Language::ja || language == Language::zh)
        return normalize_with_lang(text, lang, parsers);
    if (language != Language::de && language != Language::es && language != Language::fr)
        return normalize_sentence_inner(text, max_span_tokens, false, false, parsers);

    const std::string trimmed = text::trim(text);
    if (trimmed.empty()) return {};
    if (language == Language::fr) {
        const auto chain = chains::itn_fr(parsers, chains::EuropeanForm::sentence);
        return search_text(trimmed, max_span_tokens, SearchDirection::inverse, spelled(chain, parsers.itn_fr));
    }
    const EuropeanInverseParsers& own = language == Language::de ? parsers.itn_de : parsers.itn_es;
    const auto chain = chains::itn_de_es(parsers, own, chains::EuropeanForm::sentence);
    return search_text(trimmed, max_span_tokens, SearchDirection::inverse, spelled(chain, own));
}

std::string normalize_sentence_lang(std::string_view text, std::string_view lang, const ParserRegistry& parsers) {
    return normalize_sentence_with_max_span_lang(text, lang, DEFAULT_MAX_SPAN_TOKENS, parsers);
}

std::string tn_normalize_sentence_with_max_span(std::string_view text, size_t max_span_tokens,
                                                const ParserRegistry& parsers) {
    const std::string trimmed = text::trim(text);
    if (trimmed.empty()) return {};
    return search_text(replace_backquote_pairs(trimmed), max_span_tokens, SearchDirection::speech,
                       english_speech(parsers));
}

std::string tn_normalize_sentence(std::string_view text, const ParserRegistry& parsers) {
    return tn_normalize_sentence_with_max_span(text, DEFAULT_MAX_SPAN_TOKENS, parsers);
}

std::string tn_normalize_sentence_with_max_span_lang(std::string_view text, std::string_view lang,
                                                     size_t max_span_tokens, const ParserRegistry& parsers) {
    if (lang.empty() || lang == "en") return tn_normalize_sentence_with_max_span(text, max_span_tokens, parsers);
    const std::string trimmed = text::trim(text);
    if (trimmed.empty()) return {};
    const std::string quoted = replace_backquote_pairs(trimmed);

    const std::optional<Language> language = language_from_code(lang);
    const SpeechParsers* own = language ? parsers.tn_parsers(*language) : nullptr;
    if (!own) return search_text(quoted, max_span_tokens, SearchDirection::speech, english_speech(parsers));
    const auto chain = chains::tn_language(*own);
    const bool european = language == Language::de || language == Language::es || language == Language::fr;
    if (!european)
        return asian_speech(quoted, max_span_tokens, chain, language == Language::ja || language == Language::zh,
                            language == Language::ja);
    return search_text(quoted, max_span_tokens, SearchDirection::speech, european_speech(chain, *own));
}

std::string tn_normalize_sentence_lang(std::string_view text, std::string_view lang, const ParserRegistry& parsers) {
    return tn_normalize_sentence_with_max_span_lang(text, lang, DEFAULT_MAX_SPAN_TOKENS, parsers);
}

}  // namespace veve
