#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/capture/MeetingApp.h"

namespace mirelo {

// The known meeting applications, and whether one is running. Stateless; any thread.
class MeetingDetector {
public:
    // In order: the first row whose prefix begins an identifier wins.
    static constexpr std::array<MeetingApp, 10> meetingApps{{
        {"com.microsoft.teams", "Microsoft Teams"},
        {"us.zoom.xos", "Zoom"},
        {"com.zoom", "Zoom"},
        {"com.webex", "Webex"},
        {"com.cisco.webex", "Webex"},
        {"com.google.Chrome", "Google Meet (Chrome)"},
        {"com.apple.FaceTime", "FaceTime"},
        {"com.hnc.Discord", "Discord"},
        {"com.tinyspeck.slackmacgap", "Slack Huddle"},
        {"com.microsoft.SkypeForBusiness", "Skype for Business"},
    }};

    // The row matching an identifier (lower-cased on both sides), in table order; none when
    // no row matches.
    static const MeetingApp* match(std::string_view bundleID);

    // The display name of a running meeting application: dedicated apps first, the browser
    // row only when none of them runs. Reads the running applications.
    static std::optional<std::string> runningMeetingApp();
    // The same choice among the given identifiers.
    static std::optional<std::string> runningMeetingApp(const std::vector<std::string>& bundleIDs);
};

}  // namespace mirelo
