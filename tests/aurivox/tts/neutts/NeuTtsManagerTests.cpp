#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/OfflineDefaultCacheTest.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/shared/download/RetryPolicy.h"
#include "aurivox/shared/download/StalledRequests.h"
#include "aurivox/tts/neutts/NeuTtsManager.h"
#include "aurivox/tts/shared/BrokenTextProperty.h"
#include "aurivox/tts/neutts/NeuTtsPrompt.h"
#include "aurivox/tts/neutts/NeuTtsSynthesizer.h"
#include "aurivox/tts/neutts/NeuTtsTestModels.h"
#include "support/ScopedEnv.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using NeuTtsManagerModels = testing::NeuTtsTestModels;

// A manager over the default cache root, with the hub offline.
class NeuTtsManagerTest : public testing::OfflineDefaultCacheTest {};

TEST_F(NeuTtsManagerTest, AFirstSynthesisLoadsThenLogsItsTimings) {
    NeuTtsManagerModels::linkCache(modelsRoot());
    NeuTtsManager manager;
    testing::LogCapture log;
    // steven's prompt asks to stop at once: 51 draws, 50 codes, 50 × 480 samples = 1.00 s.
    const auto audio = manager.synthesize("Go.", "steven", "neutral", 0.01f, 50, 7);
    const std::string logged = log.release();
    EXPECT_EQ(audio.sampleRate, 24000);
    EXPECT_EQ(audio.samples.size(), 50u * 480u);
    const auto readyLine = logged.find("NeuTTS-Vel models ready");
    const auto synthesized = logged.find("Synthesized 1.00s (50 codes): prefill ");
    ASSERT_NE(readyLine, std::string::npos) << logged;
    ASSERT_NE(synthesized, std::string::npos) << logged;
    EXPECT_LT(readyLine, synthesized);
    const std::string line = logged.substr(synthesized, logged.find('\n', synthesized) - synthesized);
    // "prefill <whole>ms, decode <one decimal>ms/token, codec <whole>ms"
    const std::regex shape(R"(Synthesized 1\.00s \(50 codes\): prefill \d+ms, decode \d+\.\dms/token, codec \d+ms)");
    EXPECT_TRUE(std::regex_search(line, shape)) << line;
    // Loaded once: a second initialize neither loads nor logs, and the models are not looked for
    // again (the voice's reference is read by every synthesis).
    for (const auto& item : fs::directory_iterator(modelsRoot() / "neutts-vel")) {
        if (item.path().filename() != "samples") fs::remove_all(item.path());
    }
    testing::LogCapture quiet;
    manager.initialize();
    EXPECT_EQ(quiet.release().find("models ready"), std::string::npos);
    EXPECT_EQ(manager.synthesize("Go.", "steven", "neutral", 0.01f, 50, 7).samples, audio.samples);
}

TEST_F(NeuTtsManagerTest, AFailedLoadLeavesItWithoutModelsAndTheNextCallLoadsAgain) {
    NeuTtsManager manager;
    EXPECT_THROW(manager.initialize(), DownloadError);
    EXPECT_THROW(manager.synthesize("x", "emily", "neutral", 1.0f, 50, 1), DownloadError);
    NeuTtsManagerModels::linkCache(modelsRoot());
    EXPECT_NO_THROW(manager.initialize());
    // Errors of a synthesis pass through, and the manager stays usable.
    EXPECT_THROW(manager.synthesize("x", "Emily", "neutral", 1.0f, 50, 1), NeuTtsPrompt::PromptError);
    EXPECT_EQ(manager.synthesize("Go.", "steven", "neutral", 0.01f, 50, 1).sampleRate, 24000);
}

// A manager over the default cache root fetching from a hub that holds the engine.
class NeuTtsManagerHubTest : public testing::RepositoryHubTest {
protected:
    mirelo::testing::ScopedEnv cache{"XDG_CACHE_HOME", (temp / "cache").string()};
};

TEST_F(NeuTtsManagerHubTest, ALoadThatArrivesDuringAnotherWaitsForIt) {
    NeuTtsManagerModels::serve(files);
    NeuTtsManager manager;
    testing::LogCapture log;
    const auto [firstError, secondError] = overlappingLoads([&] { manager.initialize(); });
    const std::string logged = log.release();
    EXPECT_FALSE(firstError);
    EXPECT_FALSE(secondError);
    const auto requests = files.fileRequests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "samples/emily.json"), 1);
    EXPECT_EQ(testing::occurrences(logged, "NeuTTS-Vel models ready"), 1) << logged;
    EXPECT_TRUE(fs::exists(temp / "cache" / "aurivox" / "Models" / "neutts-vel" / "samples" / "steven.json"));
}

// A first synthesis that waits on a stalled download (of the repository, or of a voice's
// reference) ends with a cancellation as soon as its stop is requested, and the next call loads.
TEST_F(NeuTtsManagerHubTest, AStopRequestEndsASynthesisWaitingOnAStalledDownload) {
    NeuTtsManagerModels::serve(files);
    int round = 0;
    for (const std::string stalledFile : {"tokenizer.json", "samples/emily.json"}) {
        SCOPED_TRACE(stalledFile);
        const mirelo::testing::ScopedEnv own{"XDG_CACHE_HOME", (temp / ("cache-" + std::to_string(++round))).string()};
        NeuTtsManager manager;
        {
            testing::StalledRequests stalled(files);
            stalled.stall(stalledFile);
            const std::exception_ptr error = stalled.stoppedWhileStalled([&](std::stop_token stop) {
                manager.synthesize("Go.", "steven", "neutral", 0.01f, 50, 7, std::move(stop));
            });
            EXPECT_TRUE(error && RetryPolicy::isCancellation(error));
        }
        EXPECT_FALSE(manager.synthesize("Go.", "steven", "neutral", 0.01f, 50, 7).samples.empty());
    }
}

// Text gives audio or one of the engine's typed errors (the prompt's, the synthesis's) for any
// bytes, broken UTF-8 included (a few texts, whole: the prompt's own test takes many).
TEST_F(NeuTtsManagerTest, TextThatIsNotValidUtf8IsSpokenOrRefusedWithTheEnginesError) {
    NeuTtsManagerModels::linkCache(modelsRoot());
    NeuTtsManager manager;
    testing::BrokenTextProperty<NeuTtsPrompt::PromptError, NeuTtsSynthesizer::SynthesisError>::check(
        6, [&](const std::string& text) { manager.synthesize(text, "steven", "neutral", 0.01f, 50, 7); });
}

}  // namespace
}  // namespace aurivox
