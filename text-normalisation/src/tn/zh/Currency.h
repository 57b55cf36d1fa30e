#pragma once

#include <string_view>

namespace veve::tn::zh::money {

// How one currency is spoken: its main unit and, for the yuan only, the tenths and hundredths.
struct Currency {
    std::string_view main;
    std::string_view tenths;     // empty when the currency has no sub-units
    std::string_view hundredths;

    constexpr bool has_sub_units() const { return !tenths.empty(); }
};

}  // namespace veve::tn::zh::money
