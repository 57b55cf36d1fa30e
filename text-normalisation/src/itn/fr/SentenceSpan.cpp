#include "itn/fr/SentenceSpan.h"

#include "ascii.h"
#include "itn/fr/cardinal.h"
#include "itn/fr/phrases.h"
#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::fr {
namespace {

constexpr size_t WORDS_BEFORE = 3;
constexpr size_t WORDS_AFTER = 4;

constexpr std::string_view IEME = "i\u00e8me";
constexpr std::string_view IEMES = "i\u00e8mes";

// The first and second ordinals, which do not end in "ième".
constexpr std::array<std::string_view, 8> FIRST_AND_SECOND = {
    "premier", "premiers", "premi\u00e8re", "premi\u00e8res", "second", "seconds", "seconde", "secondes"};
constexpr std::array<std::string_view, 5> FRACTION_WORDS = {"quart", "quarts", "tiers", "demi", "demie"};

bool is_ordinal_word(std::string_view word) {
    return std::find(FIRST_AND_SECOND.begin(), FIRST_AND_SECOND.end(), word) != FIRST_AND_SECOND.end() ||
           (word.size() > IEME.size() && word.ends_with(IEME)) || (word.size() > IEMES.size() && word.ends_with(IEMES));
}

bool is_fraction_word(std::string_view word) {
    return std::find(FRACTION_WORDS.begin(), FRACTION_WORDS.end(), word) != FRACTION_WORDS.end();
}

// A word after an expression that would carry its number on, so that the words are no such
// expression. A count before one belongs to it ("trois quarts d'heure").
bool goes_on_with_number(std::string_view word) {
    return cardinal::ONES->contains(word) || cardinal::TENS->contains(word) || cardinal::SCALES->contains(word) ||
           word == "vingt" || word == "virgule" || word.find('-') != std::string_view::npos;
}

// Letters, digits or any character beyond ASCII: a word, not a mark.
bool has_letter_or_digit(std::string_view word) {
    return std::any_of(word.begin(), word.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80 || ascii::is_alphanumeric(c); });
}

}  // namespace

SentenceSpan::SentenceSpan(std::string_view span, const SpanPlace* place, const TextWords* words)
    : span_(span, place, WORDS_BEFORE, WORDS_AFTER, SpanWords::Casing::unicode, words) {}

bool SentenceSpan::has_ordinal_or_fraction_word(std::string_view span) {
    // Every such word holds one of these pieces ("deuxième", "PREMIER", "Quarts"); the letters are
    // compared without their ASCII case and "è" in either case.
    static constexpr std::array<std::string_view, 7> PIECES = {"premi", "second", "quart", "tiers", "demi",
                                                               "\u00e8me", "\u00c8me"};
    return std::any_of(PIECES.begin(), PIECES.end(),
                       [span](std::string_view piece) { return text::contains_ignoring_ascii_case(span, piece); });
}

bool SentenceSpan::may_hold_number() const {
    const std::vector<std::string>& words = span_.words();
    for (size_t i = 0; i < words.size(); ++i) {
        if (!is_ordinal_word(words[i]) && !is_fraction_word(words[i])) continue;
        if (span_.in_fixed_expression(static_cast<ptrdiff_t>(i), phrases::fixed_expressions(), &goes_on_with_number))
            return false;
    }
    if (words.size() != 1 || !is_ordinal_word(words[0]) || words[0].find('-') != std::string::npos) return true;
    const std::string_view before = span_.word_at(-1);
    const std::string_view next = span_.word_at(1);
    // The last of a range or list of ordinals is read as the first ("du premier au cinquième",
    // "entre le premier et le cinquième").
    const bool articled = before == "le" || before == "la" || before == "les" || before == "l'";
    const std::string_view joining = articled ? span_.word_at(-2) : before;
    const bool joins = joining == "au" || joining == "aux" || joining == "et" || joining == "ou" || joining == "\u00e0";
    if (joins && is_ordinal_word(articled ? span_.word_at(-3) : span_.word_at(-2))) return true;
    if (!has_letter_or_digit(before) || before == "un" || before == "une") return false;
    return has_letter_or_digit(next);
}

}  // namespace veve::itn::fr
