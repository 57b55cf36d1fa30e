/*
 * Checks how a stream of proposed titles, each with a time, is turned into topic segments. Most
 * cases are rows of a table: the steps are fed in order to one TopicSegmenter through begin and
 * observe, each outcome is checked on the way, and the segments and the current topic are compared
 * at the end. A segment can hold several spans, because a topic can be left and taken up again.
 * The remaining tests cover the similarity threshold, the lookup by time and the values a segment
 * derives from its spans.
 */
#include <gtest/gtest.h>

#include "core/overlay/TopicSegmenter.h"

using namespace mirelo;
using TopicOutcome = TopicSegmenter::Outcome::Kind;
using Span = TopicSegment::Span;

namespace {

struct Step {
    const char* title;  // nullptr: begin at the time
    double at;
    // A step that gives no outcome still asserts one: nothing was opened or reopened. Naming the
    // opening segment counts as unchanged too, even when observe has to create that segment first.
    TopicOutcome outcome = TopicOutcome::unchanged;
    int segment = -1;  // for opened and reopened: the index of that segment afterwards
};

// A segment as it should stand after the last step. A span without an end is still running.
struct Expected {
    std::string title;
    std::vector<Span> spans;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expected> segments;
    // The index in segments of the topic that should be current at the end, which need not be the
    // last one, since an earlier topic can be reopened.
    int current;
};

class TopicSegmenterSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(TopicSegmenterSequence, Segments) {
    const auto& sequence = GetParam();
    TopicSegmenter segmenter;
    for (size_t i = 0; i < sequence.steps.size(); ++i) {
        const auto& step = sequence.steps[i];
        if (!step.title) {
            segmenter.begin(step.at);
            continue;
        }
        const auto outcome = segmenter.observe(step.title, step.at);
        EXPECT_EQ(outcome.kind, step.outcome) << "step " << i;
        if (step.segment >= 0) {
            // Asserted, not just expected, because the next line uses the index.
            ASSERT_LT(static_cast<size_t>(step.segment), segmenter.segments().size());
            EXPECT_EQ(outcome.id, segmenter.segments()[static_cast<size_t>(step.segment)].id) << "step " << i;
        }
    }
    // The loop below indexes both lists together, so a difference in size has to end the test
    // here.
    ASSERT_EQ(segmenter.segments().size(), sequence.segments.size());
    for (size_t i = 0; i < sequence.segments.size(); ++i) {
        EXPECT_EQ(segmenter.segments()[i].title, sequence.segments[i].title) << i;
        EXPECT_EQ(segmenter.segments()[i].spans, sequence.segments[i].spans) << i;
    }
    ASSERT_TRUE(segmenter.current());
    EXPECT_EQ(segmenter.current()->id, segmenter.segments()[static_cast<size_t>(sequence.current)].id);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopicSegmenterSequence,
    ::testing::Values(
        Sequence{"first title names the opening",
                 {{nullptr, 0}, {"Budget", 30}},
                 {{"Budget", {{0, std::nullopt}}}},
                 0},
        Sequence{"observing before any turn opens and names",
                 {{"Budget", 5}},
                 {{"Budget", {{5, std::nullopt}}}},
                 0},
        Sequence{"blank titles change nothing, even while one is pending",
                 {{nullptr, 0}, {"Budget", 1}, {"Hiring", 10}, {"  \n", 15}, {"", 18}, {"Hiring plan", 20, TopicOutcome::opened, 1}},
                 {{"Budget", {{0, 10.0}}}, {"Hiring", {{10, std::nullopt}}}},
                 1},
        Sequence{"a switch needs two agreeing proposals",
                 {{nullptr, 0}, {"Budget", 1}, {"Hiring", 40}, {"Hiring", 60, TopicOutcome::opened, 1}},
                 {{"Budget", {{0, 40.0}}}, {"Hiring", {{40, std::nullopt}}}},
                 1},
        Sequence{"a rewording keeps the current title",
                 {{nullptr, 0}, {"Q3 budget", 1}, {"Budget for Q3", 20}, {"The Q3 budget", 30}},
                 {{"Q3 budget", {{0, std::nullopt}}}},
                 0},
        Sequence{"a match with the current topic clears the pending title",
                 {{nullptr, 0}, {"Budget", 1}, {"Hiring", 10}, {"Budget", 20}, {"Hiring", 30}, {"Hiring", 40, TopicOutcome::opened, 1}},
                 {{"Budget", {{0, 30.0}}}, {"Hiring", {{30, std::nullopt}}}},
                 1},
        Sequence{"a third proposal replaces an unconfirmed one",
                 {{nullptr, 0}, {"Budget", 1}, {"Hiring", 10}, {"Roadmap", 20}, {"Hiring", 30}, {"Roadmap", 40}},
                 {{"Budget", {{0, std::nullopt}}}},
                 0},
        Sequence{"the switch never ends a span before it began",
                 {{nullptr, 50}, {"Budget", 51}, {"Hiring", 10}, {"Hiring", 60, TopicOutcome::opened, 1}},
                 {{"Budget", {{50, 50.0}}}, {"Hiring", {{50, std::nullopt}}}},
                 1},
        Sequence{"returning to a recent topic reopens it",
                 {{nullptr, 0}, {"Budget", 1}, {"Hiring", 10}, {"Hiring", 20, TopicOutcome::opened, 1},
                  {"Budget numbers", 30}, {"Budget", 40, TopicOutcome::reopened, 0}},
                 {{"Budget", {{0, 10.0}, {30, std::nullopt}}}, {"Hiring", {{10, 30.0}}}},
                 0},
        // "Budget plan" shares only half its terms with "Budget numbers", so it opens a topic of
        // its own; "Budget" then matches both.
        Sequence{"the more recent of two matches is reopened",
                 {{nullptr, 0}, {"Budget numbers", 1}, {"Hiring", 10}, {"Hiring", 11, TopicOutcome::opened, 1},
                  {"Budget plan", 20}, {"Budget plan", 21, TopicOutcome::opened, 2}, {"Roadmap", 30},
                  {"Roadmap", 31, TopicOutcome::opened, 3}, {"Budget", 40}, {"Budget", 41, TopicOutcome::reopened, 2}},
                 {{"Budget numbers", {{0, 10.0}}}, {"Hiring", {{10, 20.0}}},
                  {"Budget plan", {{20, 30.0}, {40, std::nullopt}}}, {"Roadmap", {{30, 40.0}}}},
                 2},
        Sequence{"a topic older than the last four opens anew",
                 {{nullptr, 0}, {"Budget", 1}, {"Hiring", 10}, {"Hiring", 11, TopicOutcome::opened, 1}, {"Roadmap", 20},
                  {"Roadmap", 21, TopicOutcome::opened, 2}, {"Pricing", 30}, {"Pricing", 31, TopicOutcome::opened, 3},
                  {"Security", 40}, {"Security", 41, TopicOutcome::opened, 4}, {"Budget", 50},
                  {"Budget", 51, TopicOutcome::opened, 5}},
                 {{"Budget", {{0, 10.0}}}, {"Hiring", {{10, 20.0}}}, {"Roadmap", {{20, 30.0}}},
                  {"Pricing", {{30, 40.0}}}, {"Security", {{40, 50.0}}}, {"Budget", {{50, std::nullopt}}}},
                 5}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, and must differ within the
        // suite, so two case names that differ only in punctuation would clash.
        std::string name = info.param.name;
        for (auto& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        // "a switch needs two agreeing proposals" becomes "a_switch_needs_two_agreeing_proposals".
        return name;
    });

TEST(TopicSegmenter, SimilarityOfExactlyTheThresholdCountsAsSame) {
    // "alpha beta gamma delta epsilon" against "alpha beta gamma x y": 3 of 5 shared terms = 0.6.
    TopicSegmenter segmenter;
    segmenter.begin(0);
    // The first title only names the opening segment, which gives the later titles something to be
    // compared with.
    segmenter.observe("alpha beta gamma delta epsilon", 1);
    EXPECT_EQ(segmenter.observe("alpha beta gamma zeta theta", 10).kind, TopicOutcome::unchanged);
    // This second call is the one that tells. A different title would also give unchanged the
    // first time, while it waits for confirmation, but would open a segment now.
    EXPECT_EQ(segmenter.observe("alpha beta gamma zeta theta", 20).kind, TopicOutcome::unchanged);
    EXPECT_EQ(segmenter.segments().size(), 1u);
}

TEST(TopicSegmenter, SegmentContaining) {
    TopicSegmenter segmenter;
    // With no segments there is nothing to fall back on, unlike a time before the first segment
    // below.
    EXPECT_EQ(segmenter.segmentContaining(5), std::nullopt);
    segmenter.begin(10);
    segmenter.observe("Budget", 11);
    segmenter.observe("Hiring", 20);
    segmenter.observe("Hiring", 25);  // Budget [10, 20), Hiring [20, ...)
    segmenter.observe("Budget", 30);
    segmenter.observe("Budget", 31);  // Hiring [20, 30), Budget again from 30
    const auto& segments = segmenter.segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segmenter.segmentContaining(5)->id, segments[0].id);   // before everything: the first
    EXPECT_EQ(segmenter.segmentContaining(15)->id, segments[0].id);
    EXPECT_EQ(segmenter.segmentContaining(20)->id, segments[1].id);  // an end and a start: the later span
    // Budget's second span starts where Hiring's ends, so the lookup goes back to the first
    // segment in the list.
    EXPECT_EQ(segmenter.segmentContaining(30)->id, segments[0].id);
    // The running span has no end and covers every later time.
    EXPECT_EQ(segmenter.segmentContaining(1000)->id, segments[0].id);
    EXPECT_TRUE(segments[0].contains(12));
    EXPECT_TRUE(segments[0].contains(35));
    // 25 lies between Budget's two spans. A segment does not contain the gap, although it started
    // before and is running after it.
    EXPECT_FALSE(segments[0].contains(25));
}

TEST(TopicSegment, DerivedValues) {
    // Built without an end, the segment has one running span from 4, and the empty title is shown
    // as "Opening".
    TopicSegment opening(platform::foundation::Uuid::random(), "", 4);
    EXPECT_EQ(opening.displayTitle(), "Opening");
    EXPECT_EQ(opening.startedAt(), 4);
    EXPECT_EQ(opening.endedAt(), std::nullopt);
    TopicSegment closed(platform::foundation::Uuid::random(), "Budget", 4, 9.0);
    EXPECT_EQ(closed.displayTitle(), "Budget");
    EXPECT_EQ(closed.endedAt(), 9.0);
    // The end is not part of the span, so two adjoining spans never both contain the moment of the
    // switch.
    EXPECT_FALSE(closed.contains(9));
    // A segment without spans is still readable: the start falls back to 0 and there is no end.
    closed.spans.clear();
    EXPECT_EQ(closed.startedAt(), 0);
    EXPECT_EQ(closed.endedAt(), std::nullopt);
}

}  // namespace
