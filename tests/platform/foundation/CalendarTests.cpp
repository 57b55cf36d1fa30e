/*
 * Converts between instants and wall-clock fields in named time zones, with the instants written
 * as UTC text. The dates are picked around changes of daylight saving time, where a day is not 24
 * hours long and a wall time can be missing or doubled.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Iso8601.h"
#include "support/ScopedEnv.h"

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::Iso8601;

namespace {

// Dereferences the parse result unchecked, so the text must be valid ISO 8601 with a zone.
Date at(const char* text) { return *Iso8601::parse(text); }

TEST(Calendar, SplitsAndFormsLocalTimes) {
    const Calendar berlin("Europe/Berlin");
    // Berlin is one hour ahead of UTC in winter, so the instant falls on the next day there; the
    // fraction of a second is dropped.
    EXPECT_EQ(berlin.components(at("2025-03-04T23:30:59.9Z")), (Calendar::Components{2025, 3, 5, 0, 30, 59}));
    EXPECT_EQ(berlin.date({2025, 3, 5, 0, 30, 59}), at("2025-03-04T23:30:59Z"));
    EXPECT_EQ(berlin.date({2025, 7, 1, 12, 0, 0}), at("2025-07-01T10:00:00Z"));  // summer time
    // A month 13 or an hour 24 is refused, not carried over into the next year or day.
    EXPECT_FALSE(berlin.date({2025, 13, 1, 0, 0, 0}));
    EXPECT_FALSE(berlin.date({2025, 3, 1, 24, 0, 0}));
}

TEST(Calendar, AddsDaysOnTheWallClock) {
    const Calendar berlin("Europe/Berlin");
    // 30 March 2025 has 23 hours in Berlin, 26 October 25.
    EXPECT_EQ(berlin.addingDays(1, at("2025-03-29T16:00:00Z")), at("2025-03-30T15:00:00Z"));
    // 15:00Z is 17:00 in Berlin before the change and 17:00 is 16:00Z after it, so one day added
    // here is 25 hours.
    EXPECT_EQ(berlin.addingDays(1, at("2025-10-25T15:00:00Z")), at("2025-10-26T16:00:00Z"));
    EXPECT_EQ(berlin.addingDays(-1, at("2025-03-30T15:00:00Z")), at("2025-03-29T16:00:00Z"));
    EXPECT_EQ(berlin.addingDays(1, at("2025-03-04T10:00:00.25Z")), at("2025-03-05T10:00:00.25Z"));
}

TEST(Calendar, SkippedWallTimesMoveForward) {
    const Calendar newYork("America/New_York");
    // 02:30 does not exist on 9 March 2025; it is read as 03:30 EDT.
    EXPECT_EQ(newYork.date({2025, 3, 9, 2, 30, 0}), at("2025-03-09T07:30:00Z"));
    // 01:30 happens twice on 2 November 2025; the first is taken.
    EXPECT_EQ(newYork.date({2025, 11, 2, 1, 30, 0}), at("2025-11-02T05:30:00Z"));
}

TEST(Calendar, CurrentFollowsTZ) {
    {
        mirelo::testing::ScopedEnv zone("TZ", "Asia/Tokyo");
        EXPECT_EQ(Calendar::current().timeZone(), "Asia/Tokyo");
        // 20:00Z is already 05:00 on the 5th in Tokyo, but 15:00 on the 4th in New York.
        EXPECT_EQ(Calendar::current().components(at("2025-03-04T20:00:00Z")).day, 5);
    }
    mirelo::testing::ScopedEnv zone("TZ", "America/New_York");
    EXPECT_EQ(Calendar::current().components(at("2025-03-04T20:00:00Z")).day, 4);
}

}  // namespace
