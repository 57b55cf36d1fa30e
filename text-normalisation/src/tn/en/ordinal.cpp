/*
 * Makes ordinals by spelling the cardinal and changing its last word, so no number needs ordinal
 * rules of its own. parse strips the suffix and commas, then compares the suffix with
 * expected_suffix: a match goes through number_to_ordinal_words, a mismatch is said as written.
 */
#include "tn/en/ordinal.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"

#include <array>
#include <utility>

namespace veve::tn::en::ordinal {
namespace {

// Keys are single lower-case words, compared whole. Scale words above "trillion" are not listed
// and take the "th" of cardinal_to_ordinal.
constexpr std::array<std::pair<std::string_view, std::string_view>, 32> ORDINALS{{
    {"one", "first"},           {"two", "second"},         {"three", "third"},       {"four", "fourth"},
    {"five", "fifth"},          {"six", "sixth"},          {"seven", "seventh"},     {"eight", "eighth"},
    {"nine", "ninth"},          {"ten", "tenth"},          {"eleven", "eleventh"},   {"twelve", "twelfth"},
    {"thirteen", "thirteenth"}, {"fourteen", "fourteenth"}, {"fifteen", "fifteenth"}, {"sixteen", "sixteenth"},
    {"seventeen", "seventeenth"}, {"eighteen", "eighteenth"}, {"nineteen", "nineteenth"},
    {"twenty", "twentieth"},    {"thirty", "thirtieth"},   {"forty", "fortieth"},    {"fifty", "fiftieth"},
    {"sixty", "sixtieth"},      {"seventy", "seventieth"}, {"eighty", "eightieth"},  {"ninety", "ninetieth"},
    {"hundred", "hundredth"},   {"thousand", "thousandth"}, {"million", "millionth"}, {"billion", "billionth"},
    {"trillion", "trillionth"},
}};

std::optional<std::string_view> ordinal_of(std::string_view word) {
    for (const auto& [cardinal, ordinal] : ORDINALS)
        if (cardinal == word) return ordinal;
    return std::nullopt;
}

}  // namespace

std::string cardinal_to_ordinal(std::string_view words) {
    const std::vector<std::string> split = text::split_white_space(words);
    // Blank text has no last word, and back() below needs one.
    if (split.empty()) return std::string(words);
    const std::optional<std::string_view> last = ordinal_of(split.back());
    if (!last) return std::string(words) + "th";
    std::string out;
    // Stops before the last word, whose ordinal is added after the loop: "twenty one" gives
    // "twenty " and then "first".
    for (size_t i = 0; i + 1 < split.size(); ++i) {
        out += split[i];
        out += ' ';
    }
    out += *last;
    return out;
}

std::string number_to_ordinal_words(int64_t n) { return cardinal_to_ordinal(number_to_words(n)); }

std::string_view expected_suffix(uint64_t n) {
    const uint64_t lastTwo = n % 100;
    // Tested before the last digit, or 112 would take "nd" from its 2.
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Keeps the subtraction of 2 from the size below from wrapping round.
    if (text.size() < 2) return std::nullopt;
    const std::string_view suffix = text.substr(text.size() - 2);
    if (suffix != "st" && suffix != "nd" && suffix != "rd" && suffix != "th") return std::nullopt;
    // "1,001st" becomes "1001", ends in 01 and so expects "st": "one thousand first".
    const std::string digits = ascii::without(text.substr(0, text.size() - 2), ',');
    if (!ascii::is_digits(digits)) return std::nullopt;
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value) return std::nullopt;
    if (suffix == expected_suffix(static_cast<uint64_t>(*value))) return number_to_ordinal_words(*value);
    // A suffix that does not fit is still this class's span, read as written.
    const std::string number = *value <= 99 ? number_to_words(*value) : spell_digits(digits);
    // A misfitting suffix follows words up to 99 and single digits above: "22th" is "twenty two
    // th".
    return number + " " + std::string(suffix);
}

}  // namespace veve::tn::en::ordinal
