#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/sessions/ActiveSession.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// Sessions recorded on a companion device: the recordings that name a session profile, and
// their grouping into runs that end at the profile's hard stop or after its idle time-out.
// Pure functions; any thread.
class RemoteSession {
public:
    // One recording made on another device inside a session.
    struct Item {
        platform::foundation::Uuid id;  // the recording's (and its history row's) id
        std::string sessionID;          // the profile's id
        std::optional<std::string> label;
        platform::foundation::Date startedAt;
        double duration = 0;  // seconds

        platform::foundation::Date end() const { return startedAt.adding(duration); }

        bool operator==(const Item&) const = default;
        // Keys "id", "sessionID", "label" (left out when none), "startedAt", "duration"; the
        // id as upper-case UUID text, the date as seconds since 2001-01-01T00:00:00Z.
        platform::foundation::Json toJson() const;
        static Item fromJson(const platform::foundation::Json& json);  // throws JsonError
    };

    // A stretch of one profile's items that belong to one session.
    struct Run {
        std::string sessionID;
        std::optional<std::string> label;  // the first label among the items
        std::vector<Item> items;           // by start time
        platform::foundation::Date startedAt;
        platform::foundation::Date endedAt;
        ActiveSession::EndReason reason = ActiveSession::EndReason::idle;  // an open run carries idle
        bool isClosed = false;

        bool operator==(const Run&) const = default;
    };

    // The runs of `profile` among `items`, earliest first. An item at or after the run's hard
    // stop, or at least the idle time-out after the latest end so far, opens a new run; the
    // last run is closed once `now` reaches its hard stop or the idle time-out after its end.
    static std::vector<Run> runs(const std::vector<Item>& items, const SessionProfile& profile,
                                 platform::foundation::Date now, const platform::foundation::Calendar& calendar);

    // "<sessionID>@<whole seconds of the start since 1970, cut toward zero>".
    static std::string key(const Run& run);
};

}  // namespace mirelo
