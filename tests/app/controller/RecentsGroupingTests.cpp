/*
 * Checks the static helpers that turn recent recordings into a list by day and call, and the one
 * that finds an application's name in an open command. Rows are built around a fixed moment and
 * passed in newest first, as the grouping looks at neighbouring rows. Days are split first and
 * calls are clustered within each day. Time zone and locale come from the environment, so the
 * fixture pins them for its tests.
 */
#include <gtest/gtest.h>

#include "app/controller/AppController.h"
#include "platform/foundation/Calendar.h"
#include "support/ScopedEnv.h"

namespace mirelo {
namespace {

using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::Uuid;

constexpr const char* zone = "Europe/Berlin";

// Uses the zone explicitly and so does not depend on TZ, which is not yet pinned when `now` is
// built. The result is dereferenced unchecked: pass a date that exists.
Date at(int month, int day, int hour, int minute, int second = 0) {
    return *Calendar(zone).date({2026, month, day, hour, minute, second});
}

// Thursday 12 March 2026, 15:00 in Berlin.
const Date now = at(3, 12, 15, 0);

// Each item gets a random id, so two rows with equal fields still compare as different.
RecentItem item(Date when, bool isCall, std::optional<std::string> key = std::nullopt, bool silent = false,
                std::string title = "T") {
    RecentItem item;
    item.id = Uuid::random();
    item.title = std::move(title);
    item.when = when;
    item.isCall = isCall;
    item.callKey = std::move(key);
    item.isEmpty = silent;
    return item;
}

class RecentsGrouping : public ::testing::Test {
protected:
    // The same zone as in at(), so that midnight falls at the same moment for the test dates and
    // the labels.
    testing::ScopedEnv tz_{"TZ", zone};
    // LC_ALL and LC_TIME take precedence over LANG, so they are unset; otherwise the language a
    // case sets would have no effect.
    testing::ScopedEnv lcAll_{"LC_ALL", std::nullopt};
    testing::ScopedEnv lcTime_{"LC_TIME", std::nullopt};
    testing::ScopedEnv lang_{"LANG", "en_US.UTF-8"};
};

struct DayLabelCase {
    const char* lang;
    Date date;
    const char* label;
};

TEST_F(RecentsGrouping, DayLabelsFollowTheUsersLocale) {
    // Monday the 9th is three days back and Friday the 6th six, so both show a weekday; the 4th is
    // eight days back and shows a date. "Today" and "Yesterday" stay English in the German locale.
    const DayLabelCase cases[] = {
        {"en_US.UTF-8", at(3, 12, 0, 0), "Today"},
        {"de_DE.UTF-8", at(3, 12, 23, 59), "Today"},
        {"en_US.UTF-8", at(3, 11, 23, 59), "Yesterday"},
        {"de_DE.UTF-8", at(3, 11, 0, 1), "Yesterday"},
        {"en_US.UTF-8", at(3, 9, 10, 0), "Monday"},
        {"de_DE.UTF-8", at(3, 9, 10, 0), "Montag"},
        {"en_US.UTF-8", at(3, 6, 10, 0), "Friday"},  // six days back: still the weekday
        {"en_US.UTF-8", at(3, 4, 10, 0), "Mar 4, 2026"},
        {"de_DE.UTF-8", at(3, 4, 10, 0), "04.03.2026"},
        {"en_US.UTF-8", at(3, 14, 10, 0), "Saturday"},  // after today
    };
    for (const auto& c : cases) {
        testing::ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(AppController::dayLabel(c.date, now), c.label) << c.lang << " " << c.label;
    }
}

TEST_F(RecentsGrouping, BucketsGoByLabelAndCountFromZero) {
    EXPECT_TRUE(AppController::groupedByDay({}, now).empty());
    EXPECT_TRUE(AppController::clusterCalls({}).empty());
    const auto today = item(at(3, 12, 9, 0), false);
    const auto yesterday = item(at(3, 11, 9, 0), false);
    const auto alsoToday = item(at(3, 12, 8, 0), false);
    // The third row joins the first bucket although yesterday's stands between them. The number in
    // an id is the bucket's position, not its row count.
    const auto days = AppController::groupedByDay({today, yesterday, alsoToday}, now);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].id, "Today-0");
    EXPECT_EQ(days[1].id, "Yesterday-1");
    ASSERT_EQ(days[0].calls.size(), 2u);  // not calls: each row alone
    EXPECT_EQ(days[0].calls[0].items, std::vector<RecentItem>{today});
    EXPECT_EQ(days[0].calls[1].items, std::vector<RecentItem>{alsoToday});
    EXPECT_EQ(days[0].calls[0].id, "call-" + today.id.string());
}

TEST_F(RecentsGrouping, ACallAcrossMidnightFormsTwoGroups) {
    // Only 20 seconds apart, these two would form one call by the time rule; the day boundary is
    // what separates them.
    const auto late = item(at(3, 11, 23, 59, 50), true);
    const auto early = item(at(3, 12, 0, 0, 10), true);
    const auto days = AppController::groupedByDay({early, late}, now);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].label, "Today");
    EXPECT_EQ(days[1].label, "Yesterday");
    EXPECT_EQ(days[0].calls.size(), 1u);
    EXPECT_EQ(days[1].calls.size(), 1u);
}

struct ClusterCase {
    const char* name;
    std::vector<RecentItem> rows;
    std::vector<std::size_t> groupSizes;
};

TEST_F(RecentsGrouping, CallClustering) {
    const Date t = at(3, 12, 10, 0);
    // Keyless calls join while the gap to the previous row is under 1500 s: 1400 + 1400 spans 2800
    // s and is still one group. Keyed rows join at any distance, but only next to a row with the
    // same key, so k, l, k makes three groups.
    const ClusterCase cases[] = {
        {"keyless calls 1499 s apart", {item(t, true), item(t.adding(-1499), true)}, {2}},
        {"keyless calls 1500 s apart", {item(t, true), item(t.adding(-1500), true)}, {1, 1}},
        {"the gap counts from the last row", {item(t, true), item(t.adding(-1400), true), item(t.adding(-2800), true)}, {3}},
        {"a row that is no call stands alone", {item(t, true), item(t.adding(-10), false)}, {1, 1}},
        {"keyed rows have no time limit", {item(t, true, "k"), item(t.adding(-9000), true, "k")}, {2}},
        {"a key split by another row", {item(t, true, "k"), item(t.adding(-10), true, "l"), item(t.adding(-20), true, "k")},
         {1, 1, 1}},
        {"keyed and keyless never mix", {item(t, true, "k"), item(t.adding(-10), true), item(t.adding(-20), true, "k")},
         {1, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto groups = AppController::clusterCalls(c.rows);
        std::vector<std::size_t> sizes;
        for (const auto& group : groups) sizes.push_back(group.items.size());
        EXPECT_EQ(sizes, c.groupSizes) << c.name;
    }
}

TEST_F(RecentsGrouping, GroupsTakeTheirTitleFromTheFirstRowWithSound) {
    const Date t = at(3, 12, 10, 0);
    auto first = item(t, true, "k", true, "Silent start");
    auto second = item(t.adding(-60), true, "k", false, "Standup");
    second.destination = "work/";
    // Title and destination come from the second row, the first with sound, while the time stays
    // that of the first row and the id is the shared key.
    const auto group = AppController::clusterCalls({first, second}).front();
    EXPECT_EQ(group.id, "k");
    EXPECT_EQ(group.title, "Standup");
    EXPECT_EQ(group.destination, "work/");
    EXPECT_EQ(group.when, t);
    EXPECT_FALSE(group.allEmpty);

    // With no sound anywhere, the title falls back to the first row's.
    const auto silent = AppController::clusterCalls({first, item(t.adding(-60), true, "k", true, "Other")}).front();
    EXPECT_EQ(silent.title, "Silent start");
    EXPECT_TRUE(silent.allEmpty);
    EXPECT_FALSE(silent.destination);
}

TEST(OpenCommandAppName, NamesTheApplication) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt},
        {"  \t ", std::nullopt},
        {"open -a \"Visual Studio Code\" {path}", "Visual Studio Code"},
        {"open -a Typora {path}", "Typora"},
        {"open -a Typora", "Typora"},
        {"open -a \"Unclosed {path}", std::nullopt},
        {"open \"someapp://open?path={path_encoded}\"", "Someapp"},
        {"xdg-open \"obsidian://open?path={path_encoded}\"", "Obsidian"},
        {"x://thing", std::nullopt},
        {"x://thing -a Zed", "Zed"},
        {"éditeur://open", "Éditeur"},
        {"xdg-open {path}", std::nullopt},
    };
    for (const auto& [command, name] : cases) EXPECT_EQ(AppController::appName(command), name) << command.value_or("none");
}

}  // namespace
}  // namespace mirelo
