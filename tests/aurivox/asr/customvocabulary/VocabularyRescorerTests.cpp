/*
 * Checks the parts of the vocabulary rescorer that need no audio: joining tokens into timed words,
 * the biasing weight and its settings, creation, and the record types. The joining and weight
 * tests run tables through one call and compare results exactly or within a small tolerance. The
 * settings tests pass in a fixed environment where they can, and start a fresh child process where
 * the value is cached for the whole process. The creation tests load a tokenizer from a folder, or
 * expect a typed error when none is found.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "../ctc/CtcTestSupport.h"
#include "RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizerError.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using RescorerConfig = VocabularyRescorer::Config;
using Word = VocabularyRescorer::WordTiming;

namespace {

// The second and last fields are the same for each token, so the rows below differ in text and
// times alone.
TokenTiming token(const std::string& text, double start, double end) { return {text, 0, start, end, 0.9f}; }

// A word opens at a token that starts with the mark U+2581 or a plain space, and later pieces
// extend its text and end time. The range is half-open and counts positions in the token list,
// skipped ones included: "york" comes from tokens 1 and 2, hence {1, 3}.
TEST(VocabularyRescorerWords, JoinTokensIntoTimedWords) {
    struct Row {
        const char* name;
        std::vector<TokenTiming> tokens;
        std::vector<Word> words;
    };
    // Blank, pad and empty tokens add no text and no time. One caught between two pieces of a word
    // leaves no unbroken run of tokens, so "abc" gets no range, while one after the last piece or
    // before a new word does no harm. A mark with nothing after it makes no word of its own: "ab"
    // then starts at 0.1, with token 1.
    const Row table[] = {
        {"two words",
         {token("\u2581new", 0.0, 0.2), token("\u2581yor", 0.3, 0.5), token("k", 0.5, 0.6)},
         {{"new", 0.0, 0.2, IndexRange{0, 1}}, {"york", 0.3, 0.6, IndexRange{1, 3}}}},
        {"a skipped token inside the word",
         {token("\u2581ab", 0.0, 0.2), token("<blank>", 0.2, 0.3), token("c", 0.3, 0.4)},
         {{"abc", 0.0, 0.4, std::nullopt}}},
        {"a skipped token after the word",
         {token("\u2581ab", 0.0, 0.2), token("c", 0.2, 0.3), token("<pad>", 0.3, 0.4)},
         {{"abc", 0.0, 0.3, IndexRange{0, 2}}}},
        {"a lone mark",
         {token("\u2581", 0.0, 0.1), token("ab", 0.1, 0.3)},
         {{"ab", 0.1, 0.3, IndexRange{1, 2}}}},
        {"a first piece without a mark",
         {token("ab", 0.0, 0.1), token("c", 0.1, 0.2), token(" d", 0.3, 0.4)},
         {{"abc", 0.0, 0.2, IndexRange{0, 2}}, {"d", 0.3, 0.4, IndexRange{2, 3}}}},
        {"a skip before a new word leaves it whole",
         {token("\u2581a", 0.0, 0.1), token("", 0.1, 0.2), token("\u2581b", 0.2, 0.3), token("c", 0.3, 0.4)},
         {{"a", 0.0, 0.1, IndexRange{0, 1}}, {"bc", 0.2, 0.4, IndexRange{2, 4}}}},
        {"trimmed of spaces and tabs but not line breaks",
         {token("\u2581 x\t", 0.0, 0.1), token("\u2581\t", 0.1, 0.2), token("\u2581y\n", 0.2, 0.3)},
         {{"x", 0.0, 0.1, IndexRange{0, 1}}, {"y\n", 0.2, 0.3, IndexRange{2, 3}}}},
        {"only skipped tokens", {token("<blank>", 0, 1), token("", 1, 2)}, {}},
        {"no tokens", {}, {}},
    };
    // Equality covers text, times and range together, so the row's name is printed to tell which
    // case failed.
    for (const Row& row : table) EXPECT_EQ(VocabularyRescorer::buildWordTimings(row.tokens), row.words) << row.name;
}

// Two rules meet here. Below the pivot the factor is (tokens / pivot) raised to the exponent: 3
// tokens with pivot 4 and exponent 2 give 0.75 squared, 0.5625. From the pivot on, counts above
// the reference of 3 grow by 0.3 for each doubling: 6 tokens give 1.3 and 12 give 1.6. A count of
// 0 is treated as 1, so it yields 0.0625 and not zero.
TEST(VocabularyRescorerConfig, TapersAndGrowsTheBiasingWeight) {
    struct Row {
        RescorerConfig config;
        int tokens;
        float factor;
    };
    // With a pivot of 1, no count of one or more lies below it, so this setting shows growth
    // without any taper.
    const RescorerConfig adaptive(true, 3, 1, 2.0f, 0, 0, true);
    const RescorerConfig tapered(true, 3, 4, 2.0f, 0, 0, true);
    // The first argument switches both rules off: the factor stays 1 even for one token under a
    // pivot of 4.
    const RescorerConfig off(false, 3, 4, 2.0f, 0, 0, true);
    const Row table[] = {
        {off, 0, 1.0f},       {off, 1, 1.0f},
        {off, 12, 1.0f},      {adaptive, 1, 1.0f},
        {adaptive, 3, 1.0f},  {adaptive, 6, 1.3f},
        {adaptive, 12, 1.6f}, {tapered, 1, 0.0625f},
        {tapered, 0, 0.0625f}, {tapered, 2, 0.25f},
        {tapered, 3, 0.5625f}, {tapered, 4, 1.0f + 0.3f * std::log2(4.0f / 3.0f)},
        {tapered, 6, 1.3f},   {RescorerConfig(true, 3, 2, 3.0f, 0, 0, true), 1, 0.125f},
    };
    // The base weight is 2.0, so a factor of 1.3 must come out as 2.6. The tolerance absorbs float
    // rounding in the powers and logarithms.
    for (const Row& row : table)
        EXPECT_NEAR(row.config.adaptiveCbw(2.0f, row.tokens), 2.0f * row.factor, 1e-5)
            << row.tokens << " tokens, pivot " << row.config.shortTermCbwTaperPivot;
}

// The variables come from an object passed in, so the real process environment plays no part.
TEST(VocabularyRescorerConfig, ReadsTheEnvironment) {
    const RescorerConfig unset = RescorerConfig::fromEnvironment(platform::foundation::FixedEnvironment{});
    EXPECT_EQ(unset, RescorerConfig(true, 3, 1, 2.0f, 0.0f, 0.0f, true));
    // Each value differs from its default, so a variable that was not read would show up in the
    // comparison.
    const RescorerConfig set = RescorerConfig::fromEnvironment(platform::foundation::FixedEnvironment{
        {"AURI_CBW_TAPER_PIVOT", "4"}, {"AURI_CBW_TAPER_EXP", "1.5"}, {"AURI_SPOTTER_MIN_SIM", "0.7"},
        {"AURI_SPOTTER_MIN_SIM_MULTI", "0.8"}, {"AURI_SPOTTER_RESCUE", "off"}});
    EXPECT_EQ(set, RescorerConfig(true, 3, 4, 1.5f, 0.7f, 0.8f, false));
    // Text that does not parse leaves the default in place instead of failing. "4.5" is not cut
    // down to 4: the pivot goes back to 1.
    const RescorerConfig bad = RescorerConfig::fromEnvironment(platform::foundation::FixedEnvironment{
        {"AURI_CBW_TAPER_PIVOT", "4.5"}, {"AURI_CBW_TAPER_EXP", "x"}, {"AURI_SPOTTER_RESCUE", "maybe"}});
    EXPECT_EQ(bad, unset);
}

// The default is held for the life of a process, and another test may have triggered the read
// already. Each check therefore runs in a child process that begins with nothing cached.
TEST(VocabularyRescorerConfig, TheDefaultIsReadOncePerProcess) {
    // This style runs the test binary again for each child. A plain fork would copy a default that
    // the parent had already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto report = [] {
        const RescorerConfig& first = RescorerConfig::defaultConfig();
        // These changes come after the first read and must have no effect. They happen in the
        // child, so the parent's environment is untouched.
        setenv("AURI_CBW_TAPER_PIVOT", "9", 1);
        unsetenv("AURI_SPOTTER_RESCUE");
        const RescorerConfig& again = RescorerConfig::defaultConfig();
        // The exit check matches the child's standard error, so the values travel as text. They
        // are printed after the environment changed, and "same" also requires both calls to return
        // the same object.
        std::fprintf(stderr, "pivot=%lld exp=%g sim=%g multi=%g rescue=%d same=%d\n",
                     static_cast<long long>(first.shortTermCbwTaperPivot),
                     static_cast<double>(first.shortTermCbwTaperExponent),
                     static_cast<double>(first.spotterRescueMinSimilarity),
                     static_cast<double>(first.spotterRescueMultiWordMinSimilarity), first.spotterRescueEnabled ? 1 : 0,
                     &first == &again && again.shortTermCbwTaperPivot == first.shortTermCbwTaperPivot ? 1 : 0);
        // The child has to end by exiting, since returning from the statement would fail the exit
        // check.
        std::exit(0);
    };
    {
        // The variables must be set before the child starts, because it inherits them. The block's
        // end restores them before the next case.
        mirelo::testing::ScopedEnv pivot{"AURI_CBW_TAPER_PIVOT", "4"};
        mirelo::testing::ScopedEnv exponent{"AURI_CBW_TAPER_EXP", "1.5"};
        mirelo::testing::ScopedEnv single{"AURI_SPOTTER_MIN_SIM", "0.7"};
        mirelo::testing::ScopedEnv multi{"AURI_SPOTTER_MIN_SIM_MULTI", "0.8"};
        mirelo::testing::ScopedEnv rescue{"AURI_SPOTTER_RESCUE", "no"};
        EXPECT_EXIT(report(), ::testing::ExitedWithCode(0), "pivot=4 exp=1.5 sim=0.7 multi=0.8 rescue=0 same=1");
    }
    {
        // An empty optional stands for an absent variable, so values set on the machine running
        // the tests cannot hide the defaults.
        mirelo::testing::ScopedEnv pivot{"AURI_CBW_TAPER_PIVOT", std::nullopt};
        mirelo::testing::ScopedEnv exponent{"AURI_CBW_TAPER_EXP", std::nullopt};
        mirelo::testing::ScopedEnv single{"AURI_SPOTTER_MIN_SIM", std::nullopt};
        mirelo::testing::ScopedEnv multi{"AURI_SPOTTER_MIN_SIM_MULTI", std::nullopt};
        mirelo::testing::ScopedEnv rescue{"AURI_SPOTTER_RESCUE", std::nullopt};
        EXPECT_EXIT(report(), ::testing::ExitedWithCode(0), "pivot=1 exp=2 sim=0 multi=0 rescue=1 same=1");
    }
}

TEST(VocabularyRescorer, IsCreatedWithTheTokenizerOfItsModelFolder) {
    const CtcKeywordSpotter spotter(CtcModels{}, 32);
    const CustomVocabularyContext vocabulary({CustomVocabularyTerm("the")}, 0.5f, -12.0f, 0.52f, 0.54f, 3);
    // The similarities 0.25 and 0.5 are not the defaults, so the last comparison shows that this
    // very configuration was kept.
    const RescorerConfig config(true, 3, 1, 2.0f, 0.25f, 0.5f, true);
    const auto rescorer =
        VocabularyRescorer::create(spotter, vocabulary, config, aurivox::testing::generatedCtcSet());
    EXPECT_EQ(rescorer.logger.category(), "VocabularyRescorer");
    EXPECT_EQ(rescorer.spotter.blankId, 32);
    EXPECT_EQ(rescorer.vocabulary.terms, vocabulary.terms);
    ASSERT_TRUE(rescorer.ctcTokenizer);
    EXPECT_EQ(rescorer.ctcTokenizer->encode("the"), (std::vector<int>{31}));  // the merged "▁the"
    EXPECT_FALSE(rescorer.debugMode);
    // Creation leaves the tree search off and builds no tree, though a maximum distance is still
    // set.
    EXPECT_FALSE(rescorer.useBKTree);
    EXPECT_FALSE(rescorer.bkTree);
    EXPECT_EQ(rescorer.bkTreeMaxDistance, 3);
    EXPECT_EQ(rescorer.config, config);
}

// Covers both ways of finding the tokenizer: the default location, and a folder given by the
// caller.
TEST(VocabularyRescorer, FailsToBeCreatedWithoutATokenizer) {
    mirelo::testing::TempDir temp;
    // Redirects the default lookup, so a tokenizer installed on the machine cannot make creation
    // succeed. The folder is declared first and so outlives this setting.
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", temp.path().string()};
    const CtcKeywordSpotter spotter(CtcModels{}, 1024);
    const CustomVocabularyContext vocabulary({}, 0.5f, -12.0f, 0.52f, 0.54f, 3);
    const RescorerConfig config(true, 3, 1, 2.0f, 0, 0, true);
    const auto missing = mirelo::testing::thrownBy<CtcTokenizerError>(
        [&] { VocabularyRescorer::create(spotter, vocabulary, config); });
    EXPECT_EQ(missing.errorCase(), CtcTokenizerError::Case::tokenizerNotFound);
    const auto elsewhere = mirelo::testing::thrownBy<CtcTokenizerError>(
        [&] { VocabularyRescorer::create(spotter, vocabulary, config, temp.path()); });
    EXPECT_EQ(elsewhere.errorCase(), CtcTokenizerError::Case::tokenizerNotFound);
}

// Raw values must survive a round trip in both directions, so each name is checked from value to
// text and back.
TEST(VocabularyRescorerRecords, NameOriginsAndOutcomesByExactRawValues) {
    using Origin = VocabularyRescorer::CandidateOrigin;
    using Outcome = VocabularyRescorer::LegacyApplicationOutcome;
    const std::pair<Origin, const char*> origins[] = {{Origin::wordCentric, "wordCentric"},
                                                      {Origin::termCentricSingleWord, "termCentricSingleWord"},
                                                      {Origin::termCentricMultiWord, "termCentricMultiWord"},
                                                      {Origin::spotterRescue, "spotterRescue"}};
    for (const auto& [origin, raw] : origins) {
        EXPECT_EQ(origin.rawValue(), raw);
        EXPECT_EQ(Origin::fromRawValue(raw), origin);
    }
    const std::pair<Outcome, const char*> outcomes[] = {{Outcome::applied, "applied"},
                                                        {Outcome::rejectedByComparison, "rejectedByComparison"},
                                                        {Outcome::unavailableEvidence, "unavailableEvidence"},
                                                        {Outcome::supersededByOverlap, "supersededByOverlap"}};
    for (const auto& [outcome, raw] : outcomes) {
        EXPECT_EQ(outcome.rawValue(), raw);
        EXPECT_EQ(Outcome::fromRawValue(raw), outcome);
    }
    // Matching is exact: a change of case, an empty string or a trailing space gives no value
    // rather than the nearest one.
    for (const char* other : {"WordCentric", "spotterrescue", "APPLIED", "", "applied "}) {
        EXPECT_EQ(Origin::fromRawValue(other), std::nullopt) << other;
        EXPECT_EQ(Outcome::fromRawValue(other), std::nullopt) << other;
    }
    const std::unordered_set<Origin> seen{Origin::wordCentric, Origin::spotterRescue, Origin::wordCentric};
    EXPECT_EQ(seen.size(), 2u);
    // The hash is that of the raw text, so it agrees with hashing the name directly.
    EXPECT_EQ(std::hash<Outcome>{}(Outcome::applied), std::hash<std::string_view>{}("applied"));
}

// Changes one field at a time, starting again from a fresh copy, so that each inequality can come
// from that field alone. The sample is consistent with itself: "cube and eighties" has three
// words, as 3 to 6 does, and 17 bytes, as 20 to 37 does.
TEST(VocabularyRescorerRecords, EvidenceIsEqualWhenEveryFieldIs) {
    const VocabularyRescorer::CandidateEvidence evidence(
        0, VocabularyRescorer::CandidateOrigin::termCentricMultiWord, "cube and eighties", "Kubernetes", "kube",
        0.7f, -4.5f, -6.0f, 2.5f, IndexRange{3, 6}, IndexRange{10, 14}, IndexRange{20, 37}, 1.25, 2.5, true,
        VocabularyRescorer::LegacyApplicationOutcome::applied, "accepted");
    auto other = evidence;
    EXPECT_EQ(other, evidence);
    // An optional without a value differs from one that holds a number.
    other.effectiveBoost.reset();
    EXPECT_NE(other, evidence);
    other = evidence;
    other.baseTextUTF8Range = IndexRange{20, 36};
    EXPECT_NE(other, evidence);
    other = evidence;
    other.legacyOutcome = VocabularyRescorer::LegacyApplicationOutcome::supersededByOverlap;
    EXPECT_NE(other, evidence);
    // The texts agree in both comparisons, so the last inequality rests on the candidate list.
    const VocabularyRescorer::CandidateEvidenceOutput output{"text", {"text"}, {evidence}};
    EXPECT_EQ(output, (VocabularyRescorer::CandidateEvidenceOutput{"text", {"text"}, {evidence}}));
    EXPECT_NE(output, (VocabularyRescorer::CandidateEvidenceOutput{"text", {"text"}, {}}));
}

}  // namespace
