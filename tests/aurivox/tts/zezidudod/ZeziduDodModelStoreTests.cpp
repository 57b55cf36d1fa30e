/*
 * Covers the stage names, the choice of compute units, and the model store that loads the stages,
 * vocabulary and voice packs. The store tests place a repository on disk and call loadIfNeeded(),
 * then read models and voices back until cleanup() empties the store. Failures are told apart by
 * when they happen: a stage that cannot load publishes nothing, while a bad default voice is
 * reported after the stages are already in place. The last test runs two syntheses on one loaded
 * store at the same time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "aurivox/tts/zezidudod/KokoroHubTest.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodComputeUnits.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodModelStore.h"
#include "aurivox/tts/zezidudod/pipeline/ZeziduDodSynthesizer.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::coreml::MLComputeUnits;
using platform::foundation::FileIO;
using platform::foundation::OperatingSystemVersion;

using testing::errorOf;

TEST(ZeziduDodStageTest, RawValuesAndBundlesInStageOrder) {
    const std::vector<std::pair<std::string, std::string>> expected{
        {"albert", "KokoroAlbert.mlmodelc"},     {"postAlbert", "KokoroPostAlbert.mlmodelc"},
        {"alignment", "KokoroAlignment.mlmodelc"}, {"prosody", "KokoroProsody.mlmodelc"},
        {"noise", "KokoroNoise_v2.mlmodelc"},     {"vocoder", "KokoroVocoder.mlmodelc"},
        {"tail", "KokoroTail_v2.mlmodelc"}};
    // The sizes must agree before the loop indexes both lists with the same counter.
    ASSERT_EQ(ZeziduDodStage::allCases().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ZeziduDodStage stage = ZeziduDodStage::allCases()[i];
        EXPECT_EQ(stage.rawValue(), expected[i].first);
        EXPECT_EQ(stage.bundleName(), expected[i].second);
        EXPECT_EQ(ZeziduDodStage::fromRawValue(expected[i].first), stage);
    }
    // Raw values are matched with regard to case, and an unknown one gives an empty optional
    // instead of an error.
    EXPECT_FALSE(ZeziduDodStage::fromRawValue("Albert").has_value());
}

TEST(ZeziduDodComputeUnitsTest, TheDefaultFollowsTheInjectedVersion) {
    // The version is injected, so the result does not depend on the machine running the test.
    // 26.4.0 puts the last stages on the GPU and 27.0.0 on the CPU; an unknown version is treated
    // like 27.
    const auto before = ZeziduDodComputeUnits::defaultUnits(OperatingSystemVersion::fixed({{26, 4, 0}}));
    const auto from27 = ZeziduDodComputeUnits::defaultUnits(OperatingSystemVersion::fixed({{27, 0, 0}}));
    const auto unknown = ZeziduDodComputeUnits::defaultUnits(OperatingSystemVersion::fixed(std::nullopt));
    EXPECT_EQ(before, ZeziduDodComputeUnits::aneTailGpu());
    EXPECT_EQ(from27, ZeziduDodComputeUnits::aneTailCpu());
    EXPECT_EQ(unknown, ZeziduDodComputeUnits::aneTailCpu());
    // Five stages stay on the Neural Engine under both defaults. Only noise and tail move between
    // GPU and CPU, as checked after the loop.
    for (const auto& units : {before, from27}) {
        for (auto stage : {ZeziduDodStage::albert, ZeziduDodStage::postAlbert, ZeziduDodStage::alignment,
                           ZeziduDodStage::prosody, ZeziduDodStage::vocoder}) {
            EXPECT_EQ(units.units(stage), MLComputeUnits::cpuAndNeuralEngine);
        }
    }
    EXPECT_EQ(before.noise, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(before.tail, MLComputeUnits::cpuAndGPU);
    EXPECT_EQ(from27.noise, MLComputeUnits::cpuOnly);
    EXPECT_EQ(from27.tail, MLComputeUnits::cpuOnly);
}

TEST(ZeziduDodComputeUnitsTest, PresetsMapToTheNamedSets) {
    const auto v26 = OperatingSystemVersion::fixed({{26, 0, 0}});
    EXPECT_EQ(ZeziduDodComputeUnits::fromPreset(TtsComputeUnitPreset::cpuOnly), ZeziduDodComputeUnits::cpuOnly());
    EXPECT_EQ(ZeziduDodComputeUnits::cpuOnly().vocoder, MLComputeUnits::cpuOnly);
    EXPECT_EQ(ZeziduDodComputeUnits::fromPreset(TtsComputeUnitPreset::allAne), ZeziduDodComputeUnits::allAne());
    EXPECT_EQ(ZeziduDodComputeUnits::fromPreset(TtsComputeUnitPreset::cpuAndGpu), ZeziduDodComputeUnits::cpuAndGpu());
    EXPECT_EQ(ZeziduDodComputeUnits::fromPreset(TtsComputeUnitPreset::aneTailGpu),
              ZeziduDodComputeUnits::aneTailGpu());
    // The default preset depends on the system version, so it is given a fixed one here; 26.0.0
    // falls on the GPU side.
    EXPECT_EQ(ZeziduDodComputeUnits::fromPreset(TtsComputeUnitPreset::defaultPreset, v26),
              ZeziduDodComputeUnits::aneTailGpu());
}

class ZeziduDodModelStoreTest : public testing::KokoroHubTest {
protected:
    // The test framework constructs a new fixture for each test, so every test starts with an
    // unloaded store. No file is read at this point, which leaves the tests free to fill the
    // repository first.
    ZeziduDodModelStore store{models, ZeziduDodComputeUnits::aneTailCpu(), ZeziduDodVariant::english};
};

TEST_F(ZeziduDodModelStoreTest, AnEmptyStoreHasNothingToGive) {
    EXPECT_FALSE(store.isLoaded());
    // For a missing stage or vocabulary the error text is just the file name, whereas a voice pack
    // fails earlier, because the store does not yet know its repository folder.
    EXPECT_EQ(errorOf([&] { store.model(ZeziduDodStage::tail); }).text(), "KokoroTail_v2.mlmodelc");
    EXPECT_EQ(errorOf([&] { store.vocabulary(); }).text(), "vocab.json");
    const auto error = errorOf([&] { store.voicePack("af_heart"); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::modelNotLoaded);
    EXPECT_EQ(error.text(), "voice pack (repo not initialized)");
}

TEST_F(ZeziduDodModelStoreTest, LoadsEveryStageWithItsUnitsAndKeepsThemUntilCleanup) {
    testing::placeRepository(repo);
    testing::LogCapture log;
    store.loadIfNeeded();
    // Capture ends before any voice is asked for, so the voice pack line checked below comes from
    // loadIfNeeded() itself.
    const std::string logged = log.release();
    ASSERT_TRUE(store.isLoaded());
    for (ZeziduDodStage stage : ZeziduDodStage::allCases()) {
        const auto& configuration = store.model(stage)->configuration();
        // The units are read back from each loaded model's configuration, which shows that the
        // per-stage choice reached the model and not just the store.
        EXPECT_EQ(configuration.computeUnits, ZeziduDodComputeUnits::aneTailCpu().units(stage));
        EXPECT_TRUE(configuration.allowLowPrecisionAccumulationOnGPU);
    }
    EXPECT_EQ(store.vocabulary().map().size(), 3u);
    EXPECT_EQ(store.voicePack("af_heart").storage().front(), 0.5f);
    EXPECT_EQ(files.requests(), 0);
    EXPECT_NE(logged.find("] Loading 7 ZeziduDod CoreML models from " + repo.string() + "..."), std::string::npos);
    // The spaces after the bracket and the lower-case word keep this pattern from matching the
    // vocabulary and voice lines, so it counts stages alone.
    EXPECT_EQ(testing::occurrences(logged, "]   loaded Kokoro"), 7) << logged;
    EXPECT_NE(logged.find("] All 7 ZeziduDod models loaded in "), std::string::npos);
    EXPECT_NE(logged.find("] Loaded vocab (3 entries)"), std::string::npos);
    EXPECT_NE(logged.find("] Loaded voice pack 'af_heart'"), std::string::npos);
    store.cleanup();
    EXPECT_FALSE(store.isLoaded());
    EXPECT_THROW(store.model(ZeziduDodStage::albert), ZeziduDodError);
    // After cleanup() even a voice that was cached before is refused.
    EXPECT_THROW(store.voicePack("af_heart"), ZeziduDodError);
}

// The noise bundle is there for the downloader's existence test but cannot load: the first four
// stages load, then the failure passes through unchanged and nothing is published.
TEST_F(ZeziduDodModelStoreTest, AStageThatFailsToLoadLeavesTheStoreEmpty) {
    testing::placeRepository(repo);
    fs::remove_all(repo / "KokoroNoise_v2.mlmodelc");
    fs::copy(testing::kokoroModels() / "broken.mlmodelc", repo / "KokoroNoise_v2.mlmodelc");
    testing::LogCapture log;
    EXPECT_THROW(store.loadIfNeeded(), platform::coreml::MLModelError);
    const std::string logged = log.release();
    // Noise is fifth in stage order, so albert, postAlbert, alignment and prosody are logged as
    // loaded before the failure. They are still not handed out below: the store publishes all the
    // stages or none.
    EXPECT_EQ(testing::occurrences(logged, "]   loaded Kokoro"), 4) << logged;
    EXPECT_FALSE(store.isLoaded());
    EXPECT_THROW(store.model(ZeziduDodStage::albert), ZeziduDodError);
    EXPECT_THROW(store.vocabulary(), ZeziduDodError);
}

TEST_F(ZeziduDodModelStoreTest, AFailedDefaultVoiceLeavesTheStagesLoaded) {
    testing::placeRepository(repo);
    // The English voice lies directly in the repository folder. The file exists, so it is not
    // downloaded again and the bad content reaches the voice pack parser.
    FileIO::write(repo / "af_heart.bin", "too short");
    const auto error = errorOf([&] { store.loadIfNeeded(); });
    EXPECT_EQ(error.errorCase(), ZeziduDodError::Case::invalidVoicePack);
    // The stages were published before the voice was read, so the exception does not undo them.
    EXPECT_TRUE(store.isLoaded());
    // The repository folder is gone now: a second load must not look at it again.
    fs::remove_all(repo);
    // With the folder gone, any new look at the disk would find the bundles missing and turn to
    // the hub. The request count of zero shows that the call returned early on the loaded state.
    store.loadIfNeeded();
    EXPECT_TRUE(store.isLoaded());
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(ZeziduDodModelStoreTest, TwoSynthesesAtOnceOnOneStore) {
    testing::placeRepository(repo);
    store.loadIfNeeded();
    const std::vector<std::int32_t> ids{0, 12, 31, 7, 0};
    // The pack is fetched once before the threads start, so both runs share the same read-only
    // style data and their results can be compared exactly.
    const auto pack = store.voicePack("af_heart").slice(3);
    ZeziduDodSynthesisResult results[2];
    std::thread other([&] {
        // Each thread writes an array element of its own, so the results need no lock; what the
        // two runs share is the store.
        results[1] = ZeziduDodSynthesizer::synthesize(ids, pack.styleS, pack.styleTimbre, 1.0f, store);
    });
    results[0] = ZeziduDodSynthesizer::synthesize(ids, pack.styleS, pack.styleTimbre, 1.0f, store);
    // The join must come before the comparison, since it is what makes the other thread's result
    // complete and visible here.
    other.join();
    EXPECT_EQ(results[0].samples, results[1].samples);
    EXPECT_EQ(results[0].predictedDurations, (std::vector<std::int32_t>{1, 1, 3, 1, 1}));
    // The length is reckoned from the five input ids and two fixed factors. The predicted
    // durations, which add up to 7, do not enter into it.
    EXPECT_EQ(results[0].samples.size(), 5u * testing::framesPerToken * testing::samplesPerFrame);
}

}  // namespace
}  // namespace aurivox
