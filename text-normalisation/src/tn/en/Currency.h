#pragma once

#include <string_view>

namespace veve::tn::en::money {

// One currency as the English money class writes and speaks it.
struct Currency {
    std::string_view sign;
    std::string_view singular;
    std::string_view plural;
    std::string_view minorSingular;
    std::string_view minorPlural;
};

}  // namespace veve::tn::en::money
