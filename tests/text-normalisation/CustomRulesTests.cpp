/*
 * Checks how custom rules are stored, looked up and used by the text operations. The tests fill
 * the rule list with add_rule, then read it back either directly with parse or through normalize
 * and its relatives, which reach the same list by themselves. Keys and spans are both compared in
 * lower case, but only the span is trimmed, and several expectations follow from that difference.
 * The last test has threads change and read the list at the same time.
 */
#include "RecordingParsers.h"

#include "custom_rules.h"
#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <set>
#include <thread>

namespace veve {
namespace {

// The rule list belongs to the process: every test starts and ends with it empty.
class CustomRules : public ::testing::Test {
protected:
    void SetUp() override { custom_rules::clear_rules(); }
    // Without this a rule such as "gamma" would outlive its test and change what later tests in
    // the same process read.
    void TearDown() override { custom_rules::clear_rules(); }
};

// "New York" and "new york" are one key, so three additions leave two rules and the later written
// form holds.
TEST_F(CustomRules, AddingAKeyAgainReplacesItsWrittenForm) {
    custom_rules::add_rule("New York", "NY");
    custom_rules::add_rule("gamma", "G");
    custom_rules::add_rule("new york", "N.Y.");
    EXPECT_EQ(custom_rules::rule_count(), 2u);
    EXPECT_EQ(custom_rules::parse("new york"), "N.Y.");
    EXPECT_EQ(custom_rules::parse("gamma"), "G");
}

TEST_F(CustomRules, LookupLowerCasesThenTrims) {
    // Only the key is folded to lower case: the written form comes back with its own capitals and
    // punctuation.
    custom_rules::add_rule("Gamma", "\u0393-Ray, Inc.");
    for (const char* span : {"gamma", "GAMMA", "Gamma", "  gamma\t", "\u00A0GAMMA\u3000"})
        EXPECT_EQ(custom_rules::parse(span), "\u0393-Ray, Inc.") << span;
    // The whole span has to equal the key, so a longer text that merely contains it finds nothing.
    for (const char* span : {"gamma ray", "gam ma", "gammas", ""}) EXPECT_EQ(custom_rules::parse(span), std::nullopt);
    // Full Unicode lower-casing on both sides.
    custom_rules::add_rule("\u00C9COLE", "school");
    EXPECT_EQ(custom_rules::parse("\u00C9cole"), "school");
}

TEST_F(CustomRules, RemovalTakesTheKeyInAnyCase) {
    custom_rules::add_rule("Gamma", "G");
    EXPECT_TRUE(custom_rules::remove_rule("GAMMA"));
    EXPECT_EQ(custom_rules::rule_count(), 0u);
    EXPECT_EQ(custom_rules::parse("gamma"), std::nullopt);
    // The result tells whether a rule was there, so removing the same key a second time gives
    // false.
    EXPECT_FALSE(custom_rules::remove_rule("GAMMA"));
    EXPECT_FALSE(custom_rules::remove_rule("never added"));
}

TEST_F(CustomRules, ClearingLeavesNoRule) {
    custom_rules::add_rule("a", "1");
    custom_rules::add_rule("b", "2");
    custom_rules::clear_rules();
    EXPECT_EQ(custom_rules::rule_count(), 0u);
    EXPECT_EQ(custom_rules::parse("a"), std::nullopt);
}

// The key keeps its space, while the span "beta " is trimmed to "beta" before the lookup, so the
// two can never be equal. The rule still counts, and goes only when it is named with the space.
TEST_F(CustomRules, AKeyWithWhiteSpaceAtAnEndNeverMatches) {
    custom_rules::add_rule("beta ", "B");
    EXPECT_EQ(custom_rules::rule_count(), 1u);
    for (const char* span : {"beta", "beta ", " beta ", "BETA "}) EXPECT_EQ(custom_rules::parse(span), std::nullopt);
    EXPECT_FALSE(custom_rules::remove_rule("beta"));  // keys are not trimmed either
    EXPECT_TRUE(custom_rules::remove_rule("BETA "));
}

TEST_F(CustomRules, InnerSpacingMustAgree) {
    custom_rules::add_rule("two  spaces", "2S");
    EXPECT_EQ(custom_rules::parse("Two  Spaces"), "2S");
    EXPECT_EQ(custom_rules::parse("two spaces"), std::nullopt);
    // normalize looks the span up as one piece, so both inner spaces are still there.
    EXPECT_EQ(normalize("two  spaces"), "2S");
    // The sentence search rebuilds spans with single spaces, so it never matches there: the
    // cardinal class reads the number word instead.
    EXPECT_EQ(normalize_sentence("two  spaces"), "2 spaces");
}

TEST_F(CustomRules, TheEmptyKeyMatchesABlankInput) {
    custom_rules::add_rule("", "(nothing)");
    // The blank span trims to the empty string, which equals the empty key.
    EXPECT_EQ(custom_rules::parse(" \t"), "(nothing)");
    EXPECT_EQ(normalize("   "), "(nothing)");
    EXPECT_EQ(normalize_with_lang("", "de"), "(nothing)");
    // The sentence operations end at the empty text before any parser is asked.
    EXPECT_EQ(normalize_sentence("   "), "");
}

TEST_F(CustomRules, OnlyTheSpanBasedInverseChainsAskThem) {
    custom_rules::add_rule("Gamma", "G");
    EXPECT_EQ(normalize("gamma"), "G");
    EXPECT_EQ(normalize_inner("gamma", true), "G");
    NormalizeOptions digits;
    digits.digit_reading = true;
    EXPECT_EQ(normalize_with_options("gamma", digits), "G");
    // The unknown code "xx" is in this list because it takes the rules just as "en" does.
    for (const char* lang : {"en", "de", "es", "fr", "xx"}) {
        EXPECT_EQ(normalize_with_lang("gamma", lang), "G") << lang;
        EXPECT_EQ(normalize_sentence_lang("say gamma now", lang), "say G now") << lang;
    }
    // The exclamation mark is no part of the span looked up, and it is put back after the answer.
    EXPECT_EQ(normalize_sentence_with_options("gamma!", digits), "G!");
    // The rule is in the list, but these three languages do not ask it, so the text stays as it
    // was.
    for (const char* lang : {"hi", "ja", "zh"}) {
        EXPECT_EQ(normalize_with_lang("gamma", lang), "gamma") << lang;
        EXPECT_EQ(normalize_sentence_lang("gamma", lang), "gamma") << lang;
    }
    EXPECT_EQ(tn_normalize("gamma"), "gamma");
    EXPECT_EQ(tn_normalize_lang("gamma", "de"), "gamma");
    EXPECT_EQ(tn_normalize_sentence("gamma"), "gamma");
    EXPECT_EQ(tn_normalize_sentence_lang("gamma", "fr"), "gamma");
}

TEST_F(CustomRules, ATwoWordRuleWinsItsTokensInTheSentenceSearch) {
    custom_rules::add_rule("New York", "NY");
    EXPECT_EQ(normalize_sentence("I love new YORK, truly"), "I love NY, truly");

    // ... and loses to a longer changed span from the same token.
    testing::RecordingParsers recording;
    // The recorder's registry holds fakes, so the real lookup is put in to let the rule compete
    // with the faked measure class.
    recording.parsers.custom_rules = custom_rules::parse;
    // Answers to exactly one three-word span. "new york city" therefore beats the two-word rule,
    // while for "new york state" the fake gives nothing and the rule's "NY" stands.
    recording.answer("itn::en::measure", [](std::string_view span) -> std::optional<std::string> {
        if (span == "new york city") return "NYC";
        return std::nullopt;
    });
    EXPECT_EQ(normalize_sentence("I love new york city", recording.parsers), "I love NYC");
    EXPECT_EQ(normalize_sentence("I love new york state", recording.parsers), "I love NY state");
}

// Readers and writers at once: every lookup sees one of the written forms ever given for its
// key, or no rule; every count lies within what the writers can hold. Run it under the
// debug-tsan preset too.
TEST_F(CustomRules, ManyReadersAndWritersAtOnce) {
    constexpr int keys = 6;
    constexpr int rounds = 1500;
    constexpr int writers = 3;
    constexpr int readers = 4;
    // Holds all seven threads until the last has started, so that their loops overlap. The count
    // must match the number of threads, or they would wait for ever.
    std::latch start(writers + readers);
    std::atomic<int> badAnswers{0};
    std::atomic<int> badCounts{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            for (int i = 0; i < rounds; ++i) {
                const std::string key = "Key " + std::to_string(i % keys);
                // The written form names both the key and the writer, as in "written 4/2", so a
                // reader can tell whether it belongs to the key it asked for.
                custom_rules::add_rule(key, "written " + std::to_string(i % keys) + "/" + std::to_string(w));
                // Takes keys 0 and 3 out again right after adding them, so readers also meet rules
                // that come and go.
                if (i % 3 == 0) custom_rules::remove_rule(key);
                if (i % 500 == 499) custom_rules::clear_rules();
            }
        });
    }
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            start.arrive_and_wait();
            for (int i = 0; i < rounds; ++i) {
                // The offset r makes the readers look up different keys in the same round.
                const int k = (i + r) % keys;
                if (const auto written = custom_rules::parse("key " + std::to_string(k))) {
                    const std::string prefix = "written " + std::to_string(k) + "/";
                    // Exactly one character may follow the prefix, because writer numbers are 0 to
                    // 2. With more than ten writers this check would count good answers as bad.
                    if (written->rfind(prefix, 0) != 0 || written->size() != prefix.size() + 1) ++badAnswers;
                }
                if (custom_rules::rule_count() > static_cast<size_t>(keys)) ++badCounts;
            }
        });
    }
    // The counters are judged only after every thread has ended.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(badAnswers.load(), 0);
    EXPECT_EQ(badCounts.load(), 0);
    EXPECT_LE(custom_rules::rule_count(), static_cast<size_t>(keys));
}

}  // namespace
}  // namespace veve
