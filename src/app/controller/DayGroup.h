#pragma once

#include <string>
#include <vector>

#include "app/controller/CallGroup.h"

namespace mirelo {

// One day section of the library.
struct DayGroup {
    std::string id;
    std::string label;
    std::vector<CallGroup> calls;

    bool operator==(const DayGroup&) const = default;
};

}  // namespace mirelo
