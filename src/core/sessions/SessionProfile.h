#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/config/ExternalCommand.h"
#include "platform/foundation/Json.h"

namespace mirelo {

// One kind of session the user can start, kept in the "sessions" list of a knowledge root's
// routing.json. Profiles are identified by `id` (exact, case-sensitive).
struct SessionProfile {
    static constexpr double defaultIdleTimeout = 3600;

    std::string id;
    std::string name;                        // shown to the user
    std::optional<std::string> destination;  // folder relative to the knowledge root; absent: normal routing
    double idleTimeout = defaultIdleTimeout;  // seconds without activity before the session ends; 0 or less: never
    std::optional<std::string> hardStop;     // "HH:mm" as typed; see hardStopComponents()
    std::optional<ExternalCommand> onComplete;

    struct HardStop {
        int hour = 0;
        int minute = 0;
        bool operator==(const HardStop&) const = default;
    };

    bool operator==(const SessionProfile&) const = default;

    // The hard stop split at ":" (empty pieces dropped) into exactly two base-10 integers
    // (an optional sign, then ASCII digits) with the hour 0-23 and the minute 0-59; no value
    // otherwise, or without a hard stop.
    std::optional<HardStop> hardStopComponents() const;

    // "id", "name" and "idleTimeout" always; the optional fields only when set.
    platform::foundation::Json toJson() const;
    // Member by member: a missing or unreadable "name" is the id, "idleTimeout" 3600, the
    // optional fields absent (also an "onComplete" that is not a valid command). Only an "id"
    // that is not a string throws JsonError. Keys present but unreadable are appended to
    // `unreadable` (behind `prefix`) when it is given.
    static SessionProfile fromJson(const platform::foundation::Json& json,
                                   std::vector<std::string>* unreadable = nullptr, const std::string& prefix = {});
};

}  // namespace mirelo
