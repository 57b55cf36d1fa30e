/*
 * Checks how custom vocabulary terms change the token a decoder picks. Bias::make turns terms into
 * candidate pieces with a boost, observe() advances the match with each emitted token, and the
 * recognizer lets a candidate replace the best raw score only if its boosted score is higher. The
 * first tests use the bias alone on a small table of pieces. The later ones go through the
 * recognizer, per frame and with speculative windows, where the match has to follow the emissions
 * and go back when a chunk fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MultilingualTestSupport.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using namespace aurivox::testing;
using mirelo::testing::ScopedEnv;
using mirelo::testing::thrownBy;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using Bias = NemotronVocabularyBias;
using Manager = StreamingNemotronMultilingualAsrManager;
using Probe = StreamingNemotronMultilingualAsrManagerProbe;
namespace fs = std::filesystem;

namespace {

// A leading U+2581 marks the start of a word. Ids 1 and 2 differ only in case, 3 to 7 are
// beginnings of "new" and "york" or the whole word, 8 is a language tag, and 9 and 10 are CJK
// pieces without a mark.
const std::map<std::int64_t, std::string> pieces{{1, "\u2581New"}, {2, "\u2581new"}, {3, "\u2581n"}, {4, "\u2581ne"},
                                                 {5, "\u2581y"},   {6, "\u2581yo"},  {7, "\u2581york"}, {8, "<de>"},
                                                 {9, "\u6771"},    {10, "\u6771\u4eac"}, {11, "\u2581ai"}, {12, "\u2581ab"}};

// Keyed by id, so that comparisons don't depend on the order in which the candidates are offered.
std::map<std::int64_t, float> boosts(Bias& bias) {
    std::map<std::int64_t, float> result;
    for (const auto& candidate : bias.candidates()) result[candidate.tokenId] = candidate.boost;
    return result;
}

// One term and the candidates expected before any token has been observed.
struct SurfaceCase {
    std::string name;
    CustomVocabularyTerm term;
    std::map<std::int64_t, float> fresh;  // empty: no bias at all
};

class VocabularySurfaces : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(VocabularySurfaces, UsableSurfacesAndBoosts) {
    const SurfaceCase& c = GetParam();
    auto bias = Bias::make({c.term}, pieces, 4.5f);
    // A term that can't be used yields no bias object, rather than one with an empty list.
    if (c.fresh.empty()) {
        EXPECT_FALSE(bias);
        return;
    }
    ASSERT_TRUE(bias);
    EXPECT_EQ(boosts(*bias), c.fresh);
}

// Two letters are too few, and a space doesn't count as a third, but two CJK characters are
// enough. A weight of 6.0 is still taken as given, while 10.0 is replaced by the 4.5 default and
// not cut to 6.0. In the last case "ab" is too short itself, so id 12 is not offered, but its
// alias has three letters and brings in '▁ai' with the term's weight.
INSTANTIATE_TEST_SUITE_P(
    Cases, VocabularySurfaces,
    ::testing::Values(
        SurfaceCase{"TwoLetters", CustomVocabularyTerm("AI"), {}},
        SurfaceCase{"TwoCjkCharacters", CustomVocabularyTerm("\u6771\u4eac"), {{9, 4.5f}, {10, 4.5f}}},
        SurfaceCase{"TwoLettersAndASpace", CustomVocabularyTerm("a b"), {}},
        SurfaceCase{"WeightZero", CustomVocabularyTerm("new york", 0.0f), {}},
        SurfaceCase{"NegativeWeight", CustomVocabularyTerm("new york", -1.0f), {}},
        SurfaceCase{"WeightSix", CustomVocabularyTerm("new york", 6.0f), {{1, 6.0f}, {2, 6.0f}, {4, 6.0f}}},
        SurfaceCase{"WeightTen", CustomVocabularyTerm("New York", 10.0f), {{1, 4.5f}, {2, 4.5f}, {4, 4.5f}}},
        SurfaceCase{"AnAliasOnly", CustomVocabularyTerm("ab", 2.0f, std::vector<std::string>{" AI  b "}),
                    {{11, 2.0f}}}),
    [](const auto& info) { return info.param.name; });

// Text is put into the shape of the pieces before matching: small letters, runs of spaces reduced
// to one mark, outer spaces dropped. For a CJK term the spaces vanish and no mark is added.
// Composing matters because E plus U+0301 would otherwise never equal a piece spelled with the
// single character.
TEST(VocabularyBias, PieceFormsMarkEveryWordUnlessTheTermIsCjk) {
    EXPECT_EQ(Bias::pieceForm("New York"), U"\u2581new\u2581york");
    EXPECT_EQ(Bias::pieceForm(" iPhone   15 "), U"\u2581iphone\u258115");
    EXPECT_EQ(Bias::pieceForm("\u6771\u4eac \u99c5"), U"\u6771\u4eac\u99c5");
    EXPECT_EQ(Bias::pieceForm("E\u0301cole"), U"\u2581\u00e9cole") << "composed";
}

TEST(VocabularyBias, ContinuationsFollowTheTailUntilTheTermIsComplete) {
    auto bias = Bias::make({CustomVocabularyTerm("new york")}, pieces, 4.5f);
    ASSERT_TRUE(bias);
    const auto fresh = boosts(*bias);
    EXPECT_EQ(fresh, (std::map<std::int64_t, float>{{1, 4.5f}, {2, 4.5f}, {4, 4.5f}})) << "'▁n' is too short";

    // With "▁new" emitted, "▁york" is left of the term, and each piece that begins it is offered,
    // even the one-letter '▁y'. The candidates for a fresh start stay on offer beside them.
    bias->observe(2);
    EXPECT_EQ(bias->tail(), U"\u2581new");
    auto after = fresh;
    after.insert({{5, 4.5f}, {6, 4.5f}, {7, 4.5f}});
    EXPECT_EQ(boosts(*bias), after);

    const auto cached = bias->candidates();
    bias->observe(8);  // a tag: no piece of the tail
    EXPECT_EQ(bias->tail(), U"\u2581new");
    EXPECT_EQ(bias->candidates(), cached);

    bias->observe(7);
    EXPECT_EQ(bias->tail(), U"\u2581new\u2581york") << "at most the longest term";
    EXPECT_EQ(boosts(*bias), fresh) << "a complete term offers no continuation";
    // Another "▁york" would make 14 characters, but the tail is held to nine, the length of
    // "▁new▁york".
    bias->observe(7);
    EXPECT_EQ(bias->tail().size(), 9u);
    bias->resetMatchState();
    EXPECT_TRUE(bias->tail().empty());
}

// Both terms begin with "new". The result is 5.0, neither the 2.0 of the first term nor the sum of
// 7.0.
TEST(VocabularyBias, TwoEntriesOfferingOneIdKeepTheLargerBoost) {
    auto bias = Bias::make({CustomVocabularyTerm("new york", 2.0f), CustomVocabularyTerm("newark", 5.0f)}, pieces, 4.5f);
    ASSERT_TRUE(bias);
    EXPECT_EQ(boosts(*bias), (std::map<std::int64_t, float>{{1, 5.0f}, {2, 5.0f}, {4, 5.0f}}));
}

using MultilingualVocabulary = MultilingualTest;

// Scores of every id 0, the blank's and the listed ones set.
platform::coreml::MLMultiArrayPtr scores(const std::map<std::int64_t, float>& set) {
    // 1025 scores, for the ids 0 to 1024; the last is the blank.
    auto logits = MLMultiArray::make({1, 1, 1, 1025}, MLMultiArrayDataType::float32);
    for (const auto& [id, value] : set) logits->setValue(id, value);
    return logits;
}

TEST_F(MultilingualVocabulary, ACandidateWinsOnlyWithAStrictlyHigherScore) {
    auto recognizer = loaded();
    recognizer->setCustomVocabulary({CustomVocabularyTerm("t77")});  // '▁t7' and '▁t77'
    ASSERT_TRUE(Probe::hasVocabularyBias(*recognizer));
    EXPECT_TRUE(Probe::prefersLogits(*recognizer));
    EXPECT_EQ(Probe::selectToken(*recognizer, *scores({{1024, 5.0f}, {77, 1.0f}})), 77) << "5.5 > 5.0";
    EXPECT_EQ(Probe::selectToken(*recognizer, *scores({{1024, 5.0f}, {77, 0.5f}, {7, 0.5f}})), 1024) << "5.0 = 5.0";
    // Token 300 is no candidate and wins by its raw 6.0, since the boosted ones reach just 0 +
    // 4.5.
    EXPECT_EQ(Probe::selectToken(*recognizer, *scores({{1024, 5.0f}, {300, 6.0f}})), 300);
    // Only 20 scores here, so id 77 lies outside and must not be read. Id 7 gets 0 + 4.5 and beats
    // the 1.0 of id 3.
    auto small = MLMultiArray::make({1, 20}, MLMultiArrayDataType::float32);
    small->setValue(3, 1.0);
    EXPECT_EQ(Probe::selectToken(*recognizer, *small), 7) << "candidates past the scores are skipped";

    // An empty list removes the bias, and the scores that gave 77 above give the blank again.
    recognizer->setCustomVocabulary({});
    EXPECT_FALSE(Probe::hasVocabularyBias(*recognizer));
    EXPECT_EQ(Probe::selectToken(*recognizer, *scores({{1024, 5.0f}, {77, 1.0f}})), 1024);
}

TEST_F(MultilingualVocabulary, ATermMakesAJointThatPrefersBlankSpeakIt) {
    const auto chunk = silence(multilingualChunk);
    auto plain = loaded();
    // The same silent chunk serves as a control: without a term the joint emits nothing.
    Probe::processChunk(*plain, chunk);
    EXPECT_TRUE(Probe::accumulatedTokenIds(*plain).empty());

    auto biased = loaded();
    biased->setCustomVocabulary({CustomVocabularyTerm("t77")});
    Probe::processChunk(*biased, chunk);
    const auto ids = Probe::accumulatedTokenIds(*biased);
    ASSERT_FALSE(ids.empty());
    EXPECT_TRUE(std::all_of(ids.begin(), ids.end(), [](int id) { return id == 7 || id == 77; }));

    // The speculative decode's window rows take the same biased choice.
    auto fast = loaded({.encoder = multilingualVariant("encoder_proj"), .fused = false});
    Probe::putModel(*fast, "decoderJointNoEncProj", multilingualVariant("decoder_joint_noencproj"));
    Probe::putModel(*fast, "jointNoEncProjBatched", multilingualVariant("joint_noencproj_batched_tone8"));
    fast->setCustomVocabulary({CustomVocabularyTerm("t77")});
    Probe::processChunk(*fast, chunk);
    EXPECT_EQ(Probe::accumulatedTokenIds(*fast), ids);
    // The chunk has 14 frames and each emits a token, so no window gets past its first frame
    // without being cut.
    EXPECT_EQ(fast->speculativeWindowsHitNonBlank(), 14) << "every frame cut its window";
}

// Recognizers on joints that prefer the blank: token 300 scores 1 at the start of a stream,
// token 400 scores 0.3 (below the blank's 0.5) everywhere, so "t400" is spoken only when the
// bias offers it, which it does only as the continuation of "t300".
class MultilingualVocabularyTail : public MultilingualTest, public ::testing::WithParamInterface<bool> {
protected:
    // 0.3 + 0.4 = 0.7 passes the blank's 0.5, but 0 + 0.4 = 0.4 doesn't. A token is thus spoken
    // through the bias only if the joint already leans towards it.
    static constexpr float weight = 0.4f;  // lifts 0.3 over the blank, never 0

    // Per frame on the bare pair, or (speculative) the batched joint's windows drained by it.
    std::unique_ptr<ChunkRecordingRecognizer> blankPreferring(bool speculative) {
        auto recognizer = speculative ? loaded({.encoder = multilingualVariant("encoder_proj"), .fused = false})
                                      : loaded({.fused = false});
        // The single-frame joint is replaced on both paths, because the speculative one falls back
        // on it after a window has been cut. The two joints must agree or the paths would give
        // different tokens.
        Probe::putModel(*recognizer, "joint", multilingualVariant("joint_blank_preferring"));
        if (speculative)
            Probe::putModel(*recognizer, "jointNoEncProjBatched",
                            multilingualVariant("joint_noencproj_batched_blank_preferring8"));
        return recognizer;
    }
};

TEST_P(MultilingualVocabularyTail, ATermsNextPieceIsOfferedOnceItsBeginningIsEmitted) {
    const bool speculative = GetParam();
    const auto chunk = silence(multilingualChunk);
    auto plain = blankPreferring(speculative);
    Probe::processChunk(*plain, chunk);
    // Without the bias, 300 wins by its own score and 400 stays at 0.3, below the blank.
    EXPECT_EQ(Probe::accumulatedTokenIds(*plain), std::vector<int>{300});

    auto biased = blankPreferring(speculative);
    biased->setCustomVocabulary({CustomVocabularyTerm("t300 t400", weight)});
    Probe::processChunk(*biased, chunk);
    // After 400 the term is complete, so only its beginning is offered again, at 0.4 at most, and
    // the blank holds for the rest of the chunk.
    EXPECT_EQ(Probe::accumulatedTokenIds(*biased), (std::vector<int>{300, 400}));
    EXPECT_EQ(ids(biased->getTokenTimings()), (std::vector<int>{300, 400}));
    if (speculative) {
        // A count of one also shows that "t400" came from the per-frame drain after the cut, and
        // not from a later window.
        EXPECT_EQ(biased->speculativeWindowsHitNonBlank(), 1) << "'t300' cut the first window";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, MultilingualVocabularyTail, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Speculative" : "PerFrame"; });

// "t300 t300 t400": after one "t300" only "t300" is offered again (its boost stays below the
// blank), after two "t400" follows. A chunk that emits "t300" and then fails must take that
// "t300" back out of the bias too, or its retry hears "t300 t400".
TEST_F(MultilingualVocabularyTail, AFailedChunkTakesItsEmissionsBackOutOfTheBias) {
    const auto chunk = silence(multilingualChunk);
    const std::vector<CustomVocabularyTerm> terms{CustomVocabularyTerm("t300 t300 t400", weight)};
    // The undisturbed run is the reference: one "t300", since a second would score 0.4 against
    // 0.5.
    auto clean = blankPreferring(true);
    clean->setCustomVocabulary(terms);
    Probe::processChunk(*clean, chunk);
    ASSERT_EQ(Probe::accumulatedTokenIds(*clean), std::vector<int>{300});

    auto retried = blankPreferring(true);
    retried->setCustomVocabulary(terms);
    // The window emits "t300", then its drain fails.
    Probe::putModel(*retried, "joint", nemotronVariant("joint_no_logits"));
    EXPECT_EQ(thrownBy<ASRError>([&] { Probe::processChunk(*retried, chunk); }).errorDescription(),
              "ASR processing failed: Drain joint failed");
    EXPECT_TRUE(Probe::accumulatedTokenIds(*retried).empty());
    Probe::putModel(*retried, "joint", multilingualVariant("joint_blank_preferring"));
    // The retry sees 300 with its starting score once more. Had the first 300 stayed in the bias,
    // this one would be the second, and 400 would follow at 0.7.
    Probe::processChunk(*retried, chunk);
    EXPECT_EQ(Probe::accumulatedTokenIds(*retried), Probe::accumulatedTokenIds(*clean));
}

// The argmax model returns a chosen id and no scores, so there is nothing to add a boost to.
// Setting a vocabulary therefore looks for the merged model in the folder, and goes without
// biasing if it isn't there.
TEST_F(MultilingualVocabulary, WithOnlyTheArgMaxModelTheMergedOneIsLoadedOrBiasingIsOff) {
    for (const bool package : {false, true}) {
        const fs::path folder = multilingualFolder(temp / (package ? "package" : "none"), {}, {"decoder_joint.mlmodelc"});
        // The compiled bundle was removed above; its content returns under the package name, which
        // leaves the recognizer a package it has to compile first.
        if (package) fs::copy(multilingualSet() / "decoder_joint.mlmodelc", folder / "decoder_joint.mlpackage",
                              fs::copy_options::recursive);
        auto recognizer = loaded({.folder = folder, .fused = false, .bare = false});
        Probe::putModel(*recognizer, "decoderJointArgmax", multilingualVariant("decoder_joint_argmax"));
        LogCapture log;
        recognizer->setCustomVocabulary({CustomVocabularyTerm("new york", 10.0f)});
        const std::string logged = log.release();
        EXPECT_EQ(Probe::hasVocabularyBias(*recognizer), package);
        EXPECT_EQ(Probe::hasFused(*recognizer), package);
        const bool disabled = logged.find("Custom vocabulary requires a logits-producing step decoder, but only the "
                                          "fused-argmax (decoder_joint_argmax) asset is loaded. Vocabulary biasing is "
                                          "DISABLED.") != std::string::npos;
        EXPECT_EQ(disabled, !package) << logged;
        // The note about the weight appears only if a usable decoder was found, because otherwise
        // the terms are given up before their weights matter.
        const bool warned = logged.find("Custom vocabulary: 1 term with weight > 6.0 uses the 4.5 default") !=
                            std::string::npos;
        EXPECT_EQ(warned, package) << logged;
        if (package) {
            EXPECT_TRUE(fs::exists(folder / "decoder_joint.mlmodelc")) << "compiled beside the package";
            EXPECT_NE(logged.find("Loaded decoder_joint for custom vocabulary"), std::string::npos) << logged;
            EXPECT_NE(logged.find("Custom vocabulary active: preferring the logits-producing step decoder"),
                      std::string::npos)
                << logged;
        }
    }
}

TEST(MultilingualVocabularySwitch, TheBiasLogSwitch) {
    using platform::foundation::FixedEnvironment;
    // Unset, empty, "0" and "false" in any case mean off; other values, such as "yes", mean on.
    // The optional keeps a variable that is unset apart from one set to nothing.
    for (const auto& [value, on] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {std::nullopt, false}, {"", false}, {"0", false}, {"FALSE", false}, {"1", true}, {"yes", true}}) {
        FixedEnvironment environment;
        if (value) environment.set("AURIVOX_BIAS_LOG", *value);
        EXPECT_EQ(Manager::readBiasLogEnabled(environment), on) << value.value_or("(unset)");
    }
}

TEST_F(MultilingualVocabulary, AFlipIsWrittenToStandardErrorWhenTheLogIsOn) {
    // In this style the child process starts the test binary afresh and runs the test up to the
    // EXPECT_EXIT, instead of continuing from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto recognizer = loaded();
    recognizer->setCustomVocabulary({CustomVocabularyTerm("t77")});
    const auto flip = [&] {
        // 1.25 + 4.5 = 5.75 beats 5.0, so the bias overturns the blank. The line printed shows the
        // raw 1.25 and not the boosted score.
        const std::int64_t chosen = Probe::selectToken(*recognizer, *scores({{1024, 5.0f}, {77, 1.25f}}));
        Probe::selectToken(*recognizer, *scores({{300, 9.0f}}));  // no flip, no line
        std::fflush(stderr);
        // The exit code carries the choice out of the child process, where an ordinary expectation
        // would not reach the parent.
        std::exit(chosen == 77 ? 0 : 1);
    };
    {
        // Set before the death test, so the child has the variable when it makes its choice. The
        // block ends its life before the second value is set.
        const ScopedEnv on("AURIVOX_BIAS_LOG", "1");
        EXPECT_EXIT(flip(), ::testing::ExitedWithCode(0),
                    ::testing::AllOf(::testing::HasSubstr("bias-flip: '<blank>'(5.0) -> '\u2581t77'(1.25)\n"),
                                     ::testing::Not(::testing::HasSubstr("t300"))));
    }
    const ScopedEnv off("AURIVOX_BIAS_LOG", "false");
    // Code 0 means the flip still took place; the switch silences the line and leaves the choice
    // alone.
    EXPECT_EXIT(flip(), ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("bias-flip")));
}

}  // namespace
