#pragma once

#include <string_view>

namespace mirelo {

// One row of the meeting-app table: an identifier prefix (compared case-insensitively) and
// the name reported for it.
struct MeetingApp {
    std::string_view bundleIDPrefix;
    std::string_view displayName;
};

}  // namespace mirelo
