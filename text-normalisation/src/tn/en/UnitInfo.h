#pragma once

#include <string_view>

namespace veve::tn::en::measure {

// The spoken names of one unit ("kilometer", "kilometers"); several written forms may share one.
struct UnitInfo {
    std::string_view singular;
    std::string_view plural;
};

}  // namespace veve::tn::en::measure
