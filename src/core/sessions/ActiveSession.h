#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

// One run of a session profile: running until `endedAt` is set, then awaiting its
// completion (the profile's end command) until `completedAt` is set. Kept in session.json.
struct ActiveSession {
    // Why a session ended, stored as its raw value.
    enum class EndReason {
        explicit_,  // "explicit": ended by the user, or replaced by a newly started session
        idle,       // "idle": no activity for the profile's idle time-out
        hardStop,   // "hardStop": the profile's time of day passed
    };

    static std::string_view rawValue(EndReason reason);
    static std::optional<EndReason> endReasonFromRaw(std::string_view raw);

    std::string profileID;
    std::optional<std::string> label;
    platform::foundation::Date startedAt;
    platform::foundation::Date lastActivityAt;  // the idle time-out counts from here
    std::vector<platform::foundation::Uuid> recordingIDs;  // first-noted order, no repeats
    std::optional<platform::foundation::Date> endedAt;
    std::optional<EndReason> endReason;
    std::optional<platform::foundation::Date> completedAt;

    ActiveSession() = default;
    // Without `lastActivityAt` the last activity is the start.
    ActiveSession(std::string profileID, platform::foundation::Date startedAt,
                  std::optional<std::string> label = std::nullopt,
                  std::optional<platform::foundation::Date> lastActivityAt = std::nullopt,
                  std::vector<platform::foundation::Uuid> recordingIDs = {},
                  std::optional<platform::foundation::Date> endedAt = std::nullopt,
                  std::optional<EndReason> endReason = std::nullopt,
                  std::optional<platform::foundation::Date> completedAt = std::nullopt);

    bool isRunning() const { return !endedAt; }
    bool needsCompletion() const { return endedAt && !completedAt; }

    bool operator==(const ActiveSession&) const = default;

    // The keys are the field names; dates as ISO 8601 in UTC with whole seconds (fractions
    // cut); absent optional fields left out; ids as UUID text.
    platform::foundation::Json toJson() const;
    // Strict: the four required keys with their types, optional keys missing, null or of
    // their type, dates in ISO 8601, ids valid UUIDs, the end reason one of the raw values.
    // Throws JsonError otherwise.
    static ActiveSession fromJson(const platform::foundation::Json& json);
};

}  // namespace mirelo
