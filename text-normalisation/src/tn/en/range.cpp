/*
 * Recognises a pair by the mark between its sides, has each side read by the parser of its kind,
 * and joins the two only when both can be read. parse tries "mid-", then plus, then "x", and
 * leaves the rest to parse_dash_range, where the order of the tests decides what a hyphen means.
 */
#include "tn/en/range.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/cardinal.h"
#include "tn/en/date.h"
#include "tn/en/measure.h"
#include "tn/en/money.h"
#include "tn/en/time.h"

#include <array>

namespace veve::tn::en::range {
namespace {

// Views into the text that was split, valid only as long as that text is.
struct Sides {
    std::string_view left;
    std::string_view right;
};

// Both sides of the first `mark`, trimmed; nothing without the mark.
std::optional<Sides> split_at(std::string_view text, char mark) {
    const size_t at = text.find(mark);
    if (at == std::string_view::npos) return std::nullopt;
    return Sides{text::trim_view(text.substr(0, at)), text::trim_view(text.substr(at + 1))};
}

// The joining word brings its own blanks; one unread side makes the whole pair none.
std::optional<std::string> joined(const std::optional<std::string>& left, std::string_view word,
                                  const std::optional<std::string>& right) {
    if (!left || !right) return std::nullopt;
    return *left + std::string(word) + *right;
}

// All but "$" take more than one byte in UTF-8, so they are compared as strings.
constexpr std::array<std::string_view, 5> CURRENCY_SIGNS{"$", "\u00A3", "\u00A5", "\u20A9", "\u20AC"};

bool begins_with_currency(std::string_view text) {
    for (const std::string_view sign : CURRENCY_SIGNS)
        if (text.starts_with(sign)) return true;
    return false;
}

// "1980s", "'80s": an optional apostrophe, digits, and a final "s".
bool is_decade(std::string_view text) {
    if (text.starts_with('\'')) text.remove_prefix(1);
    // At least two characters are required, so a lone "s" is no decade.
    return text.size() >= 2 && text.back() == 's' && ascii::is_digits(text.substr(0, text.size() - 1));
}

std::optional<std::string> parse_dash_range(std::string_view text) {
    // A hyphen after a blank and right before a digit is the sign of the number after it ("3 -2").
    const size_t hyphen = text.find('-');
    // The tests around the hyphen also keep both index reads inside the text. "3 - 2" passes on,
    // since a blank follows its hyphen.
    if (hyphen != std::string_view::npos && hyphen > 0 && (text[hyphen - 1] == ' ' || text[hyphen - 1] == '\t') &&
        hyphen + 1 < text.size() && ascii::is_digit(text[hyphen + 1]))
        return std::nullopt;
    const auto sides = split_at(text, '-');
    // An empty side means a sign or a loose hyphen, as in "-5" or "5-".
    if (!sides || sides->left.empty() || sides->right.empty()) return std::nullopt;
    const auto [left, right] = *sides;

    if (begins_with_currency(left) && begins_with_currency(right))
        return joined(money::parse(left), " to ", money::parse(right));
    {
        // One side that reads as a time is not enough; the pair then goes on to the tests below.
        const auto leftTime = time::parse(left);
        const auto rightTime = time::parse(right);
        if (leftTime && rightTime) return joined(leftTime, " to ", rightTime);
    }
    // Only the right side carries the unit; the left must be a plain number: "5-10 km".
    if (const auto rightMeasure = measure::parse(right)) return joined(cardinal::parse(left), " to ", rightMeasure);
    if (is_decade(left) && is_decade(right)) return joined(date::parse(left), " to ", date::parse(right));
    // Years: no year is written with a leading zero.
    if (left.size() == 4 && left.front() != '0' && ascii::is_digits(left) && ascii::is_digits(right)) {
        // Four digits always fit, so the results can be dereferenced. A shorter right side is a
        // cardinal: "1990-95" ends in "ninety five".
        const std::string leftYear = date::verbalize_year(*ascii::parse_uint32(left));
        const std::optional<std::string> rightWords =
            right.size() == 4 ? date::verbalize_year(*ascii::parse_uint32(right)) : cardinal::parse(right);
        return joined(leftYear, " to ", rightWords);
    }
    // Three digits and four, or digits on either side with a leading zero, are a telephone
    // number's groups (555-0199, 0800-589), left to the telephone class.
    if (ascii::is_digits(left) && ascii::is_digits(right) &&
        (right.front() == '0' || (left.size() > 1 && left.front() == '0') || (left.size() == 3 && right.size() == 4)))
        return std::nullopt;
    // Plain numbers keep the dash between their words, unlike the " to " of the forms above.
    return joined(cardinal::parse(left), " - ", cardinal::parse(right));
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Comes before the dash split, which would take "mid" for the left side of a range.
    if (text.size() >= 4 && text.starts_with("mid-")) {
        const auto date = date::parse(text.substr(4));
        if (!date) return std::nullopt;
        return "mid " + *date;
    }
    // A plus with text on both sides is final, even when a side cannot be read.
    if (const auto plus = split_at(text, '+'); plus && !plus->left.empty() && !plus->right.empty())
        return joined(cardinal::parse(plus->left), " plus ", cardinal::parse(plus->right));
    if (const auto times = split_at(text, 'x'); times && !times->left.empty() && !times->right.empty()) {
        const auto left = cardinal::parse(times->left);
        const auto right = cardinal::parse(times->right);
        // Unlike the plus, an "x" between sides that are not numbers may be part of a word, so the
        // text goes on to the dash test.
        if (left && right) return joined(left, " x ", right);
    }
    return parse_dash_range(text);
}

}  // namespace veve::tn::en::range
