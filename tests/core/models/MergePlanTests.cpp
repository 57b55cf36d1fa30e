/*
 * Checks what a merge of several recordings would look like before it is made: the order of the
 * pieces, the blockers that forbid it, the cautions that only warn, and the total span. The tests
 * build pieces placed in seconds around one fixed noon, pass them to the planner and compare the
 * outcome. Day boundaries depend on the process's time zone, so the fixture sets TZ to UTC and
 * single tests override it for a scope.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/models/MergePlan.h"
#include "platform/foundation/DateFormatter.h"
#include "support/ScopedEnv.h"

using namespace mirelo;
using namespace platform::foundation;
using mirelo::testing::ScopedEnv;
using Blocker = MergePlan::Blocker;
using Caution = MergePlan::Caution;
using Piece = MergePlan::Piece;

namespace {

// 2025-03-04 12:00:00 UTC
const Date noon = Date::fromUnixSeconds(1741089600);

// Builds a piece that raises no blocker of its own: it has audio and is not marked busy.
// `startOffset` and `length` are in seconds, and a nullopt `length` leaves the piece without an
// end.
Piece piece(int n, std::string title, double startOffset, std::optional<double> length = 600) {
    char id[40];
    // The number fills the last twelve digits in decimal. The text is 36 characters plus the
    // terminator, so it fits the buffer.
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    Piece p;
    p.id = *Uuid::parse(id);
    p.title = std::move(title);
    p.startedAt = noon.adding(startOffset);
    if (length) p.endedAt = p.startedAt.adding(*length);
    p.audioPath = "/captures/" + std::to_string(n) + "/merged.m4a";
    return p;
}

// Reads the number back from the last byte of the id. The digits were written in decimal but are
// parsed as hexadecimal, so this holds for 1 to 9 only: 10 would come back as 16.
std::vector<int> numbersOf(const std::vector<Piece>& pieces) {
    std::vector<int> out;
    for (const auto& p : pieces) out.push_back(static_cast<int>(p.id.bytes()[15]));
    return out;
}

class MergePlanTest : public ::testing::Test {
protected:
    // Set up before each test body, so a test's own ScopedEnv is the inner one and is undone
    // first.
    ScopedEnv tz{"TZ", "UTC"};
};

TEST_F(MergePlanTest, NoPieces) {
    const auto outcome = MergePlan::plan({});
    EXPECT_TRUE(outcome.ordered.empty());
    EXPECT_EQ(outcome.blockers, std::vector<Blocker>{Blocker::needsTwo()});
    EXPECT_TRUE(outcome.cautions.empty());
    EXPECT_FALSE(outcome.isAllowed());
    EXPECT_EQ(outcome.span(), 0);
    EXPECT_EQ(outcome.blockers[0].message(), "Pick at least two recordings.");
}

TEST_F(MergePlanTest, OnePieceNeedsASecondAndGetsNoCautions) {
    ScopedEnv berlin("TZ", "Europe/Berlin");
    const auto across = piece(1, "Late call", 11 * 3600 - 600, 1200);  // 23:50 to 00:10 in Berlin
    auto outcome = MergePlan::plan({across});
    EXPECT_EQ(outcome.blockers, std::vector<Blocker>{Blocker::needsTwo()});
    // The piece crosses midnight in Berlin, yet a day caution needs two starts to compare.
    EXPECT_TRUE(outcome.cautions.empty());
    EXPECT_EQ(outcome.span(), 1200);

    outcome = MergePlan::plan({piece(1, "No end", 0, std::nullopt)});
    EXPECT_EQ(outcome.span(), 0);

    auto busy = piece(1, "Busy", 0);
    busy.isBusy = true;
    busy.audioPath.reset();
    outcome = MergePlan::plan({busy});
    // One piece can raise several blockers at once, and the missing second piece is reported
    // first.
    EXPECT_EQ(outcome.blockers,
              (std::vector<Blocker>{Blocker::needsTwo(), Blocker::stillRunning("Busy"), Blocker::noAudio("Busy")}));
}

TEST_F(MergePlanTest, OrdersByStartKeepingEqualStartsInGivenOrder) {
    auto outcome = MergePlan::plan({piece(1, "Sync", 1200), piece(2, "Sync", 0), piece(3, "Sync", 600)});
    EXPECT_EQ(numbersOf(outcome.ordered), (std::vector<int>{2, 3, 1}));
    // Pieces 4 and 5 start together and must stay in the order given, so the sort has to be
    // stable; piece 6 starts a minute earlier and moves to the front.
    outcome = MergePlan::plan({piece(4, "Sync", 0), piece(5, "Sync", 0), piece(6, "Sync", -60)});
    EXPECT_EQ(numbersOf(outcome.ordered), (std::vector<int>{6, 4, 5}));
}

TEST_F(MergePlanTest, Blockers) {
    auto standup = piece(2, "Standup", 700);
    standup.isBusy = true;
    standup.audioPath.reset();
    auto emptyPath = piece(3, "Retro", 1400);
    // An empty path counts as no audio, just like an absent one.
    emptyPath.audioPath = "";
    auto busyWithAudio = piece(4, "Planning", 100);
    busyWithAudio.isBusy = true;

    // The arguments are out of order on purpose: the starts are 700, 0, 1400 and 100, and the
    // blockers are expected by start, with Planning (100) ahead of Standup (700) and Retro (1400).
    const auto outcome = MergePlan::plan({standup, piece(1, "Standup", 0), emptyPath, busyWithAudio});
    const std::vector<Blocker> expected = {Blocker::stillRunning("Planning"), Blocker::stillRunning("Standup"),
                                           Blocker::noAudio("Standup"), Blocker::noAudio("Retro")};
    EXPECT_EQ(outcome.blockers, expected);
    EXPECT_FALSE(outcome.isAllowed());
    EXPECT_EQ(outcome.blockers[1].message(), "\"Standup\" is still recording or processing.");
    EXPECT_EQ(outcome.blockers[3].message(), "\"Retro\" no longer has its audio.");
}

TEST_F(MergePlanTest, LongGaps) {
    struct Case {
        // Seconds from the end of the first piece to the start of the second; a negative value
        // makes them overlap.
        double gap;
        std::optional<std::int64_t> minutes;
    };
    // The limit of 1500 s is exclusive and minutes are rounded down: 1500.5 s warns with 25, and
    // 1559 s (25.98 minutes) is still 25.
    const Case cases[] = {{1500, std::nullopt}, {1500.5, 25}, {1559, 25}, {3600, 60}, {-300, std::nullopt}};
    for (const auto& c : cases) {
        const auto outcome = MergePlan::plan({piece(1, "Sync", 0, 600), piece(2, "Sync", 600 + c.gap, 600)});
        if (c.minutes) {
            EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::longGap(*c.minutes)}) << c.gap;
        } else {
            EXPECT_TRUE(outcome.cautions.empty()) << c.gap;
        }
        EXPECT_TRUE(outcome.isAllowed());
    }
    EXPECT_EQ(Caution::longGap(25).message(), "There is a 25-minute gap between two of these.");
}

TEST_F(MergePlanTest, OnlyTheLargestGapCountsAndMissingEndsFinishAtTheStart) {
    // Gaps of 2000 s and 4000 s: one caution, for the larger.
    auto outcome = MergePlan::plan(
        {piece(1, "Sync", 0, 1000), piece(2, "Sync", 3000, 1000), piece(3, "Sync", 8000, 1000)});
    // 4000 s is 66.7 minutes, cut to 66.
    EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::longGap(66)});

    // Without an end the first piece finishes at its start: the gap is 1600 s, not 1000 s.
    outcome = MergePlan::plan({piece(1, "Sync", 0, std::nullopt), piece(2, "Sync", 1600)});
    EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::longGap(26)});
}

TEST_F(MergePlanTest, SpanEndsWithTheLastPieceInStartOrder) {
    const auto outcome = MergePlan::plan({piece(1, "Sync", 0, 5000), piece(2, "Sync", 600, 600)});
    // The first piece runs until 5000 s, but the one that starts last ends at 600 + 600 = 1200 s,
    // and that end sets the span.
    EXPECT_EQ(outcome.span(), 1200);
}

TEST_F(MergePlanTest, DifferentSubjects) {
    // Starts 700 s apart with 600 s pieces leave gaps of 100 s, so no gap caution mixes with the
    // subject checks here.
    auto outcome = MergePlan::plan({piece(1, "Weekly sync", 0), piece(2, "Weekly sync (part 2)", 700)});
    EXPECT_TRUE(outcome.cautions.empty());

    outcome = MergePlan::plan(
        {piece(1, "Design review", 0), piece(2, "Budget planning", 700), piece(3, "Design review", 1400)});
    ASSERT_EQ(outcome.cautions.size(), 1u);
    // The third piece matches the first, so its title is not listed again.
    EXPECT_EQ(outcome.cautions[0], Caution::differentSubjects({"Design review", "Budget planning"}));
    EXPECT_EQ(outcome.cautions[0].message(),
              "These do not look like the same meeting: Design review \u00b7 Budget planning");

    outcome = MergePlan::plan({piece(1, "Meeting", 0), piece(2, "Call", 700)});
    EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::differentSubjects({"Meeting", "Call"})});
    outcome = MergePlan::plan({piece(1, "Meeting", 0), piece(2, "Meeting", 700)});
    EXPECT_TRUE(outcome.cautions.empty());

    // Compared with the first piece only, never with each other.
    outcome = MergePlan::plan({piece(1, "Roadmap", 0), piece(2, "Hiring!", 700), piece(3, "Hiring", 1400)});
    // Every title that differs from the first is listed as it stands, so two spellings of one
    // subject both appear.
    EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::differentSubjects({"Roadmap", "Hiring!", "Hiring"})});

    // A title without terms differs from everything, as reference or as a later piece.
    outcome = MergePlan::plan({piece(1, "Roadmap", 0), piece(2, "???", 700)});
    EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::differentSubjects({"Roadmap", "???"})});
    outcome = MergePlan::plan({piece(1, "--", 0), piece(2, "Roadmap", 700), piece(3, "Roadmap", 1400)});
    EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::differentSubjects({"--", "Roadmap", "Roadmap"})});
}

TEST_F(MergePlanTest, DaysSplitAtLocalMidnight) {
    // 23:50 and 00:10 in Berlin are 22:50 and 23:10 UTC: one day in UTC, two in Berlin.
    const auto late = piece(1, "Sync", 10 * 3600 + 50 * 60, 600);
    const auto early = piece(2, "Sync", 11 * 3600 + 10 * 60, 600);
    {
        ScopedEnv berlin("TZ", "Europe/Berlin");
        // Stops here if the new zone has not reached the formatter, since the caution checks below
        // would then prove nothing.
        ASSERT_EQ(DateFormatter::format(late.startedAt, "HH:mm"), "23:50");
        // Passed in reverse, so the day check does not rely on the caller's order.
        const auto outcome = MergePlan::plan({early, late});
        EXPECT_EQ(outcome.cautions, std::vector<Caution>{Caution::spansDays()});
        EXPECT_EQ(outcome.cautions[0].message(), "These were recorded on different days.");
    }
    EXPECT_TRUE(MergePlan::plan({early, late}).cautions.empty());  // TZ=UTC

    // Ends are not looked at: a piece running past midnight is still one day.
    ScopedEnv berlin("TZ", "Europe/Berlin");
    const auto first = piece(3, "Sync", 9 * 3600, 6000);  // 22:00 to 23:40 Berlin
    const auto second = piece(4, "Sync", 9 * 3600 + 6000, 3600);  // 23:40 to 00:40
    // The starts, 22:00 and 23:40, share a Berlin day although the second piece ends at 00:40. The
    // pieces also touch, so there is no gap.
    EXPECT_TRUE(MergePlan::plan({first, second}).cautions.empty());

    // Across midnight in New York (23:55 and 00:05 EST), while both are on 5 March in UTC.
    ScopedEnv newYork("TZ", "America/New_York");
    // Noon plus 16:55 is 04:55 UTC on 5 March, five hours ahead of New York.
    const auto evening = piece(5, "Sync", 16 * 3600 + 55 * 60, 60);
    const auto after = piece(6, "Sync", 17 * 3600 + 5 * 60, 60);
    ASSERT_EQ(DateFormatter::format(evening.startedAt, "yyyy-MM-dd HH:mm"), "2025-03-04 23:55");
    EXPECT_EQ(MergePlan::plan({evening, after}).cautions, std::vector<Caution>{Caution::spansDays()});
    ScopedEnv utc("TZ", "UTC");
    EXPECT_TRUE(MergePlan::plan({evening, after}).cautions.empty());
}

TEST_F(MergePlanTest, AllCautionsInOrderStillAllowed) {
    ScopedEnv berlin("TZ", "Europe/Berlin");
    // In Berlin the starts are 23:00 and 01:00. The first piece ends at 36600 s and the second
    // starts at 43200 s, a gap of 6600 s or 110 minutes.
    const auto outcome =
        MergePlan::plan({piece(1, "Design review", 10 * 3600, 600), piece(2, "Budget planning", 12 * 3600, 600)});
    // Cautions come in a fixed order, subjects, gap, then days, and even all three together leave
    // the merge allowed.
    EXPECT_EQ(outcome.cautions, (std::vector<Caution>{Caution::differentSubjects({"Design review", "Budget planning"}),
                                                      Caution::longGap(110), Caution::spansDays()}));
    EXPECT_TRUE(outcome.isAllowed());
}

}  // namespace
