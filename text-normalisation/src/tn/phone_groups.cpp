#include "tn/phone_groups.h"

#include "ascii.h"
#include "text.h"
#include "tn/number_blanks.h"

#include <algorithm>

namespace veve::tn::phone_groups {
namespace {

bool is_separator(char c) { return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.'; }

bool is_allowed(char c) { return ascii::is_digit(c) || c == '+' || is_separator(c); }

}  // namespace

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> groups;
    std::string current;
    for (const char c : text) {
        if (ascii::is_digit(c)) {
            current += c;
        } else if (is_separator(c) && !current.empty()) {
            groups.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) groups.push_back(std::move(current));
    return groups;
}

bool is_number(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    const std::vector<std::string_view> parts = ascii::split(text, '.');
    return parts.size() <= 2 && std::all_of(parts.begin(), parts.end(), ascii::is_digits);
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

std::optional<std::string> read(std::string_view span, const Words& words) {
    const std::string_view text = text::trim_view(span);
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_allowed)) return std::nullopt;
    if (std::count_if(text.begin(), text.end(), ascii::is_digit) < 7) return std::nullopt;
    if (std::none_of(text.begin(), text.end(), is_separator) || number_blanks::full_stops_group_thousands(text))
        return std::nullopt;
    const bool plus = text.front() == '+';
    const std::vector<std::string> groups = split(plus ? text::trim_view(text.substr(1)) : text);
    if (groups.empty()) return std::nullopt;
    return speak(groups, plus, words);
}

}  // namespace veve::tn::phone_groups
