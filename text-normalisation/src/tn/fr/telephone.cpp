#include "tn/fr/telephone.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/mod.h"
#include "tn/phone_groups.h"

#include <algorithm>

namespace veve::tn::fr::telephone {
namespace {

bool is_separator(char c) { return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.'; }

bool is_allowed(char c) { return ascii::is_digit(c) || c == '+' || is_separator(c); }

// Digits in thousands groups ("2 000 000", or "2.000.000" as the grammars read it too: one to
// three digits, then groups of three after single spaces or full stops) are a number, which the
// cardinal class reads.
bool groups_thousands(std::string_view span, char separator) {
    const std::vector<std::string_view> groups = ascii::split(span, separator);
    if (groups.size() < 2 || groups[0].empty() || groups[0].size() > 3 || !ascii::is_digits(groups[0]))
        return false;
    return std::all_of(groups.begin() + 1, groups.end(),
                       [](std::string_view group) { return group.size() == 3 && ascii::is_digits(group); });
}

// One digit run, a full stop and one digit run (with or without a sign) is a decimal.
bool is_decimal(std::string_view span) {
    if (span.starts_with('-')) span.remove_prefix(1);
    const size_t point = span.find('.');
    return point != std::string_view::npos && ascii::is_digits(span.substr(0, point)) &&
           ascii::is_digits(span.substr(point + 1));
}

}  // namespace

std::vector<std::string> split_phone_groups(std::string_view text) { return phone_groups::split(text); }

std::string spell_digit_group(std::string_view group) { return spell_digits(group); }

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty()) return std::nullopt;
    if (!std::all_of(trimmed.begin(), trimmed.end(), is_allowed)) return std::nullopt;
    if (std::count_if(trimmed.begin(), trimmed.end(), ascii::is_digit) < 7) return std::nullopt;
    if (std::none_of(trimmed.begin(), trimmed.end(), is_separator)) return std::nullopt;
    if ((groups_thousands(trimmed, ' ') || groups_thousands(trimmed, '.')) || is_decimal(trimmed)) return std::nullopt;
    std::string out;
    std::string_view rest = trimmed;
    const bool plus = rest.starts_with('+');
    if (plus) rest = text::trim_view(rest.substr(1));
    const std::vector<std::string> groups = split_phone_groups(rest);
    // A sign or a bracket before one digit run separates no groups: "-27016692" is a number.
    if (groups.size() < 2) return std::nullopt;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) out += ", ";
        if (i == 0 && plus) out += "plus ";
        out += spell_digit_group(groups[i]);
    }
    return out;
}

}  // namespace veve::tn::fr::telephone
