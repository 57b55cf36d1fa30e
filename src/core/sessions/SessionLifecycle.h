#pragma once

#include <optional>

#include "core/sessions/ActiveSession.h"
#include "core/sessions/SessionProfile.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

namespace mirelo {

// When a running session is due to end. Pure functions.
class SessionLifecycle {
public:
    // The reason a running session is due to end now: the hard stop when it has been reached,
    // else idle when the profile's positive idle time-out has passed since the last activity
    // (both limits inclusive); nothing for a session that already ended or is not due.
    static std::optional<ActiveSession::EndReason> endReason(const ActiveSession& session,
                                                             const SessionProfile& profile,
                                                             platform::foundation::Date now,
                                                             const platform::foundation::Calendar& calendar);

    // The first HH:mm:00 of the profile's hard stop strictly after `startedAt`, in the
    // calendar's zone: on the start's own day when still ahead, else one calendar day later
    // (the same wall time, whatever the day's length). Nothing without a valid hard stop.
    static std::optional<platform::foundation::Date> hardStopDate(const SessionProfile& profile,
                                                                  platform::foundation::Date startedAt,
                                                                  const platform::foundation::Calendar& calendar);
};

}  // namespace mirelo
