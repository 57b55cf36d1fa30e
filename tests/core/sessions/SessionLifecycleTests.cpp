/*
 * Checks when an active session is due to end, and why, and at which moment its hard stop falls.
 * Rows give local times in a named zone, while the expected stop is in UTC, so a wrong offset
 * around a clock change shows up. Each row asks two questions: the end reason, which depends on
 * the session and the current time, and the hard stop date, which depends on the start alone. Two
 * further tests cover fractions of a second and the calendar taken from the environment.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "core/sessions/SessionLifecycle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Iso8601.h"
#include "support/ScopedEnv.h"

using namespace mirelo;
using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::Iso8601;
using EndReason = ActiveSession::EndReason;

namespace {

Date local(const std::string& zone, const std::string& text) {
    const auto date = DateFormatter::parse(text, "yyyy-MM-dd HH:mm:ss", zone);
    // A bad text is reported but does not stop the test, since a fatal assertion cannot be used in
    // a function that returns a value; the default date then stands in.
    EXPECT_TRUE(date) << text;
    return date.value_or(Date());
}

SessionProfile profileWith(std::optional<std::string> hardStop, double idleTimeout) {
    return SessionProfile{"standup", "Standup", std::nullopt, idleTimeout, std::move(hardStop), std::nullopt};
}

// One row of the table. An empty reason means the session is not due at that moment, and an empty
// stopUtc means the profile yields no hard stop, be it absent or invalid like "24:00".
struct LifecycleCase {
    const char* name;
    const char* zone;
    std::optional<std::string> hardStop;
    double idleTimeout;
    const char* startedAt;     // local
    // Counted back from now and not from the start, so the last activity may lie before the start,
    // as with 1e7 seconds.
    double idleSeconds;        // from the last activity to now
    const char* now;           // local
    bool ended;
    std::optional<EndReason> reason;
    std::optional<std::string> stopUtc;  // the hard stop's moment
};

// Gives failures the row's name in place of the struct's bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class SessionLifecycleTable : public ::testing::TestWithParam<LifecycleCase> {};

// For a start on 29 March at 17:00:30 in Berlin, that day's 17:00 has passed, so the stop is 17:00
// on 30 March. Summer time has begun by then, which makes it 15:00 UTC, 23 hours after the
// previous stop. When both limits are reached, the hard stop is the reason: at 10:30 with a stop
// at 10:00, an hour of idleness against a 60 second timeout does not change it.
TEST_P(SessionLifecycleTable, EndReasonAndHardStop) {
    const auto& c = GetParam();
    const Calendar calendar(c.zone);
    const SessionProfile profile = profileWith(c.hardStop, c.idleTimeout);
    const Date start = local(c.zone, c.startedAt);
    const Date now = local(c.zone, c.now);
    ActiveSession session(profile.id, start, std::nullopt, now.adding(-c.idleSeconds));
    // An ended session must give no reason even when both limits have long passed.
    if (c.ended) {
        session.endedAt = start;
        session.endReason = EndReason::explicit_;
    }
    EXPECT_EQ(SessionLifecycle::endReason(session, profile, now, calendar), c.reason);
    // Asked with the start and not with now, so an ended session's row still expects a stop.
    const auto stop = SessionLifecycle::hardStopDate(profile, start, calendar);
    EXPECT_EQ(stop ? std::optional(Iso8601::format(*stop)) : std::nullopt, c.stopUtc);
}

// Europe/Berlin leaves winter time on 30 March 2025 at 02:00 (that day has 23 hours);
// America/New_York on 9 March 2025.
const LifecycleCase lifecycleCases[] = {
    {"StartBeforeTheStopIsDueTheSameDay", "Europe/Berlin", "17:00", 0, "2025-03-04 16:59:30", 0,
     "2025-03-04 17:00:00", false, EndReason::hardStop, "2025-03-04T16:00:00Z"},
    {"OneSecondBeforeTheStop", "Europe/Berlin", "17:00", 0, "2025-03-04 16:59:30", 0, "2025-03-04 16:59:59",
     false, std::nullopt, "2025-03-04T16:00:00Z"},
    {"StartAfterTheStopWaitsForTheNextDay", "Europe/Berlin", "17:00", 0, "2025-03-04 17:00:30", 0,
     "2025-03-05 16:59:59", false, std::nullopt, "2025-03-05T16:00:00Z"},
    {"NextDayAcrossTheSpringForwardIs23Hours", "Europe/Berlin", "17:00", 0, "2025-03-29 17:00:30", 0,
     "2025-03-30 17:00:00", false, EndReason::hardStop, "2025-03-30T15:00:00Z"},
    {"TwentyFourHoursLaterWouldBeTooLate", "Europe/Berlin", "17:00", 0, "2025-03-29 17:00:30", 0,
     "2025-03-30 16:59:59", false, std::nullopt, "2025-03-30T15:00:00Z"},
    {"LateNightAgainstOneInTheMorning", "America/New_York", "01:00", 0, "2025-03-04 23:30:00", 0,
     "2025-03-05 01:00:00", false, EndReason::hardStop, "2025-03-05T06:00:00Z"},
    {"LateNightBeforeOne", "America/New_York", "01:00", 0, "2025-03-04 23:30:00", 0, "2025-03-05 00:59:59",
     false, std::nullopt, "2025-03-05T06:00:00Z"},
    {"NewYorkAcrossItsSpringForward", "America/New_York", "17:00", 0, "2025-03-08 17:00:30", 0,
     "2025-03-09 17:00:00", false, EndReason::hardStop, "2025-03-09T21:00:00Z"},
    {"StartExactlyAtTheStopIsTheNextDay", "America/New_York", "17:00", 0, "2025-03-04 17:00:00", 0,
     "2025-03-04 17:00:00", false, std::nullopt, "2025-03-05T22:00:00Z"},
    {"MidnightIsTheFirstAfterTheStart", "Europe/Berlin", "00:00", 0, "2025-03-04 09:00:00", 0,
     "2025-03-05 00:00:00", false, EndReason::hardStop, "2025-03-04T23:00:00Z"},
    {"IdleOneSecondShort", "Europe/Berlin", std::nullopt, 3600, "2025-03-04 09:00:00", 3599,
     "2025-03-04 11:00:00", false, std::nullopt, std::nullopt},
    {"IdleExactlyReached", "Europe/Berlin", std::nullopt, 3600, "2025-03-04 09:00:00", 3600,
     "2025-03-04 11:00:00", false, EndReason::idle, std::nullopt},
    {"IdleTimeoutZeroNeverEnds", "America/New_York", std::nullopt, 0, "2025-03-04 09:00:00", 1e7,
     "2025-03-04 11:00:00", false, std::nullopt, std::nullopt},
    {"NegativeIdleTimeoutNeverEnds", "America/New_York", std::nullopt, -5, "2025-03-04 09:00:00", 1e7,
     "2025-03-04 11:00:00", false, std::nullopt, std::nullopt},
    {"BothLimitsGiveTheHardStop", "Europe/Berlin", "10:00", 60, "2025-03-04 09:00:00", 3600,
     "2025-03-04 10:30:00", false, EndReason::hardStop, "2025-03-04T09:00:00Z"},
    {"AnInvalidHardStopLeavesTheIdleRule", "Europe/Berlin", "24:00", 60, "2025-03-04 09:00:00", 60,
     "2025-03-05 10:30:00", false, EndReason::idle, std::nullopt},
    {"AlreadyEndedIsNeverDue", "Europe/Berlin", "10:00", 60, "2025-03-04 09:00:00", 1e6,
     "2025-03-06 10:30:00", true, std::nullopt, "2025-03-04T09:00:00Z"},
};

// The prefix and the row name together form the test's name, so a single row can be run by a
// filter.
INSTANTIATE_TEST_SUITE_P(Zones, SessionLifecycleTable, ::testing::ValuesIn(lifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionLifecycle, AFractionOfASecondAfterTheStopMovesItToTheNextDay) {
    const Calendar calendar("UTC");
    const SessionProfile profile = profileWith("09:30", 0);
    const Date exact = *Iso8601::parse("2025-03-04T09:30:00Z");
    // The stop must lie strictly after the start, so a quarter of a second past 09:30 already
    // waits a day.
    EXPECT_EQ(Iso8601::format(*SessionLifecycle::hardStopDate(profile, exact.adding(0.25), calendar)),
              "2025-03-05T09:30:00Z");
    // Rounding the start to whole seconds would turn 09:29:59.75 into 09:30:00 and wrongly give
    // the next day.
    EXPECT_EQ(Iso8601::format(*SessionLifecycle::hardStopDate(profile, exact.adding(-0.25), calendar)),
              "2025-03-04T09:30:00Z");
}

TEST(SessionLifecycle, TheCurrentCalendarFollowsTZ) {
    const SessionProfile profile = profileWith("17:00", 0);
    // Noon UTC is 13:00 in Berlin and 07:00 in New York, both before 17:00, so both stops fall on
    // the same date and differ by the zones' six hours.
    const Date start = *Iso8601::parse("2025-03-04T12:00:00Z");
    {
        // The calendar has to be made while the variable is set, hence the call to current()
        // inside the block.
        mirelo::testing::ScopedEnv zone("TZ", "Europe/Berlin");
        EXPECT_EQ(Iso8601::format(*SessionLifecycle::hardStopDate(profile, start, Calendar::current())),
                  "2025-03-04T16:00:00Z");
    }
    {
        // A second zone in the same process shows that the first one is not kept.
        mirelo::testing::ScopedEnv zone("TZ", "America/New_York");
        EXPECT_EQ(Iso8601::format(*SessionLifecycle::hardStopDate(profile, start, Calendar::current())),
                  "2025-03-04T22:00:00Z");
    }
}

}  // namespace
