#include "normalize.h"

#include "Language.h"
#include "ascii.h"
#include "int128.h"
#include "itn/NumeralWords.h"
#include "platform/foundation/Text.h"
#include "registry/chains.h"
#include "text.h"
#include "tn/Stretch.h"
#include "tn_context.h"

#include <array>

namespace veve {
namespace {

using platform::foundation::Text;

// The chain's answer for the span, or the span trimmed.
std::string answer_or_trimmed(std::optional<std::string> answer, std::string_view span) {
    return answer ? std::move(*answer) : text::trim(span);
}

// The eight precomposed Devanagari letters with nukta (U+0958 to U+095F) are written as their
// base letter followed by the nukta, so the Hindi passes see one spelling of each.
std::string decompose_nukta(std::string_view text) {
    static constexpr std::array<char32_t, 8> bases{U'\u0915', U'\u0916', U'\u0917', U'\u091C',
                                                   U'\u0921', U'\u0922', U'\u092B', U'\u092F'};
    std::string out;
    out.reserve(text.size() + 8);
    for (const char32_t scalar : Text::scalars(text)) {
        if (scalar >= U'\u0958' && scalar <= U'\u095F') {
            Text::appendScalar(out, bases[scalar - U'\u0958']);
            Text::appendScalar(out, U'\u093C');
        } else {
            Text::appendScalar(out, scalar);
        }
    }
    return out;
}

// Two words whose first reads as a French number of ten or more: the number in digits, a space
// and the second word as written ("vingt pommes" is "20 pommes").
std::optional<std::string> french_number_before_word(const std::string& trimmed, const ParserRegistry& parsers) {
    if (!parsers.itn_fr_words_to_number) return std::nullopt;
    const std::vector<std::string> words = text::split_white_space(trimmed);
    if (words.size() != 2) return std::nullopt;
    const std::optional<int128> number = parsers.itn_fr_words_to_number(text::lowercase(words[0]));
    if (!number || *number < 10) return std::nullopt;
    return to_decimal(*number) + " " + words[1];
}

std::string normalize_european(const std::string& trimmed, Language language, const ParserRegistry& parsers) {
    const auto chain = [&](std::string_view span) {
        switch (language) {
        case Language::de:
            return try_de_taggers(span, parsers);
        case Language::es:
            return try_es_taggers(span, parsers);
        default:
            return try_fr_taggers(span, parsers);
        }
    };
    if (auto answer = chain(trimmed)) return std::move(*answer);
    if (const auto stripped = strip_trailing_punctuation(trimmed)) {
        const auto& [core, mark] = *stripped;
        if (auto answer = chain(core)) return *answer + " " + mark;
    }
    if (language == Language::fr) {
        if (auto answer = french_number_before_word(trimmed, parsers)) return std::move(*answer);
    }
    return trimmed;
}

std::string tn_language_chain(std::string_view span, const SpeechParsers& language,
                              tn::ContextRules context = nullptr) {
    const auto chain = chains::tn_language(language);
    if (!context) return answer_or_trimmed(chains::ask(chain, span), span);
    auto answer = chains::ask_which(chain, span);
    if (!answer) return text::trim(span);
    // A span of its own has no words around it, but a reading may hold its own noun ("21 t").
    std::vector<tn::Piece> pieces{{chains::TN_LANGUAGE_READINGS[answer->second], std::string(span), std::move(answer->first)}};
    context(pieces);
    return std::move(pieces.front().spoken);
}

// The passes write every numeral they find in digits: the numerals of the words written with
// them (もう一度, 一样) are hidden from them, and written back after them.
std::string run_passes_around_words(std::span<const Pass* const> passes, std::string_view text,
                                    const itn::NumeralWords& words) {
    if (const std::optional<std::string> hidden = words.hidden(text))
        return itn::NumeralWords::shown(chains::run_passes(passes, *hidden));
    return chains::run_passes(passes, text);
}

}  // namespace

std::string normalize(std::string_view text, const ParserRegistry& parsers) {
    return normalize_inner(text, false, parsers);
}

std::string normalize_inner(std::string_view text, bool keep_second, const ParserRegistry& parsers) {
    const std::string trimmed = text::trim(text);
    const auto chain = chains::itn_en_span(parsers);
    return answer_or_trimmed(chains::ask(chain, trimmed, {.keep_second = keep_second}), trimmed);
}

std::string normalize_with_options(std::string_view text, const NormalizeOptions& options,
                                   const ParserRegistry& parsers) {
    if (options.digit_reading) {
        const auto chain = chains::itn_en_aviation(parsers);
        if (auto answer = chains::ask(chain, text::trim(text))) return std::move(*answer);
    }
    // Without an answer the whole one-span chain follows; its first links answer as before.
    return normalize_inner(text, options.keep_second, parsers);
}

std::string normalize_with_lang(std::string_view text, std::string_view lang, const ParserRegistry& parsers) {
    const Language language = language_from_code(lang).value_or(Language::en);
    if (language == Language::ja || language == Language::zh) {
        // Their passes read views: well-formed text that is not ASCII is trimmed without a copy.
        std::string owned;
        std::string_view trimmed;
        if (!ascii::is_ascii(text) && Text::isValidUtf8(text)) {
            trimmed = text::trim_view(text);
        } else {
            owned = text::trim(text);
            trimmed = owned;
        }
        return language == Language::ja ? normalize_lang_ja(trimmed, parsers) : normalize_lang_zh(trimmed, parsers);
    }
    const std::string trimmed = text::trim(text);
    switch (language) {
    case Language::de:
        return normalize_european(trimmed, Language::de, parsers);
    case Language::es:
        return normalize_european(trimmed, Language::es, parsers);
    case Language::fr:
        return normalize_european(trimmed, Language::fr, parsers);
    case Language::hi: {
        // Custom rules are not asked in Hindi.
        const auto passes = chains::itn_hi(parsers);
        return chains::run_passes(passes, decompose_nukta(trimmed));
    }
    case Language::ja:
        return normalize_lang_ja(trimmed, parsers);
    case Language::zh:
        return normalize_lang_zh(trimmed, parsers);
    case Language::en:
        break;
    }
    return normalize_inner(trimmed, false, parsers);
}

std::string tn_normalize(std::string_view text, const ParserRegistry& parsers) {
    const std::string trimmed = text::trim(text);
    const auto chain = chains::tn_en(parsers);
    return answer_or_trimmed(chains::ask(chain, trimmed), trimmed);
}

std::string tn_normalize_lang(std::string_view text, std::string_view lang, const ParserRegistry& parsers) {
    const std::string trimmed = text::trim(text);
    // Hindi and Japanese run the same ten-class chain as the others (tn_normalize_lang_hi, _ja).
    if (const auto language = language_from_code(lang)) {
        if (const SpeechParsers* own = parsers.tn_parsers(*language)) {
            // A number whose shape the first readings read whole ("007", "1 000,5", "03–1234–5678")
            // is said as both sentence paths say it.
            if (own->first_readings) {
                const std::vector<tn::Stretch> stretches = own->first_readings(trimmed);
                if (stretches.size() == 1 && stretches.front().begin == 0 && stretches.front().end == trimmed.size()) {
                    const tn::Piece& piece = stretches.front().piece;
                    const bool zeros = piece.reading == tn::Reading::other && ascii::is_digits(piece.written);
                    if (zeros || piece.reading == tn::Reading::decimal || piece.reading == tn::Reading::telephone) return piece.spoken;
                }
            }
            return tn_language_chain(trimmed, *own, context_rules(*language));
        }
    }
    return tn_normalize(trimmed, parsers);
}

std::optional<std::string> tn_parse_span(std::string_view span, const ParserRegistry& parsers) {
    if (span.empty()) return std::nullopt;
    const auto chain = chains::tn_en_span(parsers);
    return chains::ask(chain, span);
}

std::optional<std::string> try_de_taggers(std::string_view span, const ParserRegistry& parsers) {
    const auto chain = chains::itn_de_es(parsers, parsers.itn_de, chains::EuropeanForm::whole_input);
    return chains::ask_spelled(chain, parsers.itn_de, span);
}

std::optional<std::string> try_es_taggers(std::string_view span, const ParserRegistry& parsers) {
    const auto chain = chains::itn_de_es(parsers, parsers.itn_es, chains::EuropeanForm::whole_input);
    return chains::ask_spelled(chain, parsers.itn_es, span);
}

std::optional<std::string> try_fr_taggers(std::string_view span, const ParserRegistry& parsers) {
    const auto chain = chains::itn_fr(parsers, chains::EuropeanForm::whole_input);
    return chains::ask_spelled(chain, parsers.itn_fr, span);
}

std::string tn_normalize_lang_hi(std::string_view span, const ParserRegistry& parsers) {
    return tn_language_chain(span, parsers.tn_hi);
}

std::string tn_normalize_lang_ja(std::string_view span, const ParserRegistry& parsers) {
    return tn_language_chain(span, parsers.tn_ja);
}

std::string normalize_lang_ja(std::string_view text, const ParserRegistry& parsers) {
    const auto passes = chains::itn_ja(parsers);
    return run_passes_around_words(passes, text, itn::NumeralWords::japanese());
}

// The whitelist reads its phrases first, as written: some hold such a word (统一资源定位符).
std::string normalize_lang_zh(std::string_view text, const ParserRegistry& parsers) {
    const auto passes = chains::itn_zh(parsers);
    const std::span<const Pass* const> all(passes);
    return run_passes_around_words(all.subspan(1), chains::run_passes(all.first(1), text),
                                   itn::NumeralWords::chinese());
}

std::optional<std::pair<std::string, std::string>> strip_trailing_punctuation(std::string_view text) {
    static constexpr std::array<std::string_view, 7> marks{"!", "?", ".", ",", ";", ":", "\u2026"};
    const std::string trimmed = text::trim(text);
    const std::string_view whole(trimmed);
    for (const std::string_view mark : marks) {
        if (!whole.ends_with(mark)) continue;
        std::string rest = text::trim(whole.substr(0, whole.size() - mark.size()));
        if (!rest.empty()) return std::pair{std::move(rest), std::string(mark)};
    }
    return std::nullopt;
}

}  // namespace veve
