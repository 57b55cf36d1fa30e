#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/controller/RecentItem.h"
#include "platform/foundation/Date.h"

namespace mirelo {

// Consecutive recents of one call, as the library groups them.
struct CallGroup {
    std::string id;
    std::string title;
    std::vector<RecentItem> items;
    platform::foundation::Date when;
    std::optional<std::string> destination;
    bool allEmpty = false;

    bool operator==(const CallGroup&) const = default;
};

}  // namespace mirelo
