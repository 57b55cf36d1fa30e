#include "tn/hi/telephone.h"

#include "text.h"
#include "tn/hi/mod.h"
#include "tn/phone_groups.h"

namespace veve::tn::hi::telephone {

std::vector<std::string> split_phone_groups(std::string_view text) { return phone_groups::split(text); }

std::string spell_digit_group_hi(std::string_view group) { return spell_digits(group); }

std::optional<std::string> parse(std::string_view span) {
    // Digits grouped in thousands or in Indian groups are a number, which the cardinal reads.
    if (phone_groups::spaces_group_number(text::trim_view(span), true)) return std::nullopt;
    return phone_groups::read_unless_decimal(span, {.plus = "plus", .spell_digits = spell_digits});
}

}  // namespace veve::tn::hi::telephone
