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
#include "aurivox/tts/chatterbox/ChatterboxTestModels.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxManager.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "platform/foundation/CancellationError.h"
#include "support/ScopedEnv.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using Models = testing::ChatterboxTestModels;

// A manager over the default cache root, with the hub offline.
class ChatterboxManagerTest : public testing::OfflineDefaultCacheTest {};

TEST_F(ChatterboxManagerTest, AFreshManagerLoadsOnItsFirstSynthesisAndLogsItsTimings) {
    Models::linkCache(modelsRoot());
    ChatterboxManager manager;
    testing::LogCapture log;
    // "b" in upper-case English: five text ids. The generated tables script the tokens and an
    // attention peak that walks through the text and stays on its end, so a long tail forces
    // the stop.
    const auto audio = manager.synthesize("b", "EN", 7);
    const std::string logged = log.release();
    EXPECT_EQ(audio.sampleRate, 24000);
    ASSERT_FALSE(audio.samples.empty());
    const auto tokens = audio.samples.size() / 960;
    EXPECT_EQ(audio.samples.size() % 960, 0u);
    EXPECT_EQ(testing::occurrences(logged, "Chatterbox Multilingual models ready"), 1) << logged;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(audio.samples.size()) / 24000.0);
    EXPECT_NE(logged.find(std::string("Synthesized ") + seconds + "s (" + std::to_string(tokens) +
                          " tokens): prefill "),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("ms/token, flow "), std::string::npos) << logged;
    EXPECT_NE(logged.find("ms, vocoder "), std::string::npos) << logged;
    // Loaded once: the cache is not looked at again, and a failed synthesis leaves it loaded.
    fs::remove_all(modelsRoot());
    testing::LogCapture again;
    EXPECT_NO_THROW(manager.initialize());
    EXPECT_EQ(thrownBy<ChatterboxError>([&] { manager.synthesize("b", "zh", 7); }).errorCase(),
              ChatterboxError::Case::unsupportedLanguage);
    EXPECT_EQ(manager.synthesize("b", "en", 7).samples, audio.samples);
    EXPECT_EQ(testing::occurrences(again.release(), "models ready"), 0);
}

TEST_F(ChatterboxManagerTest, AFailedLoadLeavesItUnloadedAndTheNextCallTriesAgain) {
    ChatterboxManager manager;
    EXPECT_THROW(manager.initialize(), DownloadError);
    EXPECT_THROW(manager.synthesize("b", "en", 1), DownloadError);
    Models::linkCache(modelsRoot());
    testing::LogCapture log;
    manager.initialize();
    const std::string logged = log.release();
    EXPECT_NE(logged.find("Chatterbox Multilingual models ready"), std::string::npos);
    EXPECT_FALSE(manager.synthesize("b", "en", 1).samples.empty());
}

TEST_F(ChatterboxManagerTest, AStoppedSynthesisEndsWithTheCancellationAndKeepsTheModels) {
    Models::linkCache(modelsRoot());
    ChatterboxManager manager;
    manager.initialize();
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(manager.synthesize("b", "en", 7, stop.get_token()), platform::foundation::CancellationError);
    EXPECT_THROW(manager.synthesize("b", "en", 0.5f, 0.8f, 2.0f, 0.05f, 1.0f, 7, stop.get_token()),
                 platform::foundation::CancellationError);
    fs::remove_all(modelsRoot());
    EXPECT_FALSE(manager.synthesize("b", "en", 7).samples.empty());
}

// The repository on the synthetic hub, the default cache root in the test's folder.
class ChatterboxManagerHubTest : public testing::RepositoryHubTest {
protected:
    void SetUp() override {
        RepositoryHubTest::SetUp();
        Models::serve(files);
    }
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
};

TEST_F(ChatterboxManagerHubTest, ALoadArrivingDuringAnotherWaitsForItsOutcome) {
    ChatterboxManager manager;
    EXPECT_TRUE(testing::secondLoadDuringFirst(files, [&] { manager.initialize(); }));
    const auto paths = files.fileRequests();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "T3-Prefill-T256-M1024-fp16.mlmodelc/model.onnx"), 1);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "tables/tables.safetensors"), 1);
    EXPECT_TRUE(fs::exists(temp / "cache" / "aurivox" / "Models" / "chatterbox-multilingual" / "tokenizer" /
                           "grapheme_mtl_merged_expanded_v1.json"));
}

// A stop requested while the first use downloads the repository ends the synthesis; nothing is
// left loaded, so the next call loads.
TEST_F(ChatterboxManagerHubTest, AStopDuringTheFirstUseDownloadEndsTheSynthesis) {
    ChatterboxManager manager;
    std::stop_source stop;
    files.onFile([&](const std::string&) { stop.request_stop(); });
    EXPECT_THROW(manager.synthesize("b", "en", 7, stop.get_token()), platform::foundation::CancellationError);
    files.onFile({});
    EXPECT_FALSE(manager.synthesize("b", "en", 7).samples.empty());
}

// Text in any language gives audio or the engine's typed error for any bytes, broken UTF-8
// included (a few texts, whole: the tokenizer's own test takes many).
TEST_F(ChatterboxManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    Models::linkCache(modelsRoot());
    ChatterboxManager manager;
    for (const char* language : {"en", "ja", "zh"}) {
        SCOPED_TRACE(language);
        testing::BrokenTextProperty<ChatterboxError>::check(4, [&](const std::string& text) { manager.synthesize(text, language, 7); });
    }
}

}  // namespace
}  // namespace aurivox
