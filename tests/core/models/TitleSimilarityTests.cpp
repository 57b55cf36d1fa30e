/*
 * Checks how alike two titles are judged to be, from cleaned text through the set of telling words
 * to a score between 0 and 1. Each step feeds the next, so a change in cleaning or in the
 * stopwords can move the scores.
 */
#include <gtest/gtest.h>

#include "core/models/TitleSimilarity.h"

using namespace mirelo;

namespace {

using Terms = std::set<std::string>;

TEST(TitleSimilarity, Normalized) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Weekly sync (part 2)", "weekly sync part 2"},
        {"  Q3---Budget!!review  ", "q3 budget review"},
        {"Caf\u00e9 M\u00fcnster \u00bd", "caf\u00e9 m\u00fcnster \u00bd"},
        {"cafe\u0301/plan", "cafe\u0301 plan"},  // a combining mark stays with its letter
        {"\u2764\ufe0f launch", "launch"},
        {"!!!", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TitleSimilarity::normalized(in), out) << in;
}

TEST(TitleSimilarity, Terms) {
    EXPECT_EQ(TitleSimilarity::terms("Weekly sync (part 2)"), (Terms{"weekly", "sync", "part"}));
    EXPECT_EQ(TitleSimilarity::terms("The update on our budget"), (Terms{"budget"}));
    EXPECT_EQ(TitleSimilarity::terms("Meeting"), (Terms{"meeting"}));       // nothing else: all words
    EXPECT_EQ(TitleSimilarity::terms("A call about X"), (Terms{"a", "call", "about", "x"}));
    EXPECT_EQ(TitleSimilarity::terms("\u00e9 plan"), (Terms{"plan"}));
    EXPECT_EQ(TitleSimilarity::terms("-- !! --"), Terms{});
    EXPECT_EQ(TitleSimilarity::stopwords().size(), 32u);
}

TEST(TitleSimilarity, Score) {
    struct Case {
        const char* a;
        const char* b;
        double expected;
    };
    // The score is the number of shared terms divided by the size of the smaller set. "Weekly
    // sync" shares 2 of its 2 terms with the longer title and scores 1.0; the alpha titles share 1
    // of 3. A title without terms scores 0.
    const Case cases[] = {
        {"Weekly sync", "Weekly sync (part 2)", 1.0},
        {"Design review", "Budget planning", 0.0},
        {"Design review", "design REVIEW", 1.0},
        {"Meeting", "Call", 0.0},
        {"Meeting", "Meeting", 1.0},
        {"Budget review with finance", "Budget planning", 0.5},
        {"Roadmap q3 planning", "Q3 planning roadmap", 1.0},
        {"Alpha beta gamma", "Alpha delta epsilon", 1.0 / 3.0},
        {"!!!", "anything", 0.0},
        {"", "", 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(TitleSimilarity::score(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

}  // namespace
