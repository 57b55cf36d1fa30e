#pragma once

#include <string_view>

namespace veve::tn::de::money {

// One currency's spoken names and those of its hundredth part.
struct Currency {
    std::string_view singular;
    std::string_view plural;
    std::string_view hundredth_singular;
    std::string_view hundredth_plural;
};

}  // namespace veve::tn::de::money
