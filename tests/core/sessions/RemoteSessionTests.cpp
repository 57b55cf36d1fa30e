/*
 * Checks how remote items are grouped into runs, how a run is keyed, and how an item is written to
 * and read from JSON. Table rows carry items, a profile, a current time and the expected runs; the
 * parameterized test groups the items and compares the runs as short texts, so a failure reads as
 * times and reasons. Parsing, grouping and formatting share one fixed zone, which keeps the
 * results independent of the machine's own.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/sessions/RemoteSession.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Iso8601.h"

using namespace mirelo;
using platform::foundation::Calendar;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::Iso8601;
using platform::foundation::Json;
using platform::foundation::Uuid;
using Item = RemoteSession::Item;
using EndReason = ActiveSession::EndReason;

namespace {

// Must stay above the table of cases: the table calls at() while it is initialized, and objects in
// one source file are initialized in the order they are defined.
const Calendar zurich("Europe/Zurich");

// Takes HH:mm, so seconds can enter a case only through an item's duration.
Date at(const std::string& localTime) {  // a time on 4 March 2025 in Zurich
    return *DateFormatter::parse("2025-03-04 " + localTime, "yyyy-MM-dd HH:mm", zurich.timeZone());
}

// The duration is in seconds, so 600 from 10:00 ends at 10:10. The default sessionID equals the id
// in profile(); another value keeps the item out of its runs.
Item item(const std::string& start, double duration, std::optional<std::string> label = std::nullopt,
          std::string sessionID = "standup") {
    return Item{Uuid::random(), std::move(sessionID), std::move(label), at(start), duration};
}

SessionProfile profile(double idleTimeout, std::optional<std::string> hardStop = std::nullopt) {
    return SessionProfile{"standup", "Standup", std::nullopt, idleTimeout, std::move(hardStop), std::nullopt};
}

// A run as "<first start>-<end> <reason> <closed|open> <item count>".
std::vector<std::string> describe(const std::vector<RemoteSession::Run>& runs) {
    std::vector<std::string> out;
    // Date, label and item order are left out here; the test after the table checks label and
    // order.
    for (const auto& run : runs)
        out.push_back(DateFormatter::format(run.startedAt, "HH:mm", zurich.timeZone()) + "-" +
                      DateFormatter::format(run.endedAt, "HH:mm", zurich.timeZone()) + " " +
                      std::string(ActiveSession::rawValue(run.reason)) + (run.isClosed ? " closed " : " open ") +
                      std::to_string(run.items.size()));
    return out;
}

struct RunsCase {
    const char* name;
    std::vector<Item> items;
    SessionProfile profile;
    const char* now;
    std::vector<std::string> runs;
};

// GoogleTest finds this through the namespace of RunsCase; without it a failure would print the
// struct's raw bytes.
void PrintTo(const RunsCase& c, std::ostream* os) { *os << c.name; }

class RemoteSessionRuns : public ::testing::TestWithParam<RunsCase> {};

TEST_P(RemoteSessionRuns, Grouping) {
    const auto& c = GetParam();
    EXPECT_EQ(describe(RemoteSession::runs(c.items, c.profile, at(c.now), zurich)), c.runs);
}

// A timeout of 1800 is 30 minutes: a run ending at 10:10 is open at 10:30 and closed at 10:40. The
// gap counts from the latest end so far: the 10:00 item lasts until 11:00, so 11:20 still joins,
// though the item before it ended at 10:31.
const RunsCase runsCases[] = {
    {"NoItemOfTheProfile", {item("10:00", 60, std::nullopt, "other")}, profile(1800), "12:00", {}},
    {"OneOpenItem", {item("10:00", 600)}, profile(1800), "10:30", {"10:00-10:10 idle open 1"}},
    {"IdleExactlyReachedCloses", {item("10:00", 600)}, profile(1800), "10:40", {"10:00-10:10 idle closed 1"}},
    {"AGapOfTheTimeoutSplits", {item("10:00", 600), item("10:40", 60)}, profile(1800), "10:45",
     {"10:00-10:10 idle closed 1", "10:40-10:41 idle open 1"}},
    {"TheLatestEndCounts", {item("10:00", 3600), item("10:30", 60), item("11:20", 60)}, profile(1800), "11:30",
     {"10:00-11:21 idle open 3"}},
    {"ZeroTimeoutNeverSplitsByIdleness", {item("08:00", 60), item("11:00", 60)}, profile(0), "23:00",
     {"08:00-11:01 idle open 2"}},
    {"NegativeTimeoutClosesOnlyAtTheHardStop", {item("08:00", 60), item("11:00", 60)}, profile(-1, "12:00"),
     "12:00", {"08:00-11:01 hardStop closed 2"}},
    {"AnItemAtTheHardStopOpensANewRun", {item("17:30", 3600), item("18:00", 60)}, profile(1800, "18:00"),
     "18:05", {"17:30-18:00 hardStop closed 1", "18:00-18:01 idle open 1"}},
    {"TheLastRunKeepsItsEndPastTheHardStop", {item("17:30", 3600)}, profile(1800, "18:00"), "19:00",
     {"17:30-18:30 hardStop closed 1"}},
    {"ARunStartingAtTheStopStopsTheNextDay", {item("18:00", 60)}, profile(0, "18:00"), "23:59",
     {"18:00-18:01 idle open 1"}},
};

// Row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, RemoteSessionRuns, ::testing::ValuesIn(runsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteSession, ARunTakesTheFirstLabelAndKeepsEqualStartsInOrder) {
    // Sorted by start, the unlabelled 10:00 item comes first, so the label comes from the next
    // one. Review and Board both start at 10:05 and keep their input order, which makes Review the
    // label.
    const std::vector<Item> items{item("10:05", 60, "Review"), item("10:00", 60), item("10:05", 60, "Board")};
    const auto runs = RemoteSession::runs(items, profile(1800), at("12:00"), zurich);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].label, "Review");
    EXPECT_EQ(runs[0].items, (std::vector<Item>{items[1], items[0], items[2]}));
    EXPECT_EQ(runs[0].sessionID, "standup");
    EXPECT_EQ(runs[0].startedAt, at("10:00"));
    EXPECT_TRUE(runs[0].isClosed);
}

TEST(RemoteSession, KeyIsWholeSecondsSince1970CutTowardZero) {
    RemoteSession::Run run;
    run.sessionID = "standup";
    run.startedAt = Date::fromUnixSeconds(1'700'000'000.9);
    EXPECT_EQ(RemoteSession::key(run), "standup@1700000000");
    // Rounding down would give -2 here; a positive time cannot tell the two ways apart.
    run.startedAt = Date::fromUnixSeconds(-1.5);
    EXPECT_EQ(RemoteSession::key(run), "standup@-1");
}

TEST(RemoteSession, ItemJsonUsesReferenceSecondsAndUpperCaseIds) {
    // Both fractions are halves, which a double holds exactly, so equality after the round trip is
    // sound. The id is given in lower case to show that writing changes it, and the missing label
    // must leave no key.
    const Item remembered{*Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), "standup", std::nullopt,
                          Date::fromReferenceSeconds(762770400.5), 42.5};
    const Json json = remembered.toJson();
    EXPECT_EQ(json, Json::parse(R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "sessionID": "standup",
                                   "startedAt": 762770400.5, "duration": 42.5})"));
    EXPECT_EQ(Item::fromJson(json), remembered);
    Item labelled = remembered;
    labelled.label = "Board";
    EXPECT_EQ(Item::fromJson(labelled.toJson()), labelled);
    EXPECT_ANY_THROW(Item::fromJson(Json::parse(R"({"id": "x", "sessionID": "s", "startedAt": 1, "duration": 1})")));
    EXPECT_ANY_THROW(Item::fromJson(Json::parse(
        R"({"id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "sessionID": "s", "startedAt": "2025-03-04T09:30:00Z", "duration": 1})")));
}

}  // namespace
