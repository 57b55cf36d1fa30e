/*
 * Turns spoken decimals, scaled quantities and dotted versions into digits, leaving whole numbers
 * to the cardinal class. For a full span, parse first tries to split off a trailing scale word,
 * then falls back to the bare point form, which it hands over trimmed and in lower case.
 * parse_point_decimal cuts at the first " point " and lets fraction_digits read the right-hand
 * side. parse_version is a separate entry that the other two do not call. No state is kept between
 * calls, and a part that cannot be read gives an empty optional rather than half a number.
 */
#include "itn/en/decimal.h"

#include "ascii.h"
#include "int128.h"
#include "itn/en/cardinal.h"
#include "text.h"

#include <algorithm>
#include <array>

namespace veve::itn::en::decimal {
namespace {

constexpr std::array<std::string_view, 4> TRAILING_SCALES = {"trillion", "billion", "million", "thousand"};

// Whether the words hold a scale word above "hundred", which would make them a complete
// cardinal of their own rather than the count of the trailing scale word.
bool holds_scale_word(std::string_view words) {
    for (const std::string& word : text::split_white_space(words)) {
        const auto scale = cardinal::SCALES->find(word);
        // "hundred" is a scale word too but may stand in a count, hence the limit: "two hundred
        // million" passes and becomes "200 million".
        if (scale != cardinal::SCALES->end() && scale->second > 999) return true;
    }
    return false;
}

// The digits after the point: digit words one by one, a tens and a ones word as one group; words
// holding a scale word are one number ("point six hundred fifteen" is .615, never .610015).
std::optional<std::string> fraction_digits(std::string_view words) {
    const std::vector<std::string> split = text::split_white_space(words);
    if (std::any_of(split.begin(), split.end(), [](const std::string& word) { return cardinal::SCALES->contains(word); })) {
        const std::optional<int128> value = cardinal::words_to_number(words);
        if (!value || *value < 0) return std::nullopt;
        return to_decimal(*value);
    }
    std::string digits;
    for (size_t i = 0; i < split.size(); ++i) {
        if (const std::optional<char> digit = cardinal::single_digit_char(split[i])) {
            digits += *digit;
            continue;
        }
        // The pair is merged by adding, so "three twenty five" appends "3" and then 20 + 5 as
        // "25", giving 325. A tens word with no one to nine after it drops to the single-word
        // reading below, where "twenty" appends "20".
        if (i + 1 < split.size() && cardinal::TENS->contains(split[i])) {
            const auto ones = cardinal::ONES->find(split[i + 1]);
            if (ones != cardinal::ONES->end() && ones->second >= 1 && ones->second <= 9) {
                digits += std::to_string(cardinal::TENS->at(split[i]) + ones->second);
                ++i;
                continue;
            }
        }
        const std::optional<int64_t> value = cardinal::to_int64(cardinal::words_to_number(split[i]));
        if (!value) return std::nullopt;
        digits += std::to_string(*value);
    }
    // Empty input yields an empty string rather than nothing, so the caller has to test for both.
    return digits;
}

// One number of a version: its digit words as spoken, or one cardinal.
std::optional<std::string> version_number(std::string_view words) {
    const std::vector<std::string> split = text::split_white_space(words);
    if (split.empty()) return std::nullopt;
    std::string digits;
    for (const std::string& word : split) {
        const std::optional<char> digit = cardinal::single_digit_char(word);
        if (!digit) {
            // A piece is either all digit words or one cardinal, never a mix. In "one hundred" the
            // "1" already gathered is dropped here, and the emptied string sends the whole piece
            // to the cardinal reading, which gives 100.
            digits.clear();
            break;
        }
        digits += *digit;
    }
    if (!digits.empty()) return digits;
    const std::optional<int128> value = cardinal::words_to_number(words);
    if (!value || *value < 0) return std::nullopt;
    return to_decimal(*value);
}

}  // namespace

std::optional<std::string> parse_version(std::string_view text) {
    const std::string lower = ascii::lower(text::trim(text));
    std::vector<std::string_view> pieces;
    const std::string_view view = lower;
    size_t start = 0;
    // Each round cuts at the next " point " and steps over its 7 characters; the words after the
    // last one are added below the loop. The pieces are views into lower, which has to outlive
    // them.
    for (size_t at = view.find(" point "); at != std::string_view::npos; at = view.find(" point ", start)) {
        pieces.push_back(view.substr(start, at - start));
        start = at + 7;
    }
    pieces.push_back(view.substr(start));
    // Two pieces are an ordinary decimal, so "two point three" is no version.
    if (pieces.size() < 3) return std::nullopt;
    std::string out;
    for (const std::string_view piece : pieces) {
        const std::optional<std::string> number = version_number(piece);
        if (!number) return std::nullopt;
        if (!out.empty()) out += '.';
        out += *number;
    }
    return out;
}

std::optional<std::string> parse_point_decimal(std::string_view text) {
    // The sign is dealt with before either form is tried, so "minus point five" still meets the
    // test for a leading "point " and gives "-.5".
    const bool negative = cardinal::strip_sign_word(text);
    // Stays empty in the leading "point " form, which is why no zero is written before the point
    // there.
    std::string integer;
    std::string_view fraction;
    if (text.size() >= 6 && text.starts_with("point ")) {
        fraction = text.substr(6);
    } else {
        const size_t at = text.find(" point ");
        if (at == std::string_view::npos) return std::nullopt;
        // A lone zero word is the digit ("nought point two", "oh point five"); "zero" the cardinal
        // reads itself.
        const std::string_view whole = text.substr(0, at);
        const std::optional<int64_t> value = cardinal::single_digit_char(whole) == '0'
                                                 ? std::optional<int64_t>(0)
                                                 : cardinal::to_int64(cardinal::words_to_number(whole));
        if (!value) return std::nullopt;
        integer = std::to_string(*value);
        fraction = text.substr(at + 7);
    }
    const std::optional<std::string> digits = fraction_digits(fraction);
    if (!digits || digits->empty()) return std::nullopt;
    return (negative ? "-" : "") + integer + "." + *digits;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string trimmed = text::trim(span);
    const std::string lower = ascii::lower(trimmed);
    for (const std::string_view scale : TRAILING_SCALES) {
        if (lower.size() < scale.size() || !lower.ends_with(scale)) continue;
        const std::string number = text::trim(std::string_view(lower).substr(0, lower.size() - scale.size()));
        // Lowering ASCII letters keeps the length, so counting back from the end of trimmed finds
        // the same word with its capitals: "Two Million" gives "2 Million".
        const std::string spoken = trimmed.substr(trimmed.size() - scale.size());
        if (holds_scale_word(number)) break;
        if (number.find(" point ") != std::string::npos) {
            if (const std::optional<std::string> point = parse_point_decimal(number)) return *point + " " + spoken;
        } else if (const std::optional<int64_t> value = cardinal::to_int64(cardinal::words_to_number(number))) {
            return std::to_string(*value) + " " + spoken;
        }
        // No scale word in the table is the ending of another, so once one has matched the rest
        // cannot. An unreadable count still leaves the point form to be tried on the whole span.
        break;
    }
    return parse_point_decimal(lower);
}

}  // namespace veve::itn::en::decimal
