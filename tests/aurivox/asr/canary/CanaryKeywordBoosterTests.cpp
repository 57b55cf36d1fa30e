/*
 * Plays synthetic tones that a generated CTC model reads as tokens, and checks how
 * CanaryKeywordBooster changes a transcript. The spotter listens for the token ids of the
 * vocabulary terms. A term that was heard replaces a similar run of words or, if insertion is
 * enabled, goes in at a place derived from its time. Results keep detected terms apart from
 * applied ones, so a term can be heard and yet change nothing. The CanaryBooster tests share one
 * spotter, which the suite set-up creates before a booster is built from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../ctc/CtcTestSupport.h"
#include "aurivox/asr/canary/CanaryKeywordBooster.h"

using namespace aurivox;
using aurivox::testing::toneCtcBlank;
using aurivox::testing::toneCtcModels;

namespace {

using Strings = std::vector<std::string>;

// A tone-coded piece of audio: token 25·k (0 for silence) for a number of 1280-sample frames,
// at an amplitude (0.5 makes the token beat the blank by 20; 0.35 leaves it 5.5 below).
struct Piece {
    int token;
    int frames;
    double amplitude = 0.5;
};

// Token t sounds at 10·t Hz: token 25 is 250 Hz, which makes 20 whole cycles in a 1280-sample
// frame at 16 kHz. The phase follows the position in the whole buffer, so it does not restart
// between pieces.
std::vector<float> tones(const std::vector<Piece>& pieces, std::size_t total) {
    std::vector<float> samples;
    for (const Piece& piece : pieces) {
        for (int i = 0; i < piece.frames * 1280; ++i) {
            const double n = static_cast<double>(samples.size());
            samples.push_back(piece.token == 0 ? 0.0f
                                               : static_cast<float>(piece.amplitude *
                                                                    std::sin(2 * M_PI * piece.token * 10.0 * n / 16000.0)));
        }
    }
    // Pads with silence or cuts, so the duration that insertion places depend on stays fixed.
    samples.resize(total, 0.0f);
    return samples;
}

// The ids are given explicitly, so the tones decide what is spotted, while the text supplies the
// spelling that is compared and written.
CustomVocabularyTerm term(const std::string& text, std::vector<int> ctcIds) {
    return CustomVocabularyTerm(text, std::nullopt, std::nullopt, std::nullopt, std::move(ctcIds));
}

CustomVocabularyContext vocabulary(std::vector<CustomVocabularyTerm> terms) {
    return CustomVocabularyContext(std::move(terms), 0.5f, -12.0f, 0.52f, 0.54f, 3);
}

// 3 s of audio (48000 samples).
constexpr std::size_t threeSeconds = 48000;

class CanaryBooster : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        spotter_ = std::make_unique<CtcKeywordSpotter>(toneCtcModels(), toneCtcBlank);
    }
    static void TearDownTestSuite() { spotter_.reset(); }

    // The fixed -8 is minScore and 0.97 is maxSimilarity. Insertion is off by default, so a test
    // that expects one must ask for it.
    static CanaryKeywordBooster booster(bool insertOnMiss = false, float minSimilarity = 0.5f,
                                        float insertScoreFloor = -3.0f) {
        return CanaryKeywordBooster(*spotter_, CtcTokenizer::load(aurivox::testing::generatedCtcSet()), -8.0f,
                                    minSimilarity, 0.97f, insertOnMiss, insertScoreFloor);
    }

private:
    static inline std::unique_ptr<CtcKeywordSpotter> spotter_;
};

const auto kubernetes = [] { return term("Kubernetes", {25, 50}); };

TEST_F(CanaryBooster, NothingHeardLeavesTheTranscriptAsGiven) {
    // Insertion is on, so the silence alone keeps the term out. The odd spacing survives, whereas
    // the table below shows it collapsed once a term is heard.
    const auto result = booster(true).boost("  we  use cubernetes ", tones({}, threeSeconds), vocabulary({kubernetes()}));
    EXPECT_EQ(result.text, "  we  use cubernetes ");
    EXPECT_TRUE(result.detected.empty());
    EXPECT_TRUE(result.applied.empty());
}

TEST_F(CanaryBooster, ReplacesTheClosestWindowOrInsertsAtTheHeardTime) {
    struct Row {
        const char* what;
        std::string transcript;
        int heardAtFrame;
        bool insertOnMiss;
        std::string text;
        Strings applied;
    };
    // Ignoring case, cubernotas differs from Kubernetes in 3 of 10 letters, giving 1 - 3/10 = 0.7,
    // and cubarnotas in 4, giving 0.6. For insertion, frame 19 begins at 19 · 1280 / 16000 = 1.52
    // s. That is 0.507 of 3 s, and times five words 2.53, which rounds to 3: the term goes after
    // the third word. Frame 35 gives 4.67, so it goes after the fifth.
    const Row table[] = {
        // Similarity 0.7 and 0.6 (at least 0.5): replaced.
        {"close word", "we use cubernotas daily", 5, false, "we use Kubernetes daily", {"Kubernetes"}},
        {"fairly close word", "we use cubarnotas daily", 5, false, "we use Kubernetes daily", {"Kubernetes"}},
        // Already there, even inside a longer word: kept, re-joined with single spaces.
        {"present", " we  use kubernetes ", 5, true, "we use kubernetes", {}},
        {"inside a word", "superkubernetesy stuff", 5, true, "superkubernetesy stuff", {}},
        // A window at 0.97 or above holds the term already: neither replaced nor inserted.
        {"hyphenated", "we use kuber-netes daily", 5, true, "we use kuber-netes daily", {}},
        // Nothing close: inserted where the term was heard, or left alone.
        {"1.5 s of 3 s, five words", "one two three four five", 19, true, "one two three Kubernetes four five",
         {"Kubernetes"}},
        {"at the start", "one two three four five", 0, true, "Kubernetes one two three four five", {"Kubernetes"}},
        {"at the end", "one two three four five", 35, true, "one two three four five Kubernetes", {"Kubernetes"}},
        {"no insertion asked", "one two three four five", 19, false, "one two three four five", {}},
        {"empty transcript", "", 19, true, "", {}},
    };
    for (const Row& row : table) {
        // The buffer holds 37.5 frames, so 35 is the latest start that leaves room for both
        // one-frame tones.
        const auto audio = tones({{0, row.heardAtFrame}, {25, 1}, {50, 1}}, threeSeconds);
        const auto result = booster(row.insertOnMiss).boost(row.transcript, audio, vocabulary({kubernetes()}));
        EXPECT_EQ(result.text, row.text) << row.what;
        EXPECT_EQ(result.detected, Strings{"Kubernetes"}) << row.what;
        EXPECT_EQ(result.applied, row.applied) << row.what;
    }
}

TEST_F(CanaryBooster, AWeakDetectionIsNotInserted) {
    // Heard at 0.35 amplitude: above minScore (-8), below the insertion floor (-3).
    const auto audio = tones({{0, 19}, {25, 2, 0.35}, {50, 2, 0.35}}, threeSeconds);
    const auto result = booster(true).boost("one two three four five", audio, vocabulary({kubernetes()}));
    // Falling below the insertion floor does not take the term out of detected.
    EXPECT_EQ(result.detected, Strings{"Kubernetes"});
    EXPECT_EQ(result.text, "one two three four five");
    EXPECT_TRUE(result.applied.empty());
}

TEST_F(CanaryBooster, TheBestDetectionOfATermDecidesWhereItGoes) {
    // Weak at the start, strong at the end: inserted last.
    const auto audio = tones({{25, 2, 0.35}, {50, 2, 0.35}, {0, 31}, {25, 1}, {50, 1}}, threeSeconds);
    // The floor of -9 lies below minScore, so the weak hearing would pass it too. Choosing that
    // one would put the term before the first word.
    const auto result = booster(true, 0.5f, -9.0f).boost("one two three four five", audio, vocabulary({kubernetes()}));
    EXPECT_EQ(result.text, "one two three four five Kubernetes");
    EXPECT_EQ(result.applied, Strings{"Kubernetes"});
}

TEST_F(CanaryBooster, TermsOfMoreWordsGoFirstThenHigherScores) {
    // Heard in this order: Kubernetes (strong), Kube Con (weak), Podman (weak), Docker (a little
    // weaker than Kubernetes).
    const auto audio = tones({{25, 2}, {50, 2}, {0, 2}, {75, 2, 0.35}, {100, 2, 0.35}, {0, 2}, {175, 2, 0.35},
                              {200, 2, 0.35}, {0, 2}, {125, 2, 0.45}, {150, 2, 0.45}},
                             threeSeconds);
    const auto result = booster().boost("kubernetis at cube con with potman and doker", audio,
                                        vocabulary({kubernetes(), term("Kube Con", {75, 100}),
                                                    term("Podman", {175, 200}), term("Docker", {125, 150})}));
    EXPECT_EQ(result.text, "Kubernetes at Kube Con with Podman and Docker");
    // This list follows the order of work, while detected is sorted by text: the space in Kube Con
    // comes before the r in Kubernetes.
    EXPECT_EQ(result.applied, (Strings{"Kube Con", "Kubernetes", "Docker", "Podman"}));
    EXPECT_EQ(result.detected, (Strings{"Docker", "Kube Con", "Kubernetes", "Podman"}));
}

TEST_F(CanaryBooster, ATermLongerThanTheTextCanOnlyBeInserted) {
    const auto audio = tones({{0, 19}, {25, 2}, {50, 2}, {75, 2}}, threeSeconds);
    const auto three = term("Cloud Native Kubernetes", {25, 50, 75});
    // A two-word text has no window of three words. By edit distance the two words would reach 1 -
    // 11/23, about 0.52, which passes the 0.5 limit, so the unchanged text shows that shorter
    // windows are not tried.
    EXPECT_EQ(booster(false).boost("cloud native", audio, vocabulary({three})).text, "cloud native");
    // Frame 19 gives 0.507 · 2 = 1.01, hence the place between the two words.
    EXPECT_EQ(booster(true).boost("cloud native", audio, vocabulary({three})).text,
              "cloud Cloud Native Kubernetes native");
}

class CanaryBoosterLoading : public aurivox::testing::CtcHubTest {};

// The files have to be served before load asks for them.
TEST_F(CanaryBoosterLoading, FetchesTheCtcSetAndSpotsWithBlank1024) {
    serveCtc();
    const auto loaded = CanaryKeywordBooster::load(-6.0f, 0.6f, true, -2.0f);
    EXPECT_EQ(loaded.spotter.blankId, 1024);
    // At 16 kHz this is 15 s, and the overlap below is 2 s.
    EXPECT_EQ(loaded.spotter.maxModelSamples, 240000);
    EXPECT_EQ(loaded.spotter.chunkOverlapSamples, 32000);
    EXPECT_EQ(loaded.minScore, -6.0f);
    EXPECT_EQ(loaded.minSimilarity, 0.6f);
    // Not an argument of this load call, so the value comes from load itself.
    EXPECT_EQ(loaded.maxSimilarity, 0.97f);
    EXPECT_TRUE(loaded.insertOnMiss);
    EXPECT_EQ(loaded.insertScoreFloor, -2.0f);
    EXPECT_TRUE(std::filesystem::exists(defaultCtcFolder() / "AudioEncoder.mlmodelc"));
    EXPECT_FALSE(loaded.tokenizer.encode("the").empty());
}

}  // namespace
