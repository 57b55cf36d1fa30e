/*
 * Turns written digits into groups and groups into speech, and tells a plain number from a
 * telephone number. Both readers trim the span, test its characters and digit count, turn down the
 * numbers their languages write with full stops, and only then split and speak it. The two number
 * predicates stand apart from that path. No state is kept between calls.
 */
#include "tn/phone_groups.h"

#include "ascii.h"
#include "text.h"
#include "tn/number_blanks.h"

#include <algorithm>

namespace veve::tn::phone_groups {
namespace {

bool is_separator(char c) { return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.'; }

// "+" is allowed but is no separator, so "+4930123456" alone is not a candidate for reading.
bool is_allowed(char c) { return ascii::is_digit(c) || c == '+' || is_separator(c); }

}  // namespace

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> groups;
    std::string current;
    for (const char c : text) {
        if (ascii::is_digit(c)) {
            current += c;
        } else if (is_separator(c) && !current.empty()) {
            // The move leaves the string's content unspecified, so the clear after it is what
            // makes the next group start empty.
            groups.push_back(std::move(current));
            current.clear();
        }
    }
    // Text that ends in a digit has no separator to close its last group.
    if (!current.empty()) groups.push_back(std::move(current));
    return groups;
}

bool is_number(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    const std::vector<std::string_view> parts = ascii::split(text, '.');
    return parts.size() <= 2 && std::all_of(parts.begin(), parts.end(), ascii::is_digits);
}

bool spaces_group_number(std::string_view text, bool indian) {
    if (text.starts_with('-')) text.remove_prefix(1);
    const std::vector<std::string_view> groups = ascii::split(text, ' ');
    // The emptiness test must come before the look at the first character.
    if (groups.size() < 2 || groups.front().empty() || groups.front().front() == '0' ||
        !std::all_of(groups.begin(), groups.end(), ascii::is_digits))
        return false;
    const auto sized = [&](size_t from, size_t to, size_t size) {
        return std::all_of(groups.begin() + static_cast<ptrdiff_t>(from), groups.begin() + static_cast<ptrdiff_t>(to),
                           [size](std::string_view group) { return group.size() == size; });
    };
    const size_t first = groups.front().size();
    const bool thousands = first <= 3 && sized(1, groups.size(), 3);
    // With two groups the middle range is empty and holds trivially, so "10 000" passes here as
    // well as by thousands. In "10 00 000" the sizes are 2, 2 and 3.
    const bool lakhs = indian && first <= 2 && sized(1, groups.size() - 1, 2) && groups.back().size() == 3;
    return thousands || lakhs;
}

std::string speak(const std::vector<std::string>& groups, bool plus, const Words& words) {
    std::string out;
    if (plus) {
        out += words.plus;
        out += ' ';
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) out += ", ";
        out += words.spell_digits(groups[i]);
    }
    return out;
}

namespace {

// A trimmed span of the allowed characters with seven digits or more and a separator.
bool is_candidate(std::string_view text) {
    // "3.141592" passes too, with seven digits and a full stop, which is why the callers still
    // have to rule out numbers.
    return !text.empty() && std::all_of(text.begin(), text.end(), is_allowed) &&
           std::count_if(text.begin(), text.end(), ascii::is_digit) >= 7 &&
           std::any_of(text.begin(), text.end(), is_separator);
}

// A second full stop fails the digit test on the rest, so "1.000.000" is no decimal.
bool is_decimal(std::string_view text) {
    const size_t stop = text.find('.');
    return stop != std::string_view::npos && ascii::is_digits(text.substr(0, stop)) &&
           ascii::is_digits(text.substr(stop + 1));
}

// The text must not be empty, which the candidate test ensures. Only a "+" at the very front is
// spoken; split passes over one further in, as in "(+49) 30 123456".
std::optional<std::string> read_groups(std::string_view text, const Words& words) {
    const bool plus = text.front() == '+';
    const std::vector<std::string> groups = split(plus ? text::trim_view(text.substr(1)) : text);
    if (groups.empty()) return std::nullopt;
    return speak(groups, plus, words);
}

}  // namespace

std::optional<std::string> read(std::string_view span, const Words& words) {
    const std::string_view text = text::trim_view(span);
    if (!is_candidate(text) || number_blanks::full_stops_group_thousands(text)) return std::nullopt;
    return read_groups(text, words);
}

std::optional<std::string> read_unless_decimal(std::string_view span, const Words& words) {
    const std::string_view text = text::trim_view(span);
    if (!is_candidate(text) || is_decimal(text)) return std::nullopt;
    return read_groups(text, words);
}

}  // namespace veve::tn::phone_groups
