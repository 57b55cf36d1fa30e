#pragma once

#include "tn/Gender.h"

#include <string_view>

namespace veve::tn::de::money {

// One currency's spoken names and those of its hundredth part, each with its gender, which the
// word for one follows ("ein euro", "ein penny").
struct Currency {
    std::string_view singular;
    std::string_view plural;
    Gender gender;
    std::string_view hundredth_singular;
    std::string_view hundredth_plural;
    Gender hundredth_gender;
};

}  // namespace veve::tn::de::money
