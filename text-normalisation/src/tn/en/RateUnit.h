#pragma once

#include <string_view>

namespace veve::tn::en::money {

// A unit an amount is paid per ("$20/hr"), as written and as spoken.
struct RateUnit {
    std::string_view written;
    std::string_view word;
};

}  // namespace veve::tn::en::money
