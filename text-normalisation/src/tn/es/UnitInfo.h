#pragma once

#include <string_view>

namespace veve::tn::es::measure {

// The spoken names of one unit ("kilometro", "kilometros").
struct UnitInfo {
    std::string_view singular;
    std::string_view plural;
};

}  // namespace veve::tn::es::measure
