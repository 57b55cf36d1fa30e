#pragma once

#include <string_view>

namespace veve::tn::fr::money {

// One currency's spoken names, those of its hundredth part, and whether the name is feminine
// ("une livre").
struct Currency {
    std::string_view singular;
    std::string_view plural;
    std::string_view hundredth_singular;
    std::string_view hundredth_plural;
    bool feminine;
};

}  // namespace veve::tn::fr::money
