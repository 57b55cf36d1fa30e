#pragma once

#include <string_view>

namespace veve::tn::zh::measure {

// How one unit is spoken: one or more pinyin words ("gongli mei xiaoshi").
struct UnitInfo {
    std::string_view name;
};

}  // namespace veve::tn::zh::measure
