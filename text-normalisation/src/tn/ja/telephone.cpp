#include "tn/ja/telephone.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"
#include "tn/phone_groups.h"

#include <algorithm>

namespace veve::tn::ja::telephone {
namespace {

bool is_separator(char c) { return c == ' ' || c == '(' || c == ')' || c == '-' || c == '.'; }

bool is_decimal(std::string_view text) {
    const size_t stop = text.find('.');
    return stop != std::string_view::npos && ascii::is_digits(text.substr(0, stop)) &&
           ascii::is_digits(text.substr(stop + 1));
}

}  // namespace

std::vector<std::string> split_phone_groups(std::string_view text) {
    std::vector<std::string> groups;
    std::string group;
    for (const char c : text) {
        if (ascii::is_digit(c)) {
            group += c;
        } else if (c != '+' && !group.empty()) {
            groups.push_back(std::move(group));
            group.clear();
        }
    }
    if (!group.empty()) groups.push_back(std::move(group));
    return groups;
}

std::string spell_digit_group(std::string_view group) { return spell_digits(group); }

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    size_t digits = 0;
    bool separated = false;
    for (const char c : text) {
        if (ascii::is_digit(c)) ++digits;
        else if (is_separator(c)) separated = true;
        else if (c != '+') return std::nullopt;
    }
    if (digits < 7 || !separated || is_decimal(text)) return std::nullopt;
    const bool plus = text.front() == '+';
    const std::vector<std::string> groups = split_phone_groups(plus ? text::trim_view(text.substr(1)) : text);
    return phone_groups::speak(groups, plus, {.plus = "purasu", .spell_digits = spell_digits});
}

}  // namespace veve::tn::ja::telephone
