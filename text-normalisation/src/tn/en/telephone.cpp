#include "tn/en/telephone.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"
#include "tn/phone_groups.h"

#include <algorithm>

namespace veve::tn::en::telephone {
namespace {

constexpr bool is_group_separator(char c) { return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.'; }

// Digit pieces as numbers, letter pieces as written, joined by hyphens: at least three pieces,
// one of each kind, and no lower-case letter anywhere (so hyphenated words stay out).
std::optional<std::string> parse_vanity(std::string_view text) {
    const std::vector<std::string_view> pieces = ascii::split(text, '-');
    if (pieces.size() < 3 || std::any_of(text.begin(), text.end(), ascii::is_lower)) return std::nullopt;
    bool digits = false, letters = false;
    for (const std::string_view piece : pieces) {
        if (ascii::is_digits(piece))
            digits = true;
        else if (ascii::is_letters(piece))
            letters = true;
        else
            return std::nullopt;
    }
    if (!digits || !letters) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool last = i + 1 == pieces.size();
        if (ascii::is_digits(pieces[i])) {
            const std::optional<int64_t> value = ascii::parse_int64(pieces[i]);
            if (!value) return std::nullopt;
            out += number_to_words(*value);
            if (!last) out += ", ";
        } else {
            out += pieces[i];
            if (!last) out += ' ';
        }
    }
    return out;
}

std::optional<std::string> parse_ordinary(std::string_view text) {
    // A final full stop ends a sentence, not a group: the sentence search asks the span with it
    // first, and "2024-01-15." would otherwise be read as a telephone number instead of a date.
    if (text.back() == '.') return std::nullopt;
    if (std::count_if(text.begin(), text.end(), ascii::is_digit) < 7) return std::nullopt;
    for (const char c : text)
        if (!ascii::is_digit(c) && !is_group_separator(c) && c != '+') return std::nullopt;
    if (std::none_of(text.begin(), text.end(), is_group_separator)) return std::nullopt;
    // One digit run, a full stop and one digit run is a decimal ("17469.332"), and digits grouped
    // in thousands with spaces a number ("1 234 567"): the later classes read them.
    const size_t stop = text.find('.');
    if (stop != std::string_view::npos && ascii::is_digits(text.substr(0, stop)) && ascii::is_digits(text.substr(stop + 1)))
        return std::nullopt;
    if (phone_groups::spaces_group_number(text, false)) return std::nullopt;

    const bool plus = text.front() == '+';
    if (plus) text = text::trim_view(text.substr(1));
    const std::vector<std::string> groups = split_phone_groups(text);
    // Separators only at the edges part nothing: one group of digits is a plain number, left to
    // the later classes, so "-1234567" stays a negative number and "(1234567" keeps its bracket.
    if (groups.size() < 2) return std::nullopt;
    return phone_groups::speak(groups, plus, {.plus = "plus", .spell_digits = spell_digits});
}

}  // namespace

std::vector<std::string> split_phone_groups(std::string_view text) { return phone_groups::split(text); }

std::string spell_digit_group(std::string_view group) { return spell_digits(group); }

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (text.find('-') != std::string_view::npos) {
        if (auto vanity = parse_vanity(text)) return vanity;
    }
    return parse_ordinary(text);
}

}  // namespace veve::tn::en::telephone
