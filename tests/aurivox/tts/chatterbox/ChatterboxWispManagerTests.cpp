/*
 * Runs the Wisp manager end to end and checks when it loads its models, what it keeps after a
 * failure or a stop, and what it logs. The first fixture works offline, so a load succeeds once
 * linkCache has filled the cache root; the second serves the repository from a synthetic hub, so
 * first use has to download. Two tests delete the cache after a load: synthesis that still works
 * afterwards shows the models are held in memory. The order of linking, loading and deleting is
 * therefore part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stop_token>
#include <string>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/OfflineDefaultCacheTest.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/chatterbox/ChatterboxConcurrentLoad.h"
#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/ChatterboxWispTestModels.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispManager.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "platform/foundation/CancellationError.h"
#include "support/ScopedEnv.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using Capacity = ChatterboxWispOutputCapacity;
using ChatterboxWispManagerModels = testing::ChatterboxWispTestModels;

// A manager over the default cache root, with the hub offline.
class ChatterboxWispManagerTest : public testing::OfflineDefaultCacheTest {};

TEST_F(ChatterboxWispManagerTest, AFreshManagerLoadsOnItsFirstSynthesisAndLogsItsTimings) {
    ChatterboxWispManagerModels::linkCache(modelsRoot());
    ChatterboxWispManager manager;
    EXPECT_EQ(manager.outputCapacity(), Capacity::standard);
    testing::LogCapture log;
    const auto audio = manager.synthesize("hello world", 7);
    const std::string logged = log.release();
    EXPECT_EQ(audio.sampleRate, 24000);
    // 63 tokens at 960 samples each make 60480 samples; divided by 24000 that is the 2.52 s
    // expected in the log below.
    EXPECT_EQ(audio.samples.size(), 63u * 960u);
    EXPECT_NE(logged.find("Chatterbox Wisp models ready (standard capacity)"), std::string::npos) << logged;
    // 60 speech tokens and the silence tail: 63 tokens, 2.52 s.
    EXPECT_NE(logged.find("Synthesized 2.52s (63 tokens): prefill "), std::string::npos) << logged;
    EXPECT_NE(logged.find("ms/token, flow "), std::string::npos) << logged;
    // Loaded once: the cache is not looked at again.
    fs::remove_all(modelsRoot());
    EXPECT_NO_THROW(manager.initialize());
    // The seed is 7 again, so the samples must be equal, not just similar.
    EXPECT_EQ(manager.synthesize("hello world", 7).samples, audio.samples);
}

TEST_F(ChatterboxWispManagerTest, AFailedLoadLeavesItUnloadedAndTheNextCallTriesAgain) {
    ChatterboxWispManager manager(Capacity::extended);
    // Nothing is linked yet and the hub is offline, so both entry points fail. The second throw
    // shows that the first failure was not taken for a finished load.
    EXPECT_THROW(manager.initialize(), DownloadError);
    EXPECT_THROW(manager.synthesize("Hello.", 1), DownloadError);
    ChatterboxWispManagerModels::linkCache(modelsRoot());
    // Capture starts after the two failures, so the ready line comes from the attempt that
    // succeeds.
    testing::LogCapture log;
    manager.initialize();
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Chatterbox Wisp models ready (extended capacity)"), std::string::npos);
    EXPECT_EQ(manager.synthesize("Hello.", 1).samples.size(), 63u * 960u);
}

TEST_F(ChatterboxWispManagerTest, AStoppedSynthesisEndsWithTheCancellationAndKeepsTheModels) {
    ChatterboxWispManagerModels::linkCache(modelsRoot());
    ChatterboxWispManager manager;
    manager.initialize();
    std::stop_source stop;
    stop.request_stop();
    // The stop is already requested when either overload is entered, so both must act on the token
    // they are handed.
    EXPECT_THROW(manager.synthesize("Hello.", 1, stop.get_token()), platform::foundation::CancellationError);
    EXPECT_THROW(manager.synthesize("Hello.", 0.8f, 1000, 0.95f, 1.2f, 1, stop.get_token()),
                 platform::foundation::CancellationError);
    // With the cache gone, the last synthesis can succeed only if the stopped calls left the
    // loaded models in place.
    fs::remove_all(modelsRoot());
    EXPECT_FALSE(manager.synthesize("Hello.", 1).samples.empty());
}

// The repository on the synthetic hub, the default cache root in the test's folder.
class ChatterboxWispManagerHubTest : public testing::RepositoryHubTest {
protected:
    void SetUp() override {
        RepositoryHubTest::SetUp();
        ChatterboxWispManagerModels::serve(files);
    }
    // Built with the fixture, after the base class that owns temp and before SetUp, so the
    // variable is set before a test body creates its manager.
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
};

TEST_F(ChatterboxWispManagerHubTest, ALoadArrivingDuringAnotherWaitsForItsOutcome) {
    ChatterboxWispManager manager;
    EXPECT_TRUE(testing::secondLoadDuringFirst(files, [&] { manager.initialize(); }));
    const auto paths = files.fileRequests();
    // One request per file although initialize ran twice: the second caller used the first one's
    // download.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "T3Wisp-Prefill-T512-M1536-fp16.mlmodelc/model.onnx"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "tables/tables.safetensors"), 1);
    EXPECT_TRUE(fs::exists(temp / "cache" / "aurivox" / "Models" / "chatterbox-wisp" / "tokenizer" / "merges.txt"));
}

// A stop requested while the first use downloads the repository ends the synthesis; nothing is
// left loaded, so the next call loads.
TEST_F(ChatterboxWispManagerHubTest, AStopDuringTheFirstUseDownloadEndsTheSynthesis) {
    ChatterboxWispManager manager;
    std::stop_source stop;
    // The hook fires when the hub handles a file, which places the stop inside the download
    // instead of before the call.
    files.onFile([&](const std::string&) { stop.request_stop(); });
    EXPECT_THROW(manager.synthesize("Hello.", 1, stop.get_token()), platform::foundation::CancellationError);
    files.onFile({});
    // No token is passed here, so the stop requested earlier does not reach this call.
    EXPECT_FALSE(manager.synthesize("Hello.", 1).samples.empty());
}

// Text gives audio or the engine's typed error for any bytes, broken UTF-8 included (a few
// texts, whole: the tokenizer's own test takes many).
TEST_F(ChatterboxWispManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    ChatterboxWispManagerModels::linkCache(modelsRoot());
    ChatterboxWispManager manager;
    // The audio is dropped: returning normally or throwing ChatterboxError are the two accepted
    // outcomes.
    testing::BrokenTextProperty<ChatterboxError>::check(6, [&](const std::string& text) { manager.synthesize(text, 7); });
}

}  // namespace
}  // namespace aurivox
