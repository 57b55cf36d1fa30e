/*
 * Finds where an amount splits and speaks amounts that end in a scale word. scaled looks for the
 * scale word at the end, tests the text before it with is_amount_text and leaves the wording to
 * scale_amount, which adds the scale word and currency name as a common tail. separator_of gives a
 * position without reading the amount.
 */
#include "tn/money_reading.h"

#include "ascii.h"
#include "tn/number_blanks.h"

#include <algorithm>

namespace veve::tn::money_reading {
namespace {

// Works on single bytes, so a no-break space fails here although SPACES holds it.
bool is_amount_character(char c) { return ascii::is_digit(c) || c == ' ' || c == ',' || c == '.'; }

std::optional<int64_t> value_with_words(std::string_view digits, const ScaleWords& words) {
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value || !words.has_words(*value)) return std::nullopt;
    return value;
}

// The number before the scale word, cut at its separator.
std::optional<std::string> scale_amount(std::string_view number, std::string_view scale, std::string_view plural,
                                        const ScaleWords& words) {
    const bool next_to_name = std::find(words.next_to_name.begin(), words.next_to_name.end(), scale) != words.next_to_name.end();
    const std::string tail = text::concat({" ", scale, next_to_name ? std::string_view(" ") : words.before_name, plural});
    const size_t comma = words.full_stop_only ? std::string_view::npos : number.find(',');
    const size_t split = comma != std::string_view::npos ? comma : number.find('.');
    if (split == std::string_view::npos) {
        const std::optional<int64_t> value = value_with_words(digits_only(number), words);
        if (!value) return std::nullopt;
        // An empty word for one means the scale word speaks alone; substr(1) then drops the blank
        // the tail begins with, giving "mil euros".
        if (*value == 1 && words.one) {
            const std::string_view one = words.one(scale);
            return one.empty() ? tail.substr(1) : text::concat({one, tail});
        }
        return words.words(*value) + tail;
    }
    const std::string_view integer = number.substr(0, split);
    // A grouped integer part is declined: where the comma separates, "1.000,5" leaves "1.000",
    // which is not plain digits.
    if (!ascii::is_digits(integer)) return std::nullopt;
    const std::optional<int64_t> value = value_with_words(integer, words);
    if (!value) return std::nullopt;
    return text::concat({words.words(*value), words.separator, words.digits(number.substr(split + 1)), tail});
}

}  // namespace

bool is_amount_text(std::string_view text) {
    // A blank between digits groups thousands, or the digits after it are another number ("3,14 5 €");
// a comma or full stop before a blank separates two numbers ("12, 15 €").
    return std::all_of(text.begin(), text.end(), is_amount_character) &&
           number_blanks::blanks_group_thousands(text, number_blanks::SPACES) &&
           !number_blanks::mark_before_blank(text, number_blanks::SPACES);
}

std::string digits_only(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (ascii::is_digit(c)) out += c;
    }
    return out;
}

std::optional<std::string> scaled(std::string_view rest, std::string_view plural, const ScaleWords& words) {
    for (const std::string_view scale : words.scales) {
        if (!rest.ends_with(scale)) continue;
        const std::string_view front = text::trim_view(rest.substr(0, rest.size() - scale.size()));
        // A scale word with other text before it is passed over, so a later one in the list can
        // still fit.
        if (front.empty() || !is_amount_text(front)) continue;
        return scale_amount(front, scale, plural, words);
    }
    return std::nullopt;
}

size_t separator_of(std::string_view amount) {
    const size_t comma = amount.find(',');
    if (comma == std::string_view::npos)
        return number_blanks::full_stops_group_thousands(amount) ? std::string_view::npos : amount.find('.');
    const size_t last_stop = amount.rfind('.');
    // In "1,250.50" the stop at 5 follows the comma at 1 and wins; in "1.250,50" the stop at 1
    // does not, so the comma at 5 is used.
    return last_stop != std::string_view::npos && last_stop > amount.rfind(',') ? last_stop : comma;
}

}  // namespace veve::tn::money_reading
