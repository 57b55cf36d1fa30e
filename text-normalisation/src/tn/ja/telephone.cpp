#include "tn/ja/telephone.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"
#include "tn/phone_groups.h"

namespace veve::tn::ja::telephone {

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
    // A telephone number is ASCII digits, signs and separators only (phone_groups).
    if (!ascii::is_ascii(text::trim_view(span))) return std::nullopt;
    // Digits grouped in thousands are a number, which the cardinal reads.
    if (phone_groups::spaces_group_number(text::trim_view(span), false)) return std::nullopt;
    return phone_groups::read_unless_decimal(span, {.plus = "purasu", .spell_digits = spell_digits});
}

}  // namespace veve::tn::ja::telephone
