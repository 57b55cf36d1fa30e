#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "SortformerTestData.h"
#include "aurivox/diarizer/sortformer/OfflineSortformerDiarizer.h"
#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/diarizer/sortformer/SortformerSpeakerStitcher.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::SortformerTestAudio;
using platform::coreml::MLComputeUnits;

namespace {

namespace fs = std::filesystem;

// Takes the model's name without its extension and returns a diarizer that is already initialized,
// so tests of the uninitialized state have to construct their own.
std::unique_ptr<OfflineSortformerDiarizer> ready(const std::string& model = "SortformerOffline") {
    auto diarizer = std::make_unique<OfflineSortformerDiarizer>();
    diarizer->initialize(SortformerTestAudio::model(model + ".mlmodelc"));
    return diarizer;
}

// Samples whose centred analysis has exactly `frames` mel frames.
std::vector<float> silenceForFrames(std::int64_t frames) {
    // For 3072 frames this gives 3071 * 160 - 112 = 491248 samples. The frame count must be at
    // least 2, as 1 would give a negative size that wraps around in the cast.
    return std::vector<float>(static_cast<std::size_t>((frames - 1) * 160 - 112), 0.0f);
}

TEST(SortformerSpeakerStitcherTest, AlignmentTable) {
    using Map = std::vector<std::int64_t>;
    // Two frames of four slots.
    const std::vector<float> global = {0.9f, 0, 0.1f, 0, 0.8f, 0, 0.2f, 0};
    // The values are stored frame by frame, four slots each, so here slots 0 and 2 trade places in
    // both frames.
    const std::vector<float> swapped = {0.1f, 0, 0.9f, 0, 0.2f, 0, 0.8f, 0};
    const std::vector<float> silent(8, 0.0f);
    struct Case {
        const char* name;
        std::vector<float> global, window;
        std::int64_t frames, slots;
        Map want;
    };
    const Case cases[] = {
        {"same slots", global, global, 2, 4, {0, 1, 2, 3}},
        {"slots 0 and 2 swapped", global, swapped, 2, 4, {2, 1, 0, 3}},
        {"nobody spoke in the overlap", silent, swapped, 2, 4, {0, 1, 2, 3}},
        {"no frames", global, swapped, 0, 4, {0, 1, 2, 3}},
        {"too few values", global, swapped, 3, 4, {0, 1, 2, 3}},
        {"no slots", global, swapped, 2, 0, {}},
    };
    // Where there is nothing to match on, the slots keep their own numbers. That includes the case
    // of three frames, which would need 12 values when only 8 are given. With no slots the map is
    // empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortformerSpeakerStitcher::alignment(c.global, c.window, c.frames, c.slots), c.want);
    }
    // A three-way rotation: window slot k plays global slot (k + 1) mod 3.
    const std::vector<float> g3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Window slot 0 is active in frame 1, where global slot 1 speaks, so the map begins with 1. A
    // rotation is needed to test the direction of the map, because a swap is its own inverse and
    // reads the same both ways.
    const std::vector<float> w3 = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(SortformerSpeakerStitcher::alignment(g3, w3, 3, 3), (Map{1, 2, 0}));
}

TEST(OfflineSortformerTest, ConfigurationAndItsPreset) {
    const auto config = OfflineSortformerConfig::offlineV2_1();
    EXPECT_EQ(config.precision, ModelNames::Sortformer::ModelPrecision::fp16);
    EXPECT_EQ(config.overlapOutputFrames, 100);
    EXPECT_EQ(OfflineSortformerConfig::windowMelFrames(), 3072);
    EXPECT_FLOAT_EQ(OfflineSortformerConfig::frameDurationSeconds(), 0.08f);
    const OfflineSortformerDiarizer diarizer;
    // The four speaker slots and 0.08 s per output frame are available before any model is loaded.
    EXPECT_EQ(diarizer.timelineConfig(), DiarizerTimelineConfig::makeDefault(4, 0.08f));
    EXPECT_FALSE(diarizer.isAvailable());
}

TEST(OfflineSortformerTest, ExactlyOneWindowOfFramesTakesTwoWindowsAveragedOverTheOverlap) {
    aurivox::testing::LogCapture log;
    const auto timeline = ready("SortformerOfflineProbe")->processComplete(silenceForFrames(3072));
    // Slot 3 of the probe carries each window's valid frame count / 3072.
    const auto preds = timeline->finalizedPredictions();
    ASSERT_EQ(preds.size(), 384u * 4);
    const auto slot3 = [&](std::size_t frame) { return preds[frame * 4 + 3]; };
    EXPECT_NEAR(slot3(0), 1.0f, 1e-3);
    EXPECT_NEAR(slot3(283), 1.0f, 1e-3);
    // A window gives 3072 / 8 = 384 output frames, and an overlap of 100 puts the next start at
    // 284, which is mel frame 2272. Only 3072 - 2272 = 800 mel frames are left there, so the
    // average is (1 + 0.26) / 2, about 0.63.
    EXPECT_NEAR(slot3(284), (1.0f + 800.0f / 3072) / 2, 1e-3) << "the second window starts at output frame 284";
    EXPECT_NEAR(slot3(383), (1.0f + 800.0f / 3072) / 2, 1e-3);
    EXPECT_NE(log.release().find("Offline diarization: 2 windows, 384 frames"), std::string::npos);

    // One mel frame less no longer fills the window, and the second window disappears although the
    // output length stays the same.
    const auto shorter = ready("SortformerOfflineProbe")->processComplete(silenceForFrames(3071))->finalizedPredictions();
    ASSERT_EQ(shorter.size(), 384u * 4) << "ceil(3071 / 8) frames";
    EXPECT_NEAR(shorter[383 * 4 + 3], 3071.0f / 3072, 1e-3) << "one window, no averaging";
}

TEST(OfflineSortformerTest, TonesBecomeSegmentsAcrossWindows) {
    mirelo::testing::TempDir temp;
    // The low tone spans the first window's end (about 30.7 s) and the overlap.
    const auto file = SortformerTestAudio::write(temp.path(), "long", {"2 sine 300 vol 0", "3 sine 3000 vol 0.3",
                                                                        "22 sine 300 vol 0", "8 sine 300 vol 0.3",
                                                                        "2 sine 300 vol 0"});
    auto diarizer = ready();
    const auto timeline = diarizer->processComplete(file);
    // The pieces last 2, 3, 22, 8 and 2 seconds, so the high tone runs from 2 to 5 and the low
    // tone from 27 to 35. The second window starts at output frame 284, or 22.72 s; a slot
    // mismatch or a gap at the seam would break the low tone's single span.
    SortformerTestAudio::expectOneSpan(*timeline, 0, 27.0f, 35.0f);
    SortformerTestAudio::expectOneSpan(*timeline, 1, 2.0f, 5.0f);

    // The same samples at 48 kHz are brought to 16 kHz first.
    const auto at48 = mirelo::testing::AudioTools::decodeFirstChannel(file, 48000);
    // The same diarizer is used again, so this also requires that the first recording leaves
    // nothing behind in the new timeline.
    const auto resampled = diarizer->processComplete(at48, 48000.0);
    SortformerTestAudio::expectOneSpan(*resampled, 0, 27.0f, 35.0f);
}

TEST(OfflineSortformerTest, EmptyInputStillNeedsModels) {
    OfflineSortformerDiarizer diarizer;
    EXPECT_EQ(mirelo::testing::thrownBy<SortformerError>([&] { diarizer.processComplete(std::vector<float>{}); })
                  .errorDescription(),
              "Sortformer diarizer not initialized. Call initialize() first.");
    const auto timeline = ready()->processComplete(std::vector<float>{});
    EXPECT_EQ(timeline->numFrames(), 0);
    EXPECT_FALSE(timeline->hasSegments());
}

TEST(OfflineSortformerTest, LocalPackagesAreCompiledAndBundlesLoadedAsTheyAre) {
    mirelo::testing::TempDir temp;
    // Temporary files are sent to the test's own folder, so the final emptiness check can see a
    // compiled copy that was left behind.
    mirelo::testing::ScopedEnv tmp{"TMPDIR", temp.path().string()};
    const auto bundle = OfflineSortformerModels::load(OfflineSortformerConfig::offlineV2_1(),
                                                      SortformerTestAudio::model("SortformerOffline.mlmodelc"), MLComputeUnits::cpuOnly);
    EXPECT_EQ(bundle.mainModel->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(bundle.melArray->shape(), (std::vector<std::int64_t>{1, 128, 3072}));
    // A package: the stand-in's compile step, its copy removed at once.
    fs::create_directories(temp / "package");
    fs::copy(SortformerTestAudio::model("SortformerOffline.mlmodelc"), temp / "package" / "Offline.mlpackage",
             fs::copy_options::recursive);
    const auto compiled = OfflineSortformerModels::load(OfflineSortformerConfig::offlineV2_1(),
                                                        temp / "package" / "Offline.mlpackage");
    EXPECT_TRUE(compiled.mainModel);
    // The test's own package has to go first; after that, anything still in the folder comes from
    // the loading.
    fs::remove_all(temp / "package");
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

class OfflineSortformerHub : public aurivox::testing::RepositoryHubTest {};

TEST_F(OfflineSortformerHub, ThePrecisionsBundleComesThroughTheHub) {
    // Only the palettized bundle is put on the hub, so a config that resolved to another
    // precision's path would find nothing to load.
    files.putFolder("Orvella/diar-streaming-sortformer-coreml", "main", "v3/palettized/SortformerOffline_v2.1.mlmodelc",
                    SortformerTestAudio::model("SortformerOffline.mlmodelc"));
    const OfflineSortformerConfig config(ModelNames::Sortformer::ModelPrecision::palettized, 100);
    const auto loaded = OfflineSortformerModels::loadFromHuggingFace(config, models);
    ASSERT_TRUE(loaded.mainModel);
    EXPECT_TRUE(fs::exists(models / "sortformer" / "v3/palettized/SortformerOffline_v2.1.mlmodelc" / "model.onnx"));
    OfflineSortformerDiarizer diarizer(config);
    // Initializes from models already in memory, in contrast to the path used by the other tests.
    diarizer.initialize(loaded);
    EXPECT_TRUE(diarizer.isAvailable());
}

}  // namespace
