#pragma once

#include <string_view>

namespace veve::tn::de::measure {

// The spoken names of one unit ("tonne", "tonnen").
struct UnitInfo {
    std::string_view singular;
    std::string_view plural;
};

}  // namespace veve::tn::de::measure
