/*
 * Finds the "et" that separates the two ends of a range by trying each one from the left until
 * both sides read as numbers. The difficulty is that "et" also occurs inside numbers such as
 * "vingt et un", so a split that would cut one of those is passed over. The first split that holds
 * settles the answer, whether it is written in digits or declined.
 */
#include "itn/fr/range.h"

#include "itn/fr/cardinal.h"
#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::fr::range {
namespace {

constexpr std::string_view BETWEEN = "entre ";
constexpr std::array<std::string_view, 5> JOINED_TENS{"vingt", "trente", "quarante", "cinquante", "soixante"};
constexpr std::array<std::string_view, 3> JOINED_UNITS{"un", "une", "onze"};
constexpr std::array<std::string_view, 10> LONE_DIGITS{"un",  "une", "deux", "trois", "quatre",
                                                       "cinq", "six", "sept", "huit",  "neuf"};

template <size_t N>
bool one_of(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// One end: number words in the order of one number.
std::optional<int128> end_value(std::string_view words) {
    // The order check comes first so that a mere run of number words is not taken as one end.
    if (words.empty() || !cardinal::in_number_order(words)) return std::nullopt;
    return cardinal::words_to_number(words);
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    // Tested on the original text so that spans without the opening word are turned away before a
    // lowercase copy is made.
    const bool opens = trimmed.size() > BETWEEN.size() &&
                       text::equals_ignoring_ascii_case(trimmed.substr(0, BETWEEN.size()), BETWEEN);
    if (!opens) return std::nullopt;
    const std::string lower = text::lowercase(trimmed);
    const std::string_view ends = std::string_view(lower).substr(BETWEEN.size());
    // In "entre vingt et un et trente" the first "et" stands between "vingt" and "un" and is
    // skipped; the next gives "vingt et un" and "trente", so the result is "entre 21 et 30".
    for (size_t at = ends.find(" et "); at != std::string_view::npos; at = ends.find(" et ", at + 1)) {
        const std::string_view first = ends.substr(0, at);
        const std::string_view second = ends.substr(at + 4);
        const size_t space = first.rfind(' ');
        const std::string_view last_word = first.substr(space == std::string_view::npos ? 0 : space + 1);
        // With a single word left, find returns npos and substr takes all of it.
        const std::string_view next_word = second.substr(0, second.find(' '));
        if (one_of(last_word, JOINED_TENS) && one_of(next_word, JOINED_UNITS)) continue;
        const std::optional<int128> a = end_value(first);
        const std::optional<int128> b = end_value(second);
        if (!a || !b) continue;
        // Returns rather than continues: the split is the right one, and two single digits stay in
        // words.
        if (one_of(first, LONE_DIGITS) && one_of(second, LONE_DIGITS)) return std::nullopt;
        return text::concat({"entre ", to_decimal(*a), " et ", to_decimal(*b)});
    }
    return std::nullopt;
}

}  // namespace veve::itn::fr::range
