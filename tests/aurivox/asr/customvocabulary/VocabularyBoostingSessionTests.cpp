/*
 * Checks a vocabulary boosting session from construction to result: it fills in missing CTC ids,
 * then rescores a transcript against the audio and reports the replacements and the terms it
 * heard. The fixture points the model cache at a temporary home with tone-coded tokenizer files,
 * so sessions load their tokenizer from there and hear words made of tones. A result has three
 * forms: nothing, a changed text, or the unchanged text with the heard terms. Later tests cover
 * the order of detected terms and the default config, which is read from the environment once per
 * process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../TdtTestSupport.h"
#include "../ctc/CtcTestSupport.h"
#include "RescorerTestSupport.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/VocabularyBoostingSession.h"
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/CtcTokenizerError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Json.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using namespace aurivox::testing;
using Session = VocabularyBoostingSession;
using RescorerConfig = VocabularyRescorer::Config;
using KeywordDetection = CtcKeywordSpotter::KeywordDetection;

namespace {

bool vocabularyBoostingSessionContains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The user's model cache in a temporary home: the CTC 110M folder holds the tone-coded
// tokenizer.json and a vocab.json of 1024 pieces, so the blank is 1024, as in the tone
// bundles the session's models are made of.
class BoostingSession : public ::testing::Test {
protected:
    // The tokenizer files have to be in the folder before a test makes a session, because
    // construction reads tokenizer.json from there.
    void SetUp() override {
        writeToneCtcTexts(folder);
        models = modelsWith("mel_standard");
    }

    CtcModels modelsWith(const std::string& mel) const { return toneCtcModelsReading(folder, mel); }

    // `word` spoken in tone code after 0.48 s of silence, with 0.48 s of silence after it.
    std::vector<float> speaking(const std::string& word) const {
        std::vector<ToneSegment> pieces{{0, 0.48}};
        for (const int id : toneIds(word)) pieces.push_back({id, 0.16});
        pieces.push_back({0, 0.48});
        return toneAudio(temp.path(), pieces);
    }
    static std::vector<TokenTiming> oneWord(const std::string& word, double start, double end) {
        return {{"\u2581" + word, 0, start, end, 0.9f}};
    }
    // The word recognized where `speaking` puts its tones.
    static std::vector<TokenTiming> recognizedOver(const std::string& word, const std::string& heard) {
        // The end counts one tone more than the heard word has letters. For "gadget" that is 7
        // tones of 0.16 s, so the token runs from 0.48 to 1.60 s. The length follows the word in
        // the audio, not the recognized one, which may have another number of letters.
        return oneWord(word, 0.48, 0.48 + 0.16 * static_cast<double>(heard.size() + 1));
    }
    // The real term stays first, and the number in each filler's name keeps the names distinct: a
    // count of 5 adds zq1zq to zq4zq. A count of 1 or less adds none.
    static std::vector<CustomVocabularyTerm> withFillers(CustomVocabularyTerm term, int count) {
        std::vector<CustomVocabularyTerm> terms{std::move(term)};
        while (static_cast<int>(terms.size()) < count)
            terms.push_back(termWithIds("zq" + std::to_string(terms.size()) + "zq", {700}));  // never heard
        return terms;
    }

    // Members are built in this order and destroyed in reverse. The directory must come first
    // because the environment overrides and the folder path are made from it, and it outlives
    // them.
    mirelo::testing::TempDir temp;
    mirelo::testing::ScopedEnv home{"HOME", temp.path().string()};
    mirelo::testing::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const std::filesystem::path folder = temp.path() / "data" / "Aurivox" / "Models" / "parakeet-ctc-110m-coreml";
    CtcModels models;
};

TEST_F(BoostingSession, TokenisesOnlyTheTermsWithoutCtcIds) {
    // The three terms cover three starting points: CTC ids already present, no ids at all, and
    // ordinary token ids without CTC ids. Only the last two are tokenized, hence the count of 2 in
    // the log.
    CustomVocabularyTerm given = termWithIds("cab", {25, 100, 50, 75});
    given.minSimilarity = 1.5f;  // outside 0...1: kept as given, not made again
    CustomVocabularyTerm plain("dog");
    // Set on the field after construction, so the value stays out of range until the session
    // builds the term anew with its CTC ids. The rebuilt term then holds 1.0, while the first
    // term, which is not rebuilt, still holds 1.5.
    plain.minSimilarity = 1.5f;
    // The 7 is a token id, not a CTC id, so this term still has to be tokenized. Its weight,
    // alias, token ids and similarity must survive the rebuild.
    const CustomVocabularyTerm full("fig", 2.0f, std::vector<std::string>{"figs"}, std::vector<int>{7}, std::nullopt,
                                    0.7f);
    const CustomVocabularyContext vocabulary({given, plain, full}, 0.4f, -9.0f, 0.6f, 0.7f, 2);
    LogCapture log;
    const Session session(vocabulary, models, fixedConfig());
    const auto& terms = session.vocabulary().terms;
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[0], given);
    EXPECT_EQ(terms[1], CustomVocabularyTerm("dog", std::nullopt, std::nullopt, std::nullopt, toneIds("dog"), 1.0f));
    EXPECT_EQ(terms[2], CustomVocabularyTerm("fig", 2.0f, std::vector<std::string>{"figs"}, std::vector<int>{7},
                                             toneIds("fig"), 0.7f));
    EXPECT_EQ(session.vocabulary().alpha, 0.4f);
    EXPECT_EQ(session.vocabulary().minCtcScore, -9.0f);
    EXPECT_EQ(session.vocabulary().minSimilarity, 0.6f);
    EXPECT_EQ(session.vocabulary().minCombinedConfidence, 0.7f);
    EXPECT_EQ(session.vocabulary().minTermLength, 2);
    const std::string logged = log.release();
    EXPECT_FALSE(vocabularyBoostingSessionContains(logged, "[WARN]")) << logged;
    EXPECT_EQ(occurrences(logged, "Tokenized 2 vocabulary terms with the CTC tokenizer"), 1) << logged;
}

TEST_F(BoostingSession, ATokenisedVocabularyLoadsNoTokenizerForItsTermsButTheRescorerStillNeedsOne) {
    const CustomVocabularyContext tokenised = vocabularyOf({termWithIds("cab", toneIds("cab"))});
    LogCapture log;
    EXPECT_EQ(Session(tokenised, models, fixedConfig()).vocabulary().terms, tokenised.terms);
    const std::string logged = log.release();
    EXPECT_FALSE(vocabularyBoostingSessionContains(logged, "Tokenized ")) << logged;

    // A session was made just above with the file in place, yet the next one fails once it is
    // gone: the tokenizer is read again for each session, not kept from the earlier one.
    std::filesystem::remove(folder / "tokenizer.json");
    const std::string missing = "tokenizer.json not found at " + (folder / "tokenizer.json").string();
    EXPECT_EQ(std::string(mirelo::testing::thrownBy<CtcTokenizerError>([&] { Session(tokenised, models); }).what()),
              missing);
    // An untokenized term needs the tokenizer as well, and the error has the same type and
    // message, so a caller sees no difference between the two cases.
    EXPECT_EQ(std::string(mirelo::testing::thrownBy<CtcTokenizerError>([&] {
                              Session(vocabularyOf({CustomVocabularyTerm("dog")}), models);
                          }).what()),
              missing);
}

TEST_F(BoostingSession, AnEmptyVocabularyStillMakesASessionThatDoesNothing) {
    LogCapture log;
    const Session session(vocabularyOf({}), models, fixedConfig());
    EXPECT_TRUE(session.vocabulary().terms.empty());
    // The token and the audio would give a replacement if "gadget" were in the vocabulary, so the
    // empty result comes from the vocabulary alone. The warning is counted after this call, which
    // shows that rescoring does not repeat it.
    EXPECT_EQ(session.rescore("widget", recognizedOver("widget", "gadget"), speaking("gadget")), std::nullopt);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "[WARN] [Aurivox.VocabBoosting] Vocabulary boosting configured with no usable "
                                  "terms; rescoring will be a no-op"),
              1)
        << logged;
}

TEST_F(BoostingSession, TheSimilarityFloorIsTheVocabularysOrThatOfTheSizeClass) {
    struct Row {
        int terms;
        const char* recognized;  // against "gadget"
        bool replaced;
    };
    // Similarity here is 1 minus edits over the longer length. "gadxyz" needs 3 edits in 6
    // letters, 0.50; "fidgety" 3 in 7, 0.57; "widget" 2 in 6, 0.67. "fidgety" appears with both
    // sizes: it clears 0.52 among 5 terms but not the 0.60 that applies among 200, so only the
    // vocabulary's size changes its outcome.
    const Row table[] = {
        {5, "gadxyz", false},   // 0.50: below the vocabulary's 0.52
        {5, "fidgety", true},   // 0.57
        {200, "fidgety", false},  // below the 0.60 of more than 100 terms
        {200, "widget", true},  // 0.67
    };
    const std::vector<float> samples = speaking("gadget");
    for (const Row& row : table) {
        // The rescue off: only the text search may propose.
        const Session session(vocabularyOf(withFillers(termWithIds("gadget", toneIds("gadget")), row.terms), 0.52f),
                              models, fixedConfig(false));
        const auto result = session.rescore(row.recognized, recognizedOver(row.recognized, "gadget"), samples);
        // A rejected replacement still gives a result, since the detected term is reported even
        // when the text stays as it was.
        ASSERT_TRUE(result) << row.recognized;  // the term is heard in any case
        EXPECT_EQ(result->wasModified, row.replaced) << row.terms << " terms, " << row.recognized;
        EXPECT_EQ(result->text, row.replaced ? "gadget" : row.recognized);
        EXPECT_EQ(result->detectedTerms, std::vector<std::string>{"gadget"});
    }
}

TEST_F(BoostingSession, GivesNothingAChangedTextOrTheHeardTerms) {
    const Session session(vocabularyOf({termWithIds("gadget", toneIds("gadget"))}), models);
    const std::vector<float> heard = speaking("gadget");

    // Silence contains no term, so there is neither a replacement nor a detection to report, and
    // the session returns no value instead of an unmodified output.
    std::vector<ToneSegment> quiet{{0, 1.6}};
    EXPECT_EQ(session.rescore("hello", oneWord("hello", 0.5, 0.9), toneAudio(temp.path(), quiet)), std::nullopt);

    LogCapture log;
    const auto changed = session.rescore("widget", recognizedOver("widget", "gadget"), heard);
    const std::string logged = log.release();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->text, "gadget");
    EXPECT_TRUE(changed->wasModified);
    ASSERT_EQ(changed->replacements.size(), 1u);
    EXPECT_EQ(changed->replacements[0].originalWord, "widget");
    EXPECT_EQ(changed->replacements[0].replacementWord, "gadget");
    EXPECT_EQ(changed->detectedTerms, std::vector<std::string>{"gadget"});
    EXPECT_EQ(occurrences(logged, "Vocabulary rescoring applied 1 replacement"), 1) << logged;
    EXPECT_TRUE(vocabularyBoostingSessionContains(logged, "  'widget' \u2192 'gadget'")) << logged;

    const auto unchanged = session.rescore("gadget", recognizedOver("gadget", "gadget"), heard);
    ASSERT_TRUE(unchanged);
    // The transcript already has the term, so there is nothing to replace. The heard term alone is
    // enough for a result, with an empty replacement list and the modified flag off.
    EXPECT_EQ(*unchanged, (VocabularyRescorer::RescoreOutput{"gadget", {}, false, {"gadget"}}));
}

TEST_F(BoostingSession, TermsHeardTwiceInDifferentCaseAreListedOnceInTimeOrder) {
    // "CAB" comes first in the vocabulary but is heard second.
    const CustomVocabularyContext vocabulary =
        vocabularyOf({termWithIds("CAB", toneIds("cab")), termWithIds("Cab", toneIds("xyz"))});
    // The audio plays the tones of "xyz" first, which belong to "Cab", and those of "cab" after
    // 0.8 s of silence. The two terms differ only in case, so one entry remains, spelled like the
    // earlier detection: "Cab".
    const Session session(vocabulary, models, fixedConfig());
    std::vector<ToneSegment> pieces{{0, 0.48}};
    for (const int id : toneIds("xyz")) pieces.push_back({id, 0.16});
    pieces.push_back({0, 0.8});
    for (const int id : toneIds("cab")) pieces.push_back({id, 0.16});
    // The long silence keeps the word at 4.0 s inside the audio but more than a second after the
    // second detection, too far for the rescue. With no replacement made, the output shows the
    // detected terms by themselves.
    pieces.push_back({0, 2.0});
    // A word far from both detections and unlike both terms.
    const auto result = session.rescore("hello", oneWord("hello", 4.0, 4.3), toneAudio(temp.path(), pieces));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (VocabularyRescorer::RescoreOutput{"hello", {}, false, {"Cab"}}));
}

TEST_F(BoostingSession, AFailingSpotterIsReportedAndGivesNothing) {
    // These models lack the feature output that the spotter needs, so a spotter run fails. That
    // makes the warning a sign of whether the spotter was called.
    const Session session(vocabularyOf({termWithIds("gadget", toneIds("gadget"))}), modelsWith("mel_no_features"),
                          fixedConfig());
    LogCapture quiet;
    // Missing token timings and missing audio each end the call before the spotter runs.
    EXPECT_EQ(session.rescore("widget", {}, speaking("gadget")), std::nullopt);
    EXPECT_EQ(session.rescore("widget", recognizedOver("widget", "gadget"), {}), std::nullopt);
    EXPECT_FALSE(vocabularyBoostingSessionContains(quiet.release(), "[WARN]"));  // the spotter was never asked

    // With both inputs present the spotter runs and fails. The error does not reach the caller: it
    // is logged once as a warning, and the result is empty, as when nothing was heard.
    LogCapture log;
    EXPECT_EQ(session.rescore("widget", recognizedOver("widget", "gadget"), speaking("gadget")), std::nullopt);
    EXPECT_EQ(occurrences(log.release(),
                          "[WARN] [Aurivox.VocabBoosting] Vocabulary rescoring failed: ASR processing failed: Missing "
                          "melspectrogram_features from CTC MelSpectrogram model"),
              1);
}

TEST(VocabularyBoostingSessionTerms, DetectedTermsComeInTimeOrderOnceRegardlessOfCase) {
    const auto detection = [](const std::string& text, double start) {
        // Text and start time are what the rows vary; the score and frames are the same
        // throughout, and the end follows 0.5 s after the start.
        return KeywordDetection(CustomVocabularyTerm(text), -1.0f, 100, 0, 1, start, start + 0.5);
    };
    struct Row {
        std::vector<KeywordDetection> detections;
        std::vector<std::string> texts;
    };
    // The earliest detection decides the spelling: "kubernetes" at 1.0 beats "Kubernetes" at 2.0.
    // At equal times the input order holds, so "Kafka" stays and "KAFKA" goes, both after "Redis"
    // at 0.5. The last row needs case folding beyond ASCII, since É and é are different code
    // points.
    const Row table[] = {
        {{}, {}},
        {{detection("Kubernetes", 2.0), detection("kubernetes", 1.0)}, {"kubernetes"}},
        {{detection("Kafka", 1.0), detection("KAFKA", 1.0), detection("Redis", 0.5)}, {"Redis", "Kafka"}},
        {{detection("\u00C9cole", 1.0), detection("\u00E9cole", 2.0)}, {"\u00C9cole"}},
    };
    for (const Row& row : table) EXPECT_EQ(Session::detectedTermTexts(row.detections), row.texts);
}

TEST(VocabularyBoostingSessionConfig, TheUnifiedRecognizersDefaultFixesTheRescueFloors) {
    using platform::foundation::FixedEnvironment;
    EXPECT_EQ(Session::itnConfig(FixedEnvironment{}), RescorerConfig(true, 3, 1, 2.0f, 0.3f, 0.5f, true));
    // The taper and the rescue switch follow the environment, but the two similarity floors do
    // not: 0.9 is given for both and they remain 0.3 and 0.5.
    EXPECT_EQ(Session::itnConfig(FixedEnvironment{{"AURI_CBW_TAPER_PIVOT", "4"},
                                                  {"AURI_CBW_TAPER_EXP", "1.5"},
                                                  {"AURI_SPOTTER_MIN_SIM", "0.9"},
                                                  {"AURI_SPOTTER_MIN_SIM_MULTI", "0.9"},
                                                  {"AURI_SPOTTER_RESCUE", "false"}}),
              RescorerConfig(true, 3, 4, 1.5f, 0.3f, 0.5f, false));
    // Values that cannot be read fall back to the defaults, pivot 1 and rescue on, without an
    // error.
    EXPECT_EQ(Session::itnConfig(FixedEnvironment{{"AURI_CBW_TAPER_PIVOT", "x"}, {"AURI_SPOTTER_RESCUE", "perhaps"}}),
              RescorerConfig(true, 3, 1, 2.0f, 0.3f, 0.5f, true));
}

TEST(VocabularyBoostingSessionConfig, TheUnifiedRecognizersDefaultIsReadOncePerProcess) {
    // In this style the child process starts the test program afresh and runs this test up to the
    // exit check. The config cached per process is then not yet filled by earlier tests, and the
    // overrides below are in place before its first read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto report = [] {
        const RescorerConfig& first = Session::itnDefaultConfig();
        // Changed between the two reads on purpose. If the second call read the environment again,
        // the pivot would become 9 and the last field would print same=0. This runs in the child,
        // so the parent's environment is untouched.
        setenv("AURI_CBW_TAPER_PIVOT", "9", 1);
        const RescorerConfig& again = Session::itnDefaultConfig();
        // Written to standard error because the exit check matches its pattern against that
        // stream.
        std::fprintf(stderr, "pivot=%lld exp=%g sim=%g multi=%g rescue=%d same=%d\n",
                     static_cast<long long>(first.shortTermCbwTaperPivot),
                     static_cast<double>(first.shortTermCbwTaperExponent),
                     static_cast<double>(first.spotterRescueMinSimilarity),
                     static_cast<double>(first.spotterRescueMultiWordMinSimilarity), first.spotterRescueEnabled ? 1 : 0,
                     &first == &again && again.shortTermCbwTaperPivot == first.shortTermCbwTaperPivot ? 1 : 0);
        std::exit(0);
    };
    mirelo::testing::ScopedEnv pivot{"AURI_CBW_TAPER_PIVOT", "4"};
    mirelo::testing::ScopedEnv exponent{"AURI_CBW_TAPER_EXP", "1.5"};
    mirelo::testing::ScopedEnv single{"AURI_SPOTTER_MIN_SIM", "0.7"};
    mirelo::testing::ScopedEnv multi{"AURI_SPOTTER_MIN_SIM_MULTI", "0.8"};
    mirelo::testing::ScopedEnv rescue{"AURI_SPOTTER_RESCUE", "no"};
    // The pivot, exponent and rescue switch come from the overrides, while sim and multi print 0.3
    // and 0.5 despite the 0.7 and 0.8 set above.
    EXPECT_EXIT(report(), ::testing::ExitedWithCode(0), "pivot=4 exp=1.5 sim=0.3 multi=0.5 rescue=0 same=1");
}

}  // namespace
