#include "core/sessions/SessionLifecycle.h"

namespace mirelo {

using platform::foundation::Calendar;
using platform::foundation::Date;

std::optional<ActiveSession::EndReason> SessionLifecycle::endReason(const ActiveSession& session,
                                                                    const SessionProfile& profile, Date now,
                                                                    const Calendar& calendar) {
    if (!session.isRunning()) return std::nullopt;
    if (const auto stop = hardStopDate(profile, session.startedAt, calendar); stop && now >= *stop)
        return ActiveSession::EndReason::hardStop;
    if (profile.idleTimeout > 0 && now.secondsSince(session.lastActivityAt) >= profile.idleTimeout)
        return ActiveSession::EndReason::idle;
    return std::nullopt;
}

std::optional<Date> SessionLifecycle::hardStopDate(const SessionProfile& profile, Date startedAt,
                                                   const Calendar& calendar) {
    const auto stop = profile.hardStopComponents();
    if (!stop) return std::nullopt;
    Calendar::Components parts = calendar.components(startedAt);
    parts.hour = stop->hour;
    parts.minute = stop->minute;
    parts.second = 0;
    const auto sameDay = calendar.date(parts);
    if (!sameDay) return std::nullopt;
    if (*sameDay > startedAt) return sameDay;
    return calendar.addingDays(1, *sameDay);
}

}  // namespace mirelo
