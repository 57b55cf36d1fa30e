// The popover's texts that follow from values alone: running times, the status line and the
// session section.
#include <gtest/gtest.h>

#include "app/menubar/popover/MenuBarView.h"

namespace mirelo {
namespace {

using platform::foundation::Date;

// The tests count from this fixed start with adding(), so no expected text depends on the real
// clock or on how long a test takes.
const Date t0 = Date::fromUnixSeconds(1'780'000'000);

// Minutes are padded to two digits and run on past 59 instead of rolling into hours: 3725 s is 62
// minutes and 5 s, so "62:05". Fractions are dropped, and a negative span counts as zero.
TEST(PopoverTimes, ElapsedCountsMinutesPastTheHour) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},   {0.99, "00:00"},   {59.9, "00:59"},  {75 * 60 + 3, "75:03"},
        {3725, "62:05"}, {-0.5, "00:00"}, {-30, "00:00"},  // a start a little ahead of the clock
    };
    for (const auto& c : cases) EXPECT_EQ(MenuBarView::elapsed(t0, t0.adding(c.seconds)), c.text) << c.seconds;
}

// Unlike elapsed(), the minutes have no leading zero: 65.9 s gives "1:05", not "01:05".
TEST(PopoverTimes, MmssTruncatesAndNeverGoesNegative) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{65.9, "1:05"}, {0, "0:00"}, {-3, "0:00"}, {125, "2:05"}, {3725, "62:05"}, {9.99, "0:09"}};
    for (const auto& c : cases) EXPECT_EQ(MenuBarView::mmss(c.seconds), c.text) << c.seconds;
}

// Only the recording state carries a start, so its text alone depends on the time passed in.
TEST(PopoverTimes, StatusLineFollowsTheState) {
    const Date now = t0.adding(3725);
    EXPECT_EQ(MenuBarView::statusText(ControllerState::recording(t0), now), "Recording 62:05");
    EXPECT_EQ(MenuBarView::statusText(ControllerState::idle(), now), "Idle");
    EXPECT_EQ(MenuBarView::statusText(ControllerState::armed(), now), "Watching for meetings");
    EXPECT_EQ(MenuBarView::statusText(ControllerState::processing(), now), "Processing\u2026");
}

TEST(PopoverSession, SectionNeedsARunningSessionWithItsProfile) {
    SessionProfile standup;
    standup.id = "standup";
    standup.name = "Daily standup";
    const ActiveSession running("standup", t0);
    ActiveSession ended = running;
    ended.endedAt = t0.adding(60);
    using S = MenuBarView::SessionSection;
    // A card needs a session without an end as well as its profile. Failing that, a non-empty
    // profile list gives the start menu and an empty one gives nothing.
    const struct {
        std::optional<ActiveSession> active;
        std::optional<SessionProfile> profile;
        std::vector<SessionProfile> profiles;
        S expected;
    } cases[] = {
        {running, standup, {standup}, S::card},
        {running, standup, {}, S::card},  // its profile left the settings since it started
        {running, std::nullopt, {standup}, S::startMenu},
        {running, std::nullopt, {}, S::none},
        {ended, standup, {standup}, S::startMenu},
        {std::nullopt, std::nullopt, {standup}, S::startMenu},
        {std::nullopt, std::nullopt, {}, S::none},
    };
    // The index names the failing case, as the rows have no label of their own.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(MenuBarView::sessionSection(cases[i].active, cases[i].profile, cases[i].profiles), cases[i].expected)
            << "case " << i;
}

// Zero has a wording of its own, and only a count of one takes the singular.
TEST(PopoverSession, SubtitleCountsTheRecordings) {
    EXPECT_EQ(MenuBarView::sessionSubtitle("Standup", 0), "Standup \u2014 nothing recorded yet");
    EXPECT_EQ(MenuBarView::sessionSubtitle("Standup", 1), "Standup \u00b7 1 recording");
    EXPECT_EQ(MenuBarView::sessionSubtitle("Standup", 3), "Standup \u00b7 3 recordings");
}

}  // namespace
}  // namespace mirelo
