/*
 * Speaks telephone numbers by handing the span to `phone_groups` with Spanish digit words.
 */
#include "tn/es/telephone.h"

#include "text.h"
#include "tn/es/mod.h"
#include "tn/phone_groups.h"

namespace veve::tn::es::telephone {

std::vector<std::string> split_phone_groups(std::string_view text) { return phone_groups::split(text); }

std::optional<std::string> parse(std::string_view span) {
    // Plain numbers such as "1.234.567" decline before any group is read.
    if (phone_groups::is_number(text::trim_view(span))) return std::nullopt;
    return phone_groups::read(span, {.plus = "mas", .spell_digits = spell_digits});
}

}  // namespace veve::tn::es::telephone
