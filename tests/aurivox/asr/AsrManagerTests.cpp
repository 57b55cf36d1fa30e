/*
 * Checks the parts of AsrManager around inference: turning tokens into text, model loading and
 * cleanup, worker clones, cache use, and the handling of tokens after decoding. Managers are built
 * from generated model sets, often with a tiny vocabulary put in so that the expected text and
 * punctuation ids are plain. The TokenPostProcessing fixture also passes a fixed environment,
 * which keeps variables of the host out of the timings. Its tests follow the token lists through
 * confidence, timings and the removal of repeats between two windows. The array cache is shared by
 * the whole process, so tests that look into it first put it in a known condition.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/shared/MLArrayCache.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/foundation/FixedEnvironment.h"

using namespace aurivox;
using aurivox::testing::generatedSet;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::synchronousTasks;
using platform::foundation::FixedEnvironment;

namespace {

// The models stay those of the version; just the map from id to piece changes. The manager derives
// its punctuation ids from this map too, so a test that swaps it also changes what counts as
// punctuation.
AsrModels withVocabulary(AsrModelVersion version, AsrModels::Vocabulary vocabulary) {
    AsrModels models = generatedSet(version);
    models.vocabulary = std::move(vocabulary);
    return models;
}

// The character U+2581 marks the start of a word and becomes a space, and the finished text is
// trimmed, so a piece made of two marks yields nothing. Ids 99 and 77 are not in the map and
// vanish without leaving a gap. normalizedTimingToken does not trim, so its leading space stays.
TEST(AsrManagerText, TokensBecomeTextWithWordSpacesAndUnknownIdsDropped) {
    const AsrManager manager(ASRConfig(), withVocabulary(AsrModelVersion::v3, {{1, "\u2581Hello"}, {2, "\u2581wor"},
                                                                              {3, "ld"}, {4, "."}, {5, ""},
                                                                              {6, "\u2581\u2581"}}),
                             synchronousTasks());
    EXPECT_EQ(manager.convertTokensToText({}), "");
    EXPECT_EQ(manager.convertTokensToText({1, 2, 3, 4}), "Hello world.");
    EXPECT_EQ(manager.convertTokensToText({99, 1, 5, 77, 2, 3, 4, 99}), "Hello world.");
    EXPECT_EQ(manager.convertTokensToText({6}), "");
    EXPECT_EQ(AsrManager::normalizedTimingToken("\u2581wor\u2581ld"), " wor ld");
}

// A manager without models still answers these questions from defaults: two decoder layers, mel
// context on, and three fixed punctuation ids. Code that sizes a decoder state can thus ask before
// anything is loaded.
TEST(AsrManagerState, WithoutModelsNothingIsAvailableAndNoCloneIsMade) {
    const AsrManager manager(ASRConfig(), std::nullopt, synchronousTasks());
    EXPECT_FALSE(manager.isAvailable());
    EXPECT_FALSE(manager.makeWorkerClone());
    EXPECT_FALSE(manager.modelVersion());
    EXPECT_EQ(manager.decoderLayerCount(), 2);
    EXPECT_TRUE(manager.melChunkContext());
    EXPECT_EQ(manager.punctuationTokenIds(), (std::unordered_set<int>{7883, 7956, 8020}));
}

// The withEncoder field says whether the encoder handle is kept in the set before the manager is
// built from it.
struct AvailabilityCase {
    AsrModelVersion version;
    bool withEncoder;
    bool available;
};

// tdtCtc110m counts as available without an encoder, while v3 and v2 do not. Cleanup drops the
// models but leaves the vocabulary, so tokens already decoded can still be turned into text.
TEST(AsrManagerState, AvailabilityFollowsTheHandlesTheVersionNeeds) {
    const AvailabilityCase cases[] = {
        {AsrModelVersion::v3, true, true},         {AsrModelVersion::v3, false, false},
        {AsrModelVersion::tdtCtc110m, false, true}, {AsrModelVersion::v2, false, false},
        {AsrModelVersion::tdtJa, true, true},
    };
    for (const auto& c : cases) {
        AsrModels models = generatedSet(c.version);
        if (!c.withEncoder) models.encoder = nullptr;
        AsrManager manager(ASRConfig(), models, synchronousTasks());
        EXPECT_EQ(manager.isAvailable(), c.available) << folderName(c.version) << " encoder " << c.withEncoder;
        manager.cleanup();
        EXPECT_FALSE(manager.isAvailable());
        EXPECT_FALSE(manager.asrModels());
        EXPECT_EQ(manager.vocabulary().size(), generatedSet(c.version).vocabulary.size());  // kept
    }
    // The encoder is not the only handle that matters: a v3 set that lacks its joint is
    // unavailable as well.
    AsrModels jointless = generatedSet(AsrModelVersion::v3);
    jointless.joint = nullptr;
    EXPECT_FALSE(AsrManager(ASRConfig(), jointless, synchronousTasks()).isAvailable());
}

// The default depends on the loaded version: off for v3, brisle and vantor, on for v2, tdtCtc110m
// and tdtJa.
TEST(AsrManagerState, MelChunkContextIsOffForTheV3FamilyUnlessOverridden) {
    const std::pair<AsrModelVersion, bool> cases[] = {
        {AsrModelVersion::v3, false},        {AsrModelVersion::brisle, false}, {AsrModelVersion::vantor, false},
        {AsrModelVersion::v2, true},         {AsrModelVersion::tdtCtc110m, true}, {AsrModelVersion::tdtJa, true},
    };
    for (const auto& [version, expected] : cases) {
        EXPECT_EQ(AsrManager(ASRConfig(), generatedSet(version), synchronousTasks()).melChunkContext(), expected)
            << folderName(version);
    }
    // An explicit setting in the configuration wins over the version's default, so v3 gets the
    // context here although it is off in the table above.
    const ASRConfig forced(16000, TdtConfig::defaultConfig(), 1024, 4, true, 480000, true);
    EXPECT_TRUE(AsrManager(forced, generatedSet(AsrModelVersion::v3), synchronousTasks()).melChunkContext());
    EXPECT_EQ(AsrManager(ASRConfig(), generatedSet(AsrModelVersion::tdtCtc110m), synchronousTasks()).decoderLayerCount(), 1);
}

// The model checks compare pointers, so a clone must hold the same loaded objects instead of
// loading them again. Vocabulary and configuration are compared by value. The punctuation set {2}
// comes from the \".\" piece, not from the default ids.
TEST(AsrManagerState, AWorkerCloneSharesTheLoadedModelObjects) {
    AsrModels models = withVocabulary(AsrModelVersion::v3, {{1, "\u2581a"}, {2, "."}});
    const AsrManager manager(ASRConfig(), models, synchronousTasks());
    const auto clone = manager.makeWorkerClone();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->preprocessorModel(), manager.preprocessorModel());
    EXPECT_EQ(clone->encoderModel(), manager.encoderModel());
    EXPECT_EQ(clone->decoderModel(), manager.decoderModel());
    EXPECT_EQ(clone->jointModel(), manager.jointModel());
    EXPECT_EQ(clone->vocabulary(), manager.vocabulary());
    EXPECT_EQ(clone->punctuationTokenIds(), (std::unordered_set<int>{2}));
    EXPECT_EQ(clone->config(), manager.config());
    EXPECT_EQ(clone->modelVersion(), AsrModelVersion::v3);
}

TEST(AsrManagerState, LoadingReplacesTheSetAndLogsIt) {
    AsrManager manager(ASRConfig(), std::nullopt, synchronousTasks());
    // Capture starts after the constructor has run, so the counted lines belong to loadModels.
    LogCapture log;
    manager.loadModels(generatedSet(AsrModelVersion::v2));
    const std::string logged = log.release();
    EXPECT_TRUE(manager.isAvailable());
    EXPECT_EQ(manager.modelVersion(), AsrModelVersion::v2);
    // A loaded vocabulary replaces the default ids even when it holds no punctuation: the set
    // becomes empty and does not fall back to the three defaults.
    EXPECT_EQ(manager.punctuationTokenIds(), std::unordered_set<int>{});  // none of its pieces is punctuation
    EXPECT_EQ(occurrences(logged, "Loading AsrManager with provided models"), 1) << logged;
    EXPECT_EQ(occurrences(logged, "AsrManager loaded successfully with provided models"), 1);
}

TEST(AsrManagerState, TheConstructorPrewarmsTheCacheAndOpensAProgressSession) {
    // Arrays left by earlier tests in the same process would satisfy the checks below, so the pool
    // is emptied before the constructor gets to fill it.
    sharedMLArrayCache().clear();
    AsrManager manager(ASRConfig(), std::nullopt, synchronousTasks());
    using Key = MLArrayCache::CacheKey;
    using platform::coreml::MLMultiArrayDataType;
    EXPECT_GT(sharedMLArrayCache().pooledCount(Key{{1, 240000}, MLMultiArrayDataType::float32}), 0u);
    EXPECT_GT(sharedMLArrayCache().pooledCount(Key{{1}, MLMultiArrayDataType::int32}), 0u);
    EXPECT_GT(sharedMLArrayCache().pooledCount(Key{{2, 1, 640}, MLMultiArrayDataType::float32}), 0u);
    // Asking twice must give the same stream, so a second listener joins the running session and
    // does not open another.
    EXPECT_EQ(manager.transcriptionProgressStream(), manager.transcriptionProgressStream());
    // Comes last because it empties the shared cache, after which the counts above could no longer
    // be checked.
    manager.reset();
    EXPECT_EQ(sharedMLArrayCache().pooledCount(Key{{1, 240000}, MLMultiArrayDataType::float32}), 0u);
}

TEST(AsrManagerState, PreprocessorInputOverwritesAReusedArray) {
    AsrManager manager(ASRConfig(), std::nullopt, synchronousTasks());
    // Puts an array full of nines into the pool under the shape that three samples will ask for.
    // If preparing the input relied on fresh zeroed memory, the old values would show through.
    auto dirty = sharedMLArrayCache().getArray({1, 3}, platform::coreml::MLMultiArrayDataType::float32);
    for (int i = 0; i < 3; ++i) dirty->setValue(i, 9);
    sharedMLArrayCache().returnArray(dirty);
    const auto input = manager.preparePreprocessorInput({0.25f, -0.5f, 1.0f}, std::nullopt);
    const auto audio = input->featureValue("audio_signal")->multiArrayValue();
    // Confirms that the pooled array really was reused; without this the value checks would prove
    // nothing about old contents.
    EXPECT_EQ(audio, dirty);
    EXPECT_EQ(audio->value(0), 0.25);
    EXPECT_EQ(audio->value(2), 1.0);
    EXPECT_EQ(input->featureValue("audio_length")->multiArrayValue()->value(0), 3);
    // An explicit length wins over the number of samples: two are passed and 1 is declared. With
    // no length, as above, the sample count of 3 is used.
    EXPECT_EQ(manager.preparePreprocessorInput({0, 0}, 1)->featureValue("audio_length")->multiArrayValue()->value(0), 1);
}

// --- Token post-processing ---

class TokenPostProcessing : public ::testing::Test {
protected:
    // Id 7883 is the one punctuation piece in this vocabulary, and the duplicate tests depend on
    // that. Id 2 has no word mark, so its timing text has no leading space.
    AsrManager manager(const FixedEnvironment& env) {
        return AsrManager(ASRConfig(), withVocabulary(AsrModelVersion::v3, {{1, "\u2581the"}, {2, "cat"}, {7883, "."}}),
                          synchronousTasks(), env);
    }
    // Holds no variables, so the emission delay takes its default in tests that do not set one.
    FixedEnvironment none;
};

// With the flag set the result is 0.1 whatever the confidences are. Otherwise the mean is kept
// between 0.1 and 1.0: 0.03 rises to 0.1 and 1.25 drops to 1.0. If the count does not match the
// list, the result is 0.5 with a warning, even when the list is too long, not empty.
TEST_F(TokenPostProcessing, ConfidenceIsTheClampedMean) {
    const AsrManager m = manager(none);
    EXPECT_FLOAT_EQ(m.calculateConfidence(3, true, {0.9f, 0.9f, 0.9f}), 0.1f);
    EXPECT_FLOAT_EQ(m.calculateConfidence(2, false, {0.02f, 0.04f}), 0.1f);
    EXPECT_FLOAT_EQ(m.calculateConfidence(2, false, {0.9f, 0.7f}), 0.8f);
    EXPECT_FLOAT_EQ(m.calculateConfidence(2, false, {1.5f, 1.0f}), 1.0f);
    LogCapture log;
    EXPECT_FLOAT_EQ(m.calculateConfidence(2, false, {0.9f, 0.9f, 0.9f}), 0.5f);
    EXPECT_FLOAT_EQ(m.calculateConfidence(4, false, {}), 0.5f);
    EXPECT_EQ(occurrences(log.release(), "[WARN] [Aurivox.ASR] Expected token confidences but got none - this should not happen"),
              2);
}

// A token starts at (frame - delay) * 0.08 s and never before 0. The default delay is 1, so frame
// 10 gives 0.72; \"2\" gives 8 * 0.08 = 0.64 and \"-1\" gives 11 * 0.08 = 0.88. The whole text
// must be a signed number that fits, so a trailing space, a double sign or too many digits bring
// back the default.
TEST_F(TokenPostProcessing, TheEmissionDelayIsReadOnEveryCall) {
    // (variable, start of the token at frame 0, start of the token at frame 10)
    const std::tuple<const char*, double, double> cases[] = {
        {nullptr, 0.0, 0.72}, {"2", 0.0, 0.64},  {"-1", 0.08, 0.88}, {"+3", 0.0, 0.56},
        {"x", 0.0, 0.72},     {"", 0.0, 0.72},   {"3 ", 0.0, 0.72},  {"+-2", 0.0, 0.72},
        {"0", 0.0, 0.80},     {"99999999999999999999", 0.0, 0.72},
    };
    for (const auto& [value, first, start] : cases) {
        // A null value stands for a variable that is not set at all.
        const FixedEnvironment env = value ? FixedEnvironment{{"TDT_EMISSION_DELAY_FRAMES", value}} : FixedEnvironment{};
        const AsrManager m = manager(env);
        const auto timings = m.createTokenTimings({1, 2}, {0, 10}, {0.9f, 0.8f}, {});
        ASSERT_EQ(timings.size(), 2u);
        EXPECT_NEAR(timings[0].startTime, first, 1e-9) << (value ? value : "unset");
        EXPECT_NEAR(timings[1].startTime, start, 1e-9) << (value ? value : "unset");
    }
    // A delay whose subtraction leaves the 64-bit range saturates instead of wrapping.
    const FixedEnvironment extreme{{"TDT_EMISSION_DELAY_FRAMES", "-9223372036854775808"}};
    // 10 minus the smallest 64-bit number is too large for the type. Held at the maximum, about
    // 9.2e18 frames, it gives a start near 7.4e17 s; a wrapped value would be negative and could
    // not pass the check.
    const auto far = manager(extreme).createTokenTimings({1}, {10}, {0.9f}, {});
    ASSERT_EQ(far.size(), 1u);
    EXPECT_GT(far[0].startTime, 1e17);
}

// Without durations a token ends where the next one starts: frames 5 and 6 with a delay of 1 give
// 0.32 to 0.40. The last token has no successor and gets one frame of 0.08 s.
TEST_F(TokenPostProcessing, TimingsEndAtTheDurationTheNextTokenOrOneFrame) {
    const AsrManager m = manager(none);
    auto t = m.createTokenTimings({1, 2}, {5, 6}, {0.9f, 0.8f}, {});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[0].startTime, 0.32, 1e-9);
    EXPECT_NEAR(t[0].endTime, 0.40, 1e-9);
    EXPECT_NEAR(t[1].endTime - t[1].startTime, 0.08, 1e-9);
    EXPECT_EQ(t[0].token, " the");
    EXPECT_EQ(t[1].token, "cat");
    EXPECT_EQ(t[0].tokenId, 1);
    EXPECT_FLOAT_EQ(t[1].confidence, 0.8f);

    // Two tokens on the same frame would end where they start, and so would a duration of 0. In
    // both cases one frame is the minimum.
    for (const std::vector<int>& durations : {std::vector<int>{}, std::vector<int>{0, 0}}) {
        t = m.createTokenTimings({1, 2}, {8, 8}, {0.9f, 0.8f}, durations);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_NEAR(t[0].endTime - t[0].startTime, 0.08, 1e-9);
    }
    // A given duration wins over the next token: 3 frames make 0.24 s, although token 2 starts
    // just one frame later.
    t = m.createTokenTimings({1, 2}, {4, 5}, {0.9f, 0.8f}, {3, 1});
    EXPECT_NEAR(t[0].endTime - t[0].startTime, 0.24, 1e-9);
    // Fewer durations than tokens cut the result short.
    EXPECT_EQ(m.createTokenTimings({1, 2}, {4, 5}, {0.9f, 0.8f}, {3}).size(), 1u);
}

// Sorting by frame must be stable, because tokens on one frame are told apart by their decode
// order alone: 2 stays before 1. An id missing from the vocabulary still gets an entry, named
// after its number. Times or confidences of a different length than the tokens give an empty
// result, unlike too few durations.
TEST_F(TokenPostProcessing, TimingsAreOrderedByFrameStablyAndNeedMatchingLists) {
    const AsrManager m = manager(none);
    auto t = m.createTokenTimings({1, 2}, {7, 3}, {0.9f, 0.8f}, {});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].tokenId, 2);
    EXPECT_EQ(t[1].tokenId, 1);
    t = m.createTokenTimings({2, 1, 555}, {4, 4, 4}, {0.9f, 0.8f, 0.7f}, {});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].tokenId, 2);
    EXPECT_EQ(t[1].tokenId, 1);
    EXPECT_EQ(t[2].token, "token_555");
    EXPECT_TRUE(m.createTokenTimings({1, 2}, {1}, {0.9f, 0.8f}, {}).empty());
    EXPECT_TRUE(m.createTokenTimings({1, 2}, {1, 2}, {0.9f}, {}).empty());
    EXPECT_TRUE(m.createTokenTimings({}, {}, {}, {}).empty());
}

// The removed field counts tokens taken off the front of current, and deduped is what remains, so
// the two always add up to the length of current.
struct DuplicateCase {
    const char* name;
    std::vector<int> previous;
    std::vector<int> current;
    std::optional<std::vector<int>> previousTimes;
    std::optional<std::vector<int>> currentTimes;
    std::vector<int> deduped;
    int removed;
};

// A repeated punctuation id is dropped on its own, but another token needs a run of two, so a lone
// 7 stays. In the bounded case 3, 4 matches from index 1, and since cutting starts at the front, 9
// goes too: 1 + 2 = 3. Token 6 at frame 11 matches frame 20 but not frame 40. In the last case
// 7883 goes first, then 6, 7883 matches the end of previous.
TEST_F(TokenPostProcessing, DuplicateRunsAreCutFromTheStartOfTheNextWindow) {
    const DuplicateCase cases[] = {
        {"leading punctuation", {5, 6, 7883}, {7883, 9}, std::nullopt, std::nullopt, {9}, 1},
        {"exact overlap", {5, 6, 7}, {6, 7, 8}, std::nullopt, std::nullopt, {8}, 2},
        {"a single repeat stays", {5, 6, 7}, {7, 8}, std::nullopt, std::nullopt, {7, 8}, 0},
        {"single previous id", {7}, {7, 8}, std::nullopt, std::nullopt, {7, 8}, 0},
        {"bounded", {1, 2, 3, 4}, {9, 3, 4, 8}, std::nullopt, std::nullopt, {8}, 3},
        {"times too far apart", {5, 6, 7}, {6, 7, 8}, std::vector<int>{10, 11, 12}, std::vector<int>{40, 41, 42},
         {6, 7, 8}, 0},
        {"times near", {5, 6, 7}, {6, 7, 8}, std::vector<int>{10, 11, 12}, std::vector<int>{20, 21, 22}, {8}, 2},
        {"times of the wrong length are ignored", {5, 6, 7}, {6, 7, 8}, std::vector<int>{10}, std::vector<int>{99},
         {8}, 2},
        {"punctuation then overlap", {5, 6, 7883}, {7883, 6, 7883}, std::nullopt, std::nullopt, {}, 3},
    };
    const AsrManager m = manager(none);
    for (const auto& c : cases) {
        const auto [deduped, removed] = m.removeDuplicateTokenSequence(c.previous, c.current, 12, c.previousTimes,
                                                                       c.currentTimes, 10);
        EXPECT_EQ(deduped, c.deduped) << c.name;
        EXPECT_EQ(removed, c.removed) << c.name;
    }
    // Only the given punctuation set counts.
    EXPECT_EQ(m.removeDuplicateTokenSequence({5, 4}, {4, 9}, 12, std::nullopt, std::nullopt, 10,
                                             std::unordered_set<int>{4})
                  .second,
              1);
}

// The two kinds of match log different lines. The second reports a start at 1 and a length of 2,
// and their sum is the 3 tokens removed in the bounded case above.
TEST_F(TokenPostProcessing, DuplicateRemovalLogsWhatItFound) {
    const AsrManager m = manager(none);
    LogCapture log;
    m.removeDuplicateTokenSequence({5, 6, 7}, {6, 7, 8}, 12, std::nullopt, std::nullopt, 10);
    m.removeDuplicateTokenSequence({1, 2, 3, 4}, {9, 3, 4, 8}, 12, std::nullopt, std::nullopt, 10);
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Found exact suffix-prefix overlap of length 2"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Found duplicate sequence length=2 at currStart=1 (boundarySearch=20)"),
              std::string::npos);
}

}  // namespace
