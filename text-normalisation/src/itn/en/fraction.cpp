/*
 * Reads a spoken fraction by taking the last word as the denominator and all the words before it
 * as a cardinal numerator. A cheap test of the ending turns most spans away before anything is
 * split or lower-cased. The last word is then brought to its singular, looked up in the table and
 * checked for agreement with the numerator. The result is written as spoken and not reduced, so
 * "two quarters" is 2/4.
 */
#include "itn/en/fraction.h"

#include "int128.h"
#include "itn/en/cardinal.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::en::fraction {
namespace {

// One singular denominator word with its value. When plural_only is set the singular is refused,
// so "one hundredth" gives nothing.
struct Denominator {
    std::string_view word;
    int64_t value;
    bool plural_only;
};

constexpr std::array<Denominator, 31> DENOMINATORS = {{
    {"half", 2, false},        {"third", 3, false},       {"quarter", 4, false},     {"fourth", 4, false},
    {"fifth", 5, false},       {"sixth", 6, false},       {"seventh", 7, false},     {"eighth", 8, false},
    {"ninth", 9, false},       {"tenth", 10, false},      {"eleventh", 11, false},   {"twelfth", 12, false},
    {"thirteenth", 13, false}, {"fourteenth", 14, false}, {"fifteenth", 15, false},  {"sixteenth", 16, false},
    {"seventeenth", 17, false}, {"eighteenth", 18, false}, {"nineteenth", 19, false}, {"twentieth", 20, false},
    {"thirtieth", 30, false},  {"fortieth", 40, false},   {"fiftieth", 50, false},   {"sixtieth", 60, false},
    {"seventieth", 70, false}, {"eightieth", 80, false},  {"ninetieth", 90, false},  {"hundredth", 100, true},
    {"thousandth", 1000, true}, {"millionth", 1000000, true}, {"billionth", 1000000000, true},
}};

// Expects a lower-case singular; the pointer returned refers to the constant table and stays
// valid.
const Denominator* find(std::string_view word) {
    for (const Denominator& d : DENOMINATORS)
        if (d.word == word) return &d;
    return nullptr;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    // Every denominator word ends in "th", "half", "third" or "quarter", or in one of these and
    // "s" ("halves" too): most spans end in none.
    const std::string_view trimmed = text::trim_view(span);
    // This test may let too much through but must not reject a real denominator: "month" passes on
    // its "th" and fails later in the table. A new denominator with another ending has to be added
    // here too.
    std::string_view stem = trimmed;
    if (text::ends_with_ignoring_ascii_case(stem, "s")) stem.remove_suffix(1);
    const bool denominated = text::ends_with_ignoring_ascii_case(stem, "th") ||
                             text::ends_with_ignoring_ascii_case(stem, "half") ||
                             text::ends_with_ignoring_ascii_case(stem, "halve") ||
                             text::ends_with_ignoring_ascii_case(stem, "third") ||
                             text::ends_with_ignoring_ascii_case(stem, "quarter");
    if (!denominated) return std::nullopt;
    const std::vector<std::string> words = text::split_white_space(text::lowercase(span));
    if (words.size() < 2) return std::nullopt;
    std::string_view last = words.back();
    bool plural = false;
    // "halves" needs its own case, because dropping the "s" would leave "halve", which the table
    // does not hold.
    if (last == "halves") {
        last = "half";
        plural = true;
    } else if (last == "quarters") {
        last = "quarter";
        plural = true;
    } else if (last.ends_with('s')) {
        last.remove_suffix(1);
        plural = true;
        if (last == "half") return std::nullopt;  // the plural of "half" is "halves"
    }
    const Denominator* denominator = find(last);
    if (!denominator || (denominator->plural_only && !plural)) return std::nullopt;

    const std::optional<int128> numerator = cardinal::words_to_number(text::join_words(words, 0, words.size() - 1));
    // Zero and negative numerators are declined along with words that form no number.
    if (!numerator || *numerator < 1) return std::nullopt;
    // Agreement is checked in one direction: a numerator above one needs the plural, while a
    // numerator of one is accepted with either form.
    if (*numerator > 1 && !plural) return std::nullopt;
    return to_decimal(*numerator) + "/" + std::to_string(denominator->value);
}

}  // namespace veve::itn::en::fraction
