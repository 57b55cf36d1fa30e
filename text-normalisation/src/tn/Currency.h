#pragma once

#include <string_view>

namespace veve::tn {

// One currency's spoken names, those of its hundredth part, and whether the name is feminine,
// for the languages whose article and number word follow the currency's gender.
struct Currency {
    std::string_view singular;
    std::string_view plural;
    std::string_view hundredth_singular;
    std::string_view hundredth_plural;
    bool feminine;
};

}  // namespace veve::tn
