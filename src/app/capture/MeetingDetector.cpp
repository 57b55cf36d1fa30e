#include "app/capture/MeetingDetector.h"

#include "platform/appkit/NSWorkspace.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace {

std::string lower(std::string_view text) { return platform::foundation::Text::lowercased(text); }

}  // namespace

const MeetingApp* MeetingDetector::match(std::string_view bundleID) {
    const std::string id = lower(bundleID);
    for (const auto& app : meetingApps)
        if (id.starts_with(lower(app.bundleIDPrefix))) return &app;
    return nullptr;
}

std::optional<std::string> MeetingDetector::runningMeetingApp(const std::vector<std::string>& bundleIDs) {
    std::vector<std::string> ids;
    ids.reserve(bundleIDs.size());
    for (const auto& id : bundleIDs) ids.push_back(lower(id));
    // Two passes: the browser row only when no dedicated meeting app runs.
    for (const bool browserPass : {false, true}) {
        for (const auto& app : meetingApps) {
            const bool isBrowser = app.bundleIDPrefix.find("Chrome") != std::string_view::npos;
            if (isBrowser != browserPass) continue;
            const std::string prefix = lower(app.bundleIDPrefix);
            for (const auto& id : ids)
                if (id.starts_with(prefix)) return std::string(app.displayName);
        }
    }
    return std::nullopt;
}

std::optional<std::string> MeetingDetector::runningMeetingApp() {
    std::vector<std::string> ids;
    for (const auto& app : platform::appkit::NSWorkspace::runningApplications())
        if (app.bundleIdentifier) ids.push_back(*app.bundleIdentifier);
    return runningMeetingApp(ids);
}

}  // namespace mirelo
