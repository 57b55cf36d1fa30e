#include "sentence.h"

#include "EnglishSentenceText.h"
#include "FixedStretches.h"
#include "Language.h"
#include "PartPlaces.h"
#include "SpanAnswers.h"
#include "TextWords.h"
#include "ascii.h"
#include "itn/fr/SentenceSpan.h"
#include "normalize.h"
#include "number_reach.h"
#include "number_spacing.h"
#include "pretokenize.h"
#include "registry/chains.h"
#include "span_search.h"
#include "text.h"
#include "tn_context.h"
#include "unspaced_tokens.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace veve {
namespace {

// The German, Spanish or French sentence search: the chain asked for each span as the language
// spells it and with its place (the French ordinal and fraction look at the words around it), its
// known-token classes only where the span holds no token they cannot read, and each link asked a
// span text once per text. The spelling respells each run of letters on its own, so a span none
// of whose tokens it changes is asked as it stands. Every class's answer keeps the spaces around
// the numbers it writes (with_numbers_apart).
template <size_t N>
std::string read_european(const std::string& trimmed, size_t max_span_tokens, const std::array<chains::Link, N>& chain,
                          const EuropeanInverseParsers& language, Language code) {
    const std::vector<Pretoken> tokens = pretokenize(trimmed);
    // Only the French ordinal and fraction look at the words around a span, fully lower-cased, and
    // only around a span that holds one of their words, which the text then holds too.
    const bool around = code == Language::fr && itn::fr::SentenceSpan::has_ordinal_or_fraction_word(trimmed);
    const std::optional<TextWords> words =
        around ? std::optional<TextWords>(std::in_place, tokens, TextWords::Casing::unicode) : std::nullopt;
    const std::vector<size_t> refused = next_refused(tokens, language.known_token);
    const TokenTest kept = [&language](std::string_view token) { return language.spelling(token) == token; };
    const std::vector<size_t> respelled = next_refused(tokens, language.spelling ? kept : TokenTest());
    // Where a word that opens a reading of its own (a paying word, "zwischen", "entre"), as written
    // or as the language spells it, begins a span with a number word among the three tokens after
    // it (a second paying word and fillers may come first): those readings are asked only there.
    std::vector<size_t> opening(tokens.size(), tokens.size());
    if (language.opens) {
        const auto known_soon = [&](size_t t) {
            for (size_t next = t + 1; next < std::min(t + 4, tokens.size()); ++next)
                if (refused[next] != next) return true;
            return false;
        };
        for (size_t t = tokens.size(), next = tokens.size(); t > 0; --t) {
            const std::string& token = tokens[t - 1].text;
            if (known_soon(t - 1) &&
                (language.opens(token) || (respelled[t - 1] == t - 1 && language.opens(language.spelling(token)))))
                next = t - 1;
            opening[t - 1] = next;
        }
    }
    SpanAnswers answers(tokens.size());
    const PartPlaces keeping(tokens, chains::keeping_words(chain));
    return search_placed_spans(
        tokens, max_span_tokens, SearchDirection::inverse,
        [&](std::string_view span, const SpanPlace& place) {
            const chains::SpanContext context{.place = &place,
                                              .words = words ? &*words : nullptr,
                                              .answers = &answers,
                                              .unknown_token = refused[place.begin] < place.end,
                                              .keeping_places = &keeping,
                                              .next_opening = &opening};
            std::optional<std::string> answer = respelled[place.begin] >= place.end
                                                    ? chains::ask(chain, span, context)
                                                    : chains::ask_spelled(chain, language, span, context);
            return answer ? with_numbers_apart(span, std::move(*answer)) : answer;
        },
        spoken_number_reach(code, max_span_tokens, language.spelling));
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

bool is_line_break(char32_t scalar) {
    return (scalar >= U'\n' && scalar <= U'\r') || scalar == U'\u0085' || scalar == U'\u2028' || scalar == U'\u2029';
}

// For each token of the text, whether the end of the text or a line break follows it.
std::vector<bool> line_ends(std::string_view trimmed, const std::vector<Pretoken>& tokens) {
    const std::u32string scalars = platform::foundation::Text::scalars(trimmed);
    std::vector<bool> after_word;  // per word: whether the white space after it breaks the line
    size_t i = 0;
    while (i < scalars.size()) {
        while (i < scalars.size() && !text::is_white_space(scalars[i])) ++i;
        bool breaks = i == scalars.size();
        for (; i < scalars.size() && text::is_white_space(scalars[i]); ++i) breaks = breaks || is_line_break(scalars[i]);
        after_word.push_back(breaks);
    }
    std::vector<bool> ends(tokens.size(), false);
    size_t word = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        if (t > 0 && !tokens[t].separator.empty()) ++word;
        const bool ends_word = t + 1 == tokens.size() || !tokens[t + 1].separator.empty();
        ends[t] = ends_word && word < after_word.size() && after_word[word];
    }
    return ends;
}

// Whether the token reads as punctuation: ASCII marks alone, or a dash.
bool is_punctuation(std::string_view token) {
    if (token == "\u2013" || token == "\u2014") return true;
    return std::all_of(token.begin(), token.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && std::ispunct(static_cast<unsigned char>(c));
    });
}

// Whether a span ending in "<number> in" holds the preposition rather than the inch: "in" is the
// inch only where punctuation, the end of the text, "x" or "by" follows ("12 in.", "12 in x 8 in"),
// never before another word ("3 in boxes").
bool ends_in_preposition(std::string_view span, const std::vector<Pretoken>& tokens, size_t end) {
    if (!span.ends_with(" in") || span.size() < 4 || !ascii::is_digit(span[span.size() - 4])) return false;
    if (end == tokens.size()) return false;
    const std::string_view next = tokens[end].text;
    return !is_punctuation(next) && next != "x" && next != "X" && next != "\u00D7" && next != "by";
}

using tn::Reading;

// A chain that leaves alone every span holding a token its language read first.
TaggedSpanChain around_fixed(const FixedStretches& fixed, TaggedSpanChain chain) {
    return [&fixed, chain = std::move(chain)](std::string_view span, const SpanPlace& place) -> std::optional<TaggedAnswer> {
        if (fixed.holds_fixed(place.begin, place.end)) return std::nullopt;
        return chain(span, place);
    };
}

// The pieces put back together, each after its separator. A piece said apart from its
// neighbours gets a space where the text joins it to a word or number ("9–17": "neun bis
// siebzehn"), not before a closing mark nor after an opening one.
std::string put_together(const std::vector<tn::Piece>& pieces, const std::vector<std::string_view>& separators) {
    constexpr std::string_view WIDE_OPENING[] = {"\u00BF", "\u00A1", "\u00AB", "\u00BB", "\u201C", "\u201E",
                                                 "\u2018", "\u201A", "\u2039", "\u203A", "\u2014", "\u2026"};
    constexpr std::string_view WIDE_CLOSING[] = {"\u00BB", "\u00AB", "\u201D", "\u201C", "\u2019", "\u2018",
                                                 "\u203A", "\u2039", "\u2014", "\u2026"};
    const auto opens = [&](std::string_view text) {
        const char c = text.back();
        if (c == '(' || c == '[' || c == '{' || c == '"' || c == '\'') return true;
        return static_cast<unsigned char>(c) >= 0x80 &&
               std::any_of(std::begin(WIDE_OPENING), std::end(WIDE_OPENING), [text](std::string_view mark) { return text.ends_with(mark); });
    };
    const auto closes = [&](std::string_view text) {
        const char c = text.front();
        if (c == ')' || c == ']' || c == '}' || c == '"' || c == '\'' || c == ',' || c == '.' || c == ';' || c == ':' || c == '!' ||
            c == '?')
            return true;
        return static_cast<unsigned char>(c) >= 0x80 &&
               std::any_of(std::begin(WIDE_CLOSING), std::end(WIDE_CLOSING), [text](std::string_view mark) { return text.starts_with(mark); });
    };
    // Room for every piece and separator, and a space between any two, so that the text is
    // written without growing.
    size_t size = 0;
    for (size_t i = 0; i < pieces.size(); ++i) size += separators[i].size() + pieces[i].spoken.size() + 1;
    std::string out;
    out.reserve(size);
    bool last_apart = false, last_read = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string& spoken = pieces[i].spoken;
        if (spoken.empty()) continue;
        std::string_view separator = out.empty() ? std::string_view() : separators[i];
        const bool read = pieces[i].reading != Reading::word;
        // Two readings, or a reading and a word, never run together letter to letter ("rokko"
        // and "roppyaku" once the counter between them is said with the first).
        const bool glued = (last_read || read) && !out.empty() && text::is_ascii_alphanumeric(out.back()) &&
                           text::is_ascii_alphanumeric(spoken.front());
        if (separator.empty() && !out.empty() && (last_apart || pieces[i].apart || glued) && out.back() != ' ' &&
            !opens(out) && !closes(spoken))
            separator = " ";
        push_detokenized(out, separator, spoken);
        last_apart = pieces[i].apart;
        last_read = read;
    }
    return out;
}

// The search's stretches of the text and the stretches its language read first, as pieces,
// said as the language's context rules ask, and put back together.
std::string said_in_context(const FixedStretches& fixed, std::vector<ChosenSpan> chosen,
                            std::span<const Reading> readings, tn::ContextRules context) {
    const std::vector<Pretoken>& tokens = fixed.tokens();
    std::vector<tn::Piece> pieces;
    std::vector<std::string_view> separators;
    pieces.reserve(chosen.size());
    separators.reserve(chosen.size());
    for (ChosenSpan& span : chosen) {
        if (const size_t stretch = fixed.stretch_of(span.begin); stretch != FixedStretches::NONE) {
            // A stretch stands once, in the place of its first token.
            if (span.begin > 0 && fixed.stretch_of(span.begin - 1) == stretch) continue;
            pieces.push_back(fixed.stretches()[stretch].piece);
            separators.push_back(tokens[span.begin].separator);
            continue;
        }
        tn::Piece& piece = pieces.emplace_back();
        if (span.answer) {
            piece.written = span_text(tokens, span.begin, span.end);
            piece.reading = readings[span.answer->link];
            piece.spoken = std::move(span.answer->text);
        } else {
            // A stretch without an answer is the one token written back as it was.
            piece.written = tokens[span.begin].text;
            piece.spoken = tokens[span.begin].text;
        }
        separators.push_back(tokens[span.begin].separator);
    }
    if (context) context(pieces);
    return put_together(pieces, separators);
}

// The text's tokens, cut at the stretches its language reads first.
FixedStretches read_first(std::string_view text, std::vector<Pretoken> tokens, tn::FirstReadings first) {
    return FixedStretches(text, std::move(tokens), first ? first(text) : std::vector<tn::Stretch>());
}

// The English written-to-spoken chain of the search. A span that ends in marks after a number
// is left unread, so the search reads the number without them and writes them back after it,
// and so is a span whose "in" after a number is the preposition. Roman numerals are read first,
// from the words beside them (tn/roman_reading.h): in a sentence a span the roman class reads
// without them ("Washington DC") is no numeral.
TaggedSpanChain english_speech(const std::array<chains::Link, 17>& chain, const std::vector<Pretoken>& tokens,
                               const Parser* roman) {
    return [&chain, &tokens, roman](std::string_view span, const SpanPlace& place) -> std::optional<TaggedAnswer> {
        if (span.empty() || ends_in_marks_after_digit(span) || ends_in_preposition(span, tokens, place.end))
            return std::nullopt;
        auto answer = chains::ask_which(chain, span);
        if (!answer || chain[answer->second].parser == roman) return std::nullopt;
        return TaggedAnswer{std::move(answer->first), answer->second};
    };
}

std::string speak_english(const std::string& text, size_t max_span_tokens, const ParserRegistry& parsers) {
    const FixedStretches fixed = read_first(text, pretokenize(text), parsers.tn_en.first_readings);
    const auto chain = chains::tn_en_span(parsers);
    std::vector<ChosenSpan> chosen = choose_spans(fixed.tokens(), max_span_tokens, SearchDirection::speech,
                                                  around_fixed(fixed, english_speech(chain, fixed.tokens(), &parsers.tn_en.roman)));
    return said_in_context(fixed, std::move(chosen), chains::TN_EN_SPAN_READINGS, context_rules(Language::en));
}

// The written-to-spoken chain of German, Spanish and French in the search. As in English, a
// span that ends in marks after a number is left unread, unless the ordinal class reads it (the
// German "20." is an ordinal): the cardinal, money and telephone classes take a full stop or a
// comma after the digits as theirs ("$5.", "-5.", "+34 612 345 678.") and the sentence would lose it.
// A full stop that ends the text or its line closes the sentence, so the number before it is
// no ordinal there ("Wir sind in Raum 12." is "zwoelf.").
TaggedSpanChain european_speech(const std::array<chains::Link, 10>& chain, const SpeechParsers& language,
                                const std::vector<bool>& ends_of_lines) {
    return [&chain, &language, &ends_of_lines](std::string_view span, const SpanPlace& place) -> std::optional<TaggedAnswer> {
        if (ends_in_marks_after_digit(span)) {
            const bool closes_sentence = span.ends_with('.') && ends_of_lines[place.end - 1];
            if (closes_sentence || !language.ordinal || !language.ordinal(span)) return std::nullopt;
        }
        if (auto answer = chains::ask_which(chain, span)) return TaggedAnswer{std::move(answer->first), answer->second};
        return std::nullopt;
    };
}

std::string speak_european(const std::string& text, size_t max_span_tokens, const std::array<chains::Link, 10>& chain,
                           const SpeechParsers& language, Language code) {
    const FixedStretches fixed = read_first(text, pretokenize(text), language.first_readings);
    const std::vector<bool> ends_of_lines = line_ends(text, fixed.tokens());
    std::vector<ChosenSpan> chosen =
        choose_spans(fixed.tokens(), max_span_tokens, SearchDirection::speech,
                     around_fixed(fixed, european_speech(chain, language, ends_of_lines)));
    return said_in_context(fixed, std::move(chosen), chains::TN_LANGUAGE_READINGS, context_rules(code));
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

// Whether white space (a space, a tab or the ideographic space) stands right after a 年 or a 月
// of the span: the only spans without_spaces_inside_date changes. One pass over the bytes, as
// most spans the search asks hold neither.
bool space_after_year_or_month(std::string_view span) {
    static constexpr std::string_view YEAR = "\u5E74", MONTH = "\u6708", IDEOGRAPHIC_SPACE = "\u3000";
    for (size_t i = 0; i + YEAR.size() < span.size(); ++i) {
        if (span[i] != YEAR[0] && span[i] != MONTH[0]) continue;
        const std::string_view at = span.substr(i);
        if (!at.starts_with(YEAR) && !at.starts_with(MONTH)) continue;
        const std::string_view after = at.substr(YEAR.size());
        if (after[0] == ' ' || after[0] == '\t' || after.starts_with(IDEOGRAPHIC_SPACE)) return true;
    }
    return false;
}

// Whether, in the span of tokens [begin, end), a comma or full stop that a space or the end of
// the span follows stands first in the span, after a space or right after a digit ("12, 15",
// "12 , 15", "budget, 517%", "-9 ,", "4 ..."). Such a mark ends what stands before it; it never groups
// digits nor stands for a decimal point, so no number runs across it or takes it in. After a
// letter it ends a word ("Rs. 500"). A token holds no space, so such a mark is the last byte of
// its token: only the tokens `ends_marked` gives (for each token, the first from there on that
// ends in a comma or full stop, or the token count) are looked at.
bool mark_apart_from_number(const std::vector<Pretoken>& tokens, size_t begin, size_t end,
                            const std::vector<size_t>& ends_marked) {
    for (size_t t = ends_marked[begin]; t < end; t = t + 1 < tokens.size() ? ends_marked[t + 1] : tokens.size()) {
        if (t + 1 < end && tokens[t + 1].separator.empty()) continue;  // the next token touches the mark
        const std::string& text = tokens[t].text;
        if (text.size() > 1) {
            if (ascii::is_digit(text[text.size() - 2])) return true;
            continue;
        }
        // A mark on its own: first in the span, after a space, or after the digit ending the token
        // before; a run of such marks ("...") stands where its first one does.
        size_t first = t;
        while (first > begin && tokens[first].separator.empty() &&
               (tokens[first - 1].text == "." || tokens[first - 1].text == ","))
            --first;
        if (first == begin || !tokens[first].separator.empty() || ascii::is_digit(tokens[first - 1].text.back())) return true;
    }
    return false;
}

// The written-to-spoken search of Hindi, Japanese and Chinese. As in English, a span that ends
// in marks after a number is left unread ("12." is read without its full stop, which stays), and
// so is one in which a comma or full stop stands apart from a number (mark_apart_from_number),
// except a date's comma between the day and the year ("March 15, 2024"): the numbers on either
// side are read apart and the mark stays. In Chinese and Japanese every character of the writing without spaces is a
// token of its own, so that a date, time, amount or measure covers only its own characters and
// the text around it is read on its own, never dropped.
std::string asian_speech(std::string_view text, bool well_formed, size_t max_span_tokens,
                         const std::array<chains::Link, 10>& chain, const SpeechParsers& language, Language code) {
    const bool japanese = code == Language::ja, unspaced = japanese || code == Language::zh;
    const auto tagged = [](std::optional<std::pair<std::string, size_t>> answer) -> std::optional<TaggedAnswer> {
        if (!answer) return std::nullopt;
        return TaggedAnswer{std::move(answer->first), answer->second};
    };
    std::vector<Pretoken> tokens = !well_formed ? pretokenize(text)
                                   : unspaced   ? pretokenize_unspaced_well_formed(text)
                                                : pretokenize_well_formed(text);
    if (unspaced && !well_formed) tokens = split_unspaced(std::move(tokens));
    const FixedStretches fixed = read_first(text, std::move(tokens), language.first_readings);
    // What the spans are looked through for below, looked for once in the text first: the
    // tokens ending in a comma or full stop (a mark apart from a number ends its token), and
    // whether white space follows a 年 or 月 anywhere. Most texts hold neither, and their spans
    // are then not read again for it.
    const std::vector<Pretoken>& all = fixed.tokens();
    std::vector<size_t> ends_marked(all.size(), all.size());
    for (size_t t = all.size(); t > 0; --t) {
        const char last = all[t - 1].text.back();
        ends_marked[t - 1] = last == ',' || last == '.' ? t - 1 : t < all.size() ? ends_marked[t] : all.size();
    }
    const bool date_gaps = japanese && space_after_year_or_month(text);
    const auto ask = [&chain, &language, &all, &ends_marked, date_gaps, tagged](
                         std::string_view span, const SpanPlace& place) -> std::optional<TaggedAnswer> {
        if (ends_in_marks_after_digit(span)) return std::nullopt;
        if (mark_apart_from_number(all, place.begin, place.end, ends_marked) && !(language.date && language.date(span)))
            return std::nullopt;
        std::optional<TaggedAnswer> answer = tagged(chains::ask_which(chain, span));
        if (answer || !date_gaps) return answer;
        // Only white space after 年 or 月 is taken out: a span without any stays as it is.
        if (!space_after_year_or_month(span)) return std::nullopt;
        const std::string joined = without_spaces_inside_date(span);
        if (joined == span) return std::nullopt;
        return tagged(chains::ask_which(chain, joined));
    };
    // The search asks each span text once, as the chain reads nothing else: slot 0 keeps the
    // answer, and the slot after it of the link that gave it. A span says again one asked before
    // only where its first token (its first two, for a longer span) stands at an earlier start
    // too; every other span goes to the chain at once, and a text without such a start builds no
    // table.
    const std::vector<uint8_t> said_before = runs_said_before(fixed.tokens(), 2);
    std::optional<SpanAnswers> answers;
    const auto once = [&](std::string_view span, const SpanPlace& place) -> std::optional<TaggedAnswer> {
        if (fixed.holds_fixed(place.begin, place.end)) return std::nullopt;
        if (said_before[place.begin] < std::min<size_t>(place.end - place.begin, 2)) return ask(span, place);
        if (!answers) answers.emplace(fixed.tokens().size());
        SpanAnswers::Known& known = answers->of(span);
        if (known.asked(0)) {
            const std::string* answer = known.answer(0);
            if (!answer) return std::nullopt;
            size_t link = 0;
            while (link + 1 < chain.size() && !known.asked(link + 1)) ++link;
            return TaggedAnswer{*answer, link};
        }
        std::optional<TaggedAnswer> answer = ask(span, place);
        known.keep(0, answer ? std::optional<std::string>(answer->text) : std::nullopt);
        if (answer) known.keep(answer->link + 1, std::nullopt);
        return answer;
    };
    std::vector<ChosenSpan> chosen = choose_spans(fixed.tokens(), max_span_tokens, SearchDirection::speech, once);
    return said_in_context(fixed, std::move(chosen), chains::TN_LANGUAGE_READINGS, context_rules(code));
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
    // "second" depends on the words around it. Every answer keeps the spaces around its numbers,
    // as in the other languages.
    EnglishSentenceText read(trimmed, parsers);
    return search_placed_spans(
        read.tokens, max_span_tokens, SearchDirection::inverse,
        [&read, &parsers, digit_reading, keep_second](std::string_view span, const SpanPlace& place) {
            return read.answer(span, place, read.context(place, digit_reading, keep_second), parsers);
        },
        spoken_number_reach(Language::en, max_span_tokens));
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
        // The chain sees where each span stands: whether an ordinal or fraction word is a number
        // depends on the words around it.
        const auto chain = chains::itn_fr(parsers, chains::EuropeanForm::sentence);
        return read_european(trimmed, max_span_tokens, chain, parsers.itn_fr, *language);
    }
    const EuropeanInverseParsers& own = language == Language::de ? parsers.itn_de : parsers.itn_es;
    const auto chain = chains::itn_de_es(parsers, own, chains::EuropeanForm::sentence);
    return read_european(trimmed, max_span_tokens, chain, own, *language);
}

std::string normalize_sentence_lang(std::string_view text, std::string_view lang, const ParserRegistry& parsers) {
    return normalize_sentence_with_max_span_lang(text, lang, DEFAULT_MAX_SPAN_TOKENS, parsers);
}

std::string tn_normalize_sentence_with_max_span(std::string_view text, size_t max_span_tokens,
                                                const ParserRegistry& parsers) {
    const std::string trimmed = text::trim(text);
    if (trimmed.empty()) return {};
    return speak_english(replace_backquote_pairs(trimmed), max_span_tokens, parsers);
}

std::string tn_normalize_sentence(std::string_view text, const ParserRegistry& parsers) {
    return tn_normalize_sentence_with_max_span(text, DEFAULT_MAX_SPAN_TOKENS, parsers);
}

std::string tn_normalize_sentence_with_max_span_lang(std::string_view text, std::string_view lang,
                                                     size_t max_span_tokens, const ParserRegistry& parsers) {
    if (lang.empty() || lang == "en") return tn_normalize_sentence_with_max_span(text, max_span_tokens, parsers);
    // Well-formed text is trimmed as a view, without decoding every character of it, and is
    // copied only where its backquotes are replaced.
    std::string owned;
    std::string_view quoted;
    const bool well_formed = platform::foundation::Text::isValidUtf8(text);
    if (well_formed) {
        quoted = text::trim_view(text);
    } else {
        owned = text::trim(text);
        quoted = owned;
    }
    if (quoted.empty()) return {};
    if (quoted.find("``") != std::string_view::npos) {
        owned = replace_backquote_pairs(quoted);
        quoted = owned;
    }

    const std::optional<Language> language = language_from_code(lang);
    const SpeechParsers* own = language ? parsers.tn_parsers(*language) : nullptr;
    if (!own) return speak_english(std::string(quoted), max_span_tokens, parsers);
    const auto chain = chains::tn_language(*own);
    const bool european = language == Language::de || language == Language::es || language == Language::fr;
    if (european) return speak_european(std::string(quoted), max_span_tokens, chain, *own, *language);
    return asian_speech(quoted, well_formed, max_span_tokens, chain, *own, *language);
}

std::string tn_normalize_sentence_lang(std::string_view text, std::string_view lang, const ParserRegistry& parsers) {
    return tn_normalize_sentence_with_max_span_lang(text, lang, DEFAULT_MAX_SPAN_TOKENS, parsers);
}

}  // namespace veve
