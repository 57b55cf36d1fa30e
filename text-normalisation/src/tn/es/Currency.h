#pragma once

#include <string_view>

namespace veve::tn::es::money {

// One currency's spoken names; a feminine currency takes "una" for one unit and no apocope.
struct Currency {
    std::string_view singular;
    std::string_view plural;
    std::string_view hundredth_singular;
    std::string_view hundredth_plural;
    bool feminine;
};

}  // namespace veve::tn::es::money
