/*
 * Checks the two token replacements of the TDT decoder: one swaps a token outside the script of
 * the decode's language for a top-K candidate that fits, the other swaps a blocklisted English
 * token for a Latin candidate. Both work in place on a label and its score, so the parameterized
 * tests start from a known pair and compare what is left. Their cases share one small vocabulary,
 * and the expected scores come mostly from a local softmax. The last test runs a whole decode over
 * scripted frames, where the language decides if the blocklist acts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <optional>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/TdtDecoderV3.h"

using namespace aurivox;
using aurivox::testing::loadTdtModel;
using aurivox::testing::ScriptedFrame;
using aurivox::testing::scriptedEncoderOutput;

namespace {

// Equal to the default token of ScriptedFrame, so frames a test leaves untouched decode as blank.
constexpr int tdtScriptFilterBlank = 8192;

// Static because the filter and the decoder take its address. Id 4000 must stay absent and 3002
// must stay empty: cases below rely on an id without a piece and on a piece without text.
const TdtDecoderV3::Vocabulary& vocabulary() {
    static const TdtDecoderV3::Vocabulary pieces{
        {5, "\u2581hello"},          {6, "\u2581\u043f\u0440\u0438"},  // Latin, Cyrillic
        {7, "\u2581\u03ba\u03b1\u03b9"},                                 // Greek
        {8, "\u2581"},               {9, "\u258142"},                    // bare mark, digits
        {10, "\u2581,"},             {11, "ok"},
        {506, "\u2581the"},          {1502, "\u2581and"},                // blocklisted
        {3000, "\u2581le"},          {3001, "\u2581\u0434\u0430"},       // Latin, Cyrillic
        {3002, ""},
    };
    return pieces;
}

// Subtracting the largest logit keeps every exponent at or below 0, so exp cannot overflow. For
// {2, 1} and index 1 this is e^-1 / (1 + e^-1), about 0.269. The logits must not be empty.
float softmax(const std::vector<float>& logits, std::size_t index) {
    const float largest = *std::max_element(logits.begin(), logits.end());
    float sum = 0;
    for (const float logit : logits) sum += std::exp(logit - largest);
    return std::exp(logits[index] - largest) / sum;
}

// Missing ids and logits mean the joint gave no top-K at all, which is a separate case from empty
// lists.
struct FilterCase {
    const char* name;
    int label;
    std::optional<Language> language;
    std::optional<std::vector<int>> ids;
    std::optional<std::vector<float>> logits;
    int expectedLabel;
    std::optional<float> expectedScore;  // none: unchanged
};

class ScriptFilter : public ::testing::TestWithParam<FilterCase> {};

// The start score of 0.4 doubles as the expected one when a case names none, so a label that stays
// must also keep its score.
TEST_P(ScriptFilter, ReplacesOnlyATokenOutsideTheScript) {
    const auto& c = GetParam();
    int label = c.label;
    float score = 0.4f;
    TdtDecoderV3::tokenLanguageFilter(label, score, c.ids, c.logits, c.language, &vocabulary(), tdtScriptFilterBlank);
    EXPECT_EQ(label, c.expectedLabel);
    EXPECT_NEAR(score, c.expectedScore.value_or(0.4f), 1e-6);
}

// Parallel lists: id 9 (digits) has logit 3 and id 6 (Cyrillic) only 2. In a Russian decode, label
// 5 therefore becomes 9, not 6, with a score of about 0.237, taken over all four logits including
// those of rejected candidates.
const std::vector<int> mixedIds{5, 6, 7, 9};
const std::vector<float> mixedLogits{4, 2, 1, 3};

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFilter,
    ::testing::Values(
        FilterCase{"LatinPieceInARussianDecode", 5, Language::russian, mixedIds, mixedLogits, 9, softmax(mixedLogits, 3)},
        FilterCase{"LatinPieceInAGreekDecode", 5, Language::greek, std::vector<int>{5, 7}, std::vector<float>{2, 1}, 7,
                   softmax({2, 1}, 1)},
        FilterCase{"CyrillicPieceInAnEnglishDecode", 6, Language::english, mixedIds, mixedLogits, 5,
                   softmax(mixedLogits, 0)},
        FilterCase{"BareWordMarkStays", 8, Language::russian, mixedIds, mixedLogits, 8, std::nullopt},
        FilterCase{"DigitsMatchCyrillic", 9, Language::russian, mixedIds, mixedLogits, 9, std::nullopt},
        FilterCase{"PunctuationMatchesGreek", 10, Language::greek, mixedIds, mixedLogits, 10, std::nullopt},
        FilterCase{"MatchingPieceStays", 6, Language::ukrainian, mixedIds, mixedLogits, 6, std::nullopt},
        FilterCase{"BlankStays", tdtScriptFilterBlank, Language::russian, mixedIds, mixedLogits, tdtScriptFilterBlank, std::nullopt},
        FilterCase{"NoLanguage", 5, std::nullopt, mixedIds, mixedLogits, 5, std::nullopt},
        FilterCase{"NoTopK", 5, Language::russian, std::nullopt, std::nullopt, 5, std::nullopt},
        FilterCase{"EmptyTopK", 5, Language::russian, std::vector<int>{}, std::vector<float>{}, 5, std::nullopt},
        FilterCase{"LabelWithoutPiece", 4000, Language::russian, mixedIds, mixedLogits, 4000, std::nullopt},
        FilterCase{"NoCandidateInTheScript", 5, Language::russian, std::vector<int>{5, 11}, std::vector<float>{1, 2}, 5,
                   std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Shares its suite name with the parameterized tests without a clash, as those register under the
// prefix Cases/. Label 5 would become 9 here if a vocabulary were given, so an unchanged 5 shows
// that null and empty both switch the filter off.
TEST(ScriptFilter, NeedsAVocabulary) {
    int label = 5;
    float score = 0.4f;
    TdtDecoderV3::tokenLanguageFilter(label, score, mixedIds, mixedLogits, Language::russian, nullptr, tdtScriptFilterBlank);
    EXPECT_EQ(label, 5);
    const TdtDecoderV3::Vocabulary empty;
    TdtDecoderV3::tokenLanguageFilter(label, score, mixedIds, mixedLogits, Language::russian, &empty, tdtScriptFilterBlank);
    EXPECT_EQ(label, 5);
}

struct BlocklistCase {
    const char* name;
    int label;
    std::vector<int> ids;
    std::vector<float> logits;
    int expectedLabel;
    std::optional<float> expectedScore;
};

class EnglishBlocklist : public ::testing::TestWithParam<BlocklistCase> {};

TEST_P(EnglishBlocklist, ReplacesABlocklistedTokenByTheBestLatinCandidate) {
    const auto& c = GetParam();
    int label = c.label;
    float score = 0.4f;
    TdtDecoderV3::applyEnglishBlocklist(label, score, c.ids, c.logits, vocabulary(), tdtScriptFilterBlank);
    EXPECT_EQ(label, c.expectedLabel);
    EXPECT_NEAR(score, c.expectedScore.value_or(0.4f), 1e-6);
}

// The new score can be far below the old one: in the first case blank and 1502 are skipped, and
// 3000 gets e^-4 / (1 + e^-1 + e^-4), about 0.013. The eight-candidate case puts its winner last,
// so a search that stops early fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnglishBlocklist,
    ::testing::Values(
        BlocklistCase{"LatinCandidateWins", 506, {tdtScriptFilterBlank, 1502, 3000}, {5, 4, 1}, 3000, softmax({5, 4, 1}, 2)},
        BlocklistCase{"OnlyBlankAndBlocklisted", 506, {tdtScriptFilterBlank, 1502}, {5, 4}, 506, std::nullopt},
        BlocklistCase{"CyrillicAndUnknownSkipped", 506, {3001, 4000, 3000}, {9, 8, 1}, 3000, softmax({9, 8, 1}, 2)},
        BlocklistCase{"EmptyTextIsEligible", 506, {3000, 3002}, {1, 2}, 3002, softmax({1, 2}, 1)},
        BlocklistCase{"EqualLogitsKeepTheFirst", 1502, {3000, 3002}, {2, 2}, 3000, 0.5f},
        BlocklistCase{"AllEightCandidates", 506, {1502, 506, tdtScriptFilterBlank, 4000, 3001, 5, 11, 3000}, {8, 7, 6, 5, 4, 3, 2, 9},
                      3000, softmax({8, 7, 6, 5, 4, 3, 2, 9}, 7)},
        // Candidates are the first min(ids, logits); the score's softmax runs over every logit.
        BlocklistCase{"SoftmaxOverEveryLogit", 506, {3000, 5}, {1, 2, 7, 7}, 5, softmax({1, 2, 7, 7}, 1)},
        BlocklistCase{"NotBlocklisted", 5, {3000}, {1}, 5, std::nullopt},
        BlocklistCase{"BlankLabel", tdtScriptFilterBlank, {3000}, {1}, tdtScriptFilterBlank, std::nullopt},
        BlocklistCase{"NoCandidates", 506, {}, {}, 506, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Id 3000 has to stay off the list because the other blocklist tests use it as the replacement.
TEST(EnglishBlocklist, HoldsTheFortyFourIds) {
    const auto& ids = TdtDecoderV3::englishBlocklistIds();
    EXPECT_EQ(ids.size(), 44u);
    for (const int id : {506, 1502, 575, 5726, 750, 924}) EXPECT_TRUE(ids.contains(id)) << id;
    EXPECT_FALSE(ids.contains(3000));
}

// The decode applies the blocklist for French only.
TEST(EnglishBlocklist, AppliesInAFrenchDecodeOnly) {
    const auto decoderModel = loadTdtModel("decoder.mlmodelc");
    const auto joint = loadTdtModel("scripted_joint_topk.mlmodelc");
    std::vector<ScriptedFrame> frames(8);
    // The only frame that is not blank. The joint itself picks 506 with probability 0.8, and 3000
    // is the runner-up the blocklist can fall back on.
    frames[2] = ScriptedFrame{506, 0.8f, 1, {506, 3000}, {4, 3}};
    // Each call builds a new state and decoder, since a state carries its last token and network
    // arrays into the next decode and the English run would otherwise affect the French one.
    const auto decode = [&](Language language) {
        TdtDecoderState state(2);
        TdtDecoderV3 decoder(ASRConfig::defaultConfig());
        return decoder.decodeWithTimings(scriptedEncoderOutput(frames), 8, 8, *decoderModel, *joint, state, 0, false,
                                         0, language, &vocabulary());
    };
    EXPECT_EQ(decode(Language::english).ySequence, (std::vector<int>{506}));
    const auto french = decode(Language::french);
    EXPECT_EQ(french.ySequence, (std::vector<int>{3000}));
    // The confidence is that of the replacement, about 0.269, not the joint's 0.8. The six unused
    // candidate slots hold logit -50 and add too little to show within 1e-6.
    EXPECT_NEAR(french.tokenConfidences[0], softmax({4, 3}, 1), 1e-6);
}

}  // namespace
