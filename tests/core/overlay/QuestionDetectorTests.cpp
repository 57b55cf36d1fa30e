/*
 * Checks the picking of a question worth answering out of one spoken turn. A table of turns goes
 * through QuestionDetector::question, which splits a turn into sentences and returns one of them
 * or nothing. The tests after it look at the word sets behind that choice and at isQuestion, which
 * judges a single sentence.
 */
#include <gtest/gtest.h>

#include "core/overlay/QuestionDetector.h"

using namespace mirelo;

namespace {

// A turn and the sentence expected from it, trimmed but with its end mark kept; nullopt means that
// nothing is worth answering.
struct QuestionDetectorCase {
    const char* turn;
    std::optional<std::string> question;
};

class QuestionDetection : public ::testing::TestWithParam<QuestionDetectorCase> {};

TEST_P(QuestionDetection, FindsTheLastQuestionWorthAnswering) {
    EXPECT_EQ(QuestionDetector::question(GetParam().turn), GetParam().question) << GetParam().turn;
}

// A sentence can qualify by its question mark or by its opening word, so "Will the report be ready
// by Friday." passes despite the full stop. Statements after a question do not hide it: the launch
// turn still gives "When is the review?".
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionDetection,
    ::testing::Values(
        QuestionDetectorCase{"Can you hear me?", std::nullopt},                                      // a filler
        QuestionDetectorCase{"So, what do you think?", std::nullopt},                                // ends with a filler
        QuestionDetectorCase{"OK so does that make sense for everyone?", "OK so does that make sense for everyone?"},
        QuestionDetectorCase{"Why not?", std::nullopt},                                              // under 13 characters
        QuestionDetectorCase{"Budget approved?", std::nullopt},                                      // two words
        QuestionDetectorCase{"Will the report be ready by Friday.", "Will the report be ready by Friday."},
        QuestionDetectorCase{"We moved the launch. When is the review? I think Tuesday.", "When is the review?"},
        QuestionDetectorCase{"  The budget is final, right?  ", "The budget is final, right?"},       // "?" alone suffices
        QuestionDetectorCase{"The budget is final for now.", std::nullopt},
        QuestionDetectorCase{"What's the plan for the launch", "What's the plan for the launch"},     // no end mark, "what"
        QuestionDetectorCase{"Is that okay with you all? Let us go on.", "Is that okay with you all?"},  // only endings are fillers
        QuestionDetectorCase{"Alright, is that okay?", std::nullopt},
        QuestionDetectorCase{"Hey team, how's it going?", "Hey team, how's it going?"},  // "how s it going" is no filler
        QuestionDetectorCase{"Any questions on that?", std::nullopt},
        QuestionDetectorCase{"", std::nullopt}));

TEST(QuestionDetector, WordSets) {
    // The exact sizes make a word that is added, dropped or entered twice show up here.
    EXPECT_EQ(QuestionDetector::interrogatives().size(), 26u);
    EXPECT_EQ(QuestionDetector::fillers().size(), 35u);
    EXPECT_TRUE(QuestionDetector::fillers().contains("hows it going"));
    EXPECT_TRUE(QuestionDetector::interrogatives().contains("any"));
}

TEST(QuestionDetector, IsQuestion) {
    EXPECT_TRUE(QuestionDetector::isQuestion("Is the budget approved."));
    // Ten characters and no end mark, yet accepted: the minimum length that rules out "Why not?"
    // above is not applied by isQuestion.
    EXPECT_TRUE(QuestionDetector::isQuestion("Do we ship"));
    EXPECT_FALSE(QuestionDetector::isQuestion("Ship it now"));
    // A question mark does not rescue a filler.
    EXPECT_FALSE(QuestionDetector::isQuestion("Does that make sense?"));
    EXPECT_FALSE(QuestionDetector::isQuestion("are you there"));
}

}  // namespace
