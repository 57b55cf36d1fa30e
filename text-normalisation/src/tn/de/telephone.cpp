#include "tn/de/telephone.h"

#include "tn/de/mod.h"
#include "tn/phone_groups.h"

namespace veve::tn::de::telephone {

std::vector<std::string> split_phone_groups(std::string_view text) { return phone_groups::split(text); }

std::optional<std::string> parse(std::string_view span) {
    return phone_groups::read(span, {.plus = "plus", .spell_digits = spell_digits});
}

}  // namespace veve::tn::de::telephone
