#pragma once

#include "tn/en/UnitInfo.h"

#include <string_view>

namespace veve::tn::en::measure {

// One written form of a unit and its spoken names.
struct UnitRow {
    std::string_view key;
    UnitInfo names;
};

}  // namespace veve::tn::en::measure
