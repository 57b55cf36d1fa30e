#pragma once

#include <string_view>

namespace veve::tn::fr::measure {

// The spoken names of one unit ("kilometre", "kilometres").
struct UnitInfo {
    std::string_view singular;
    std::string_view plural;
};

}  // namespace veve::tn::fr::measure
