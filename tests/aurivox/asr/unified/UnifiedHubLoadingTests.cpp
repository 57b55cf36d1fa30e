/*
 * Loads both recognizers from a scripted hub and then transcribes with what they fetched. Before
 * each test the fixture publishes the whole generated set, so the precision and configuration
 * passed to a recognizer decide which encoder ends up in the cache folder, and the tests read that
 * folder to see the choice. Tone-coded audio then goes through appendAudio and finish, which shows
 * that the fetched bundles also run: a tone for token 300 must come back as the text "t300".
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "UnifiedTestSupport.h"
#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"

using namespace aurivox;
using aurivox::testing::floatBuffer;
using aurivox::testing::unifiedToneAudio;
using platform::coreml::MLComputeUnits;
namespace fs = std::filesystem;

namespace {

// A scripted hub serving the generated unified folder at its repository's root.
class UnifiedHub : public aurivox::testing::RepositoryHubTest {
protected:
    static constexpr const char* repository = "Orvella/parakeet-unified-en-0.6b-coreml";

    void SetUp() override {
        RepositoryHubTest::SetUp();
        const fs::path folder = aurivox::testing::unifiedSet();
        for (const auto& item : fs::recursive_directory_iterator(folder)) {
            if (!item.is_regular_file()) continue;
            // Keys are paths relative to the set with forward slashes, so a file x inside a bundle
            // is published as "name.mlmodelc/x" and vocab.json sits at the root.
            files.put(repository, "main", item.path().lexically_relative(folder).generic_string(),
                      platform::foundation::FileIO::read(item.path()));
        }
        files.put(repository, "main", "metadata.json", "{}");
    }
    fs::path modelsRoot() const { return temp / "data" / "Aurivox" / "Models"; }
    static std::vector<std::string> bundlesIn(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder))
            if (item.path().extension() == ".mlmodelc") names.push_back(item.path().filename().string());
        // Directory iteration has no defined order; without the sort the comparison with a fixed
        // list could fail at random.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(UnifiedHub, TheStreamingRecognizerFetchesItsFp16Encoder) {
    StreamingUnifiedAsrManager engine(std::nullopt, UnifiedConfig::latency1120ms(), UnifiedEncoderPrecision::fp16);
    engine.loadModels();
    const fs::path folder = modelsRoot() / "parakeet-unified-en-0.6b";
    EXPECT_EQ(bundlesIn(folder), (std::vector<std::string>{"parakeet_unified_decoder.mlmodelc",
                                                           "parakeet_unified_encoder_streaming_70_7_7.mlmodelc",
                                                           "parakeet_unified_joint_decision_single_step.mlmodelc"}));
    EXPECT_TRUE(fs::exists(folder / "vocab.json"));
    // The pieces are 13, 2 and 20 frames of 0.08 s, so the 3000 Hz tone starts and ends on a frame
    // boundary.
    engine.appendAudio(floatBuffer(unifiedToneAudio({{0, 1.04}, {300, 0.16}, {0, 1.6}})));
    EXPECT_EQ(engine.finish(), "t300");

    // Present files are not fetched again; a given configuration replaces the recognizer's.
    const int before = files.requests();
    StreamingUnifiedAsrManager again(std::nullopt, UnifiedConfig::latency1120ms(), UnifiedEncoderPrecision::fp16);
    // The root is the one the first engine filled by default, which is why the request count can
    // stay equal.
    again.loadModels(modelsRoot(), platform::coreml::MLModelConfiguration{MLComputeUnits::cpuOnly, false, {}}, {});
    EXPECT_EQ(files.requests(), before);
    EXPECT_EQ(again.mlConfiguration().computeUnits, MLComputeUnits::cpuOnly);
}

TEST_F(UnifiedHub, TheOfflineRecognizerFetchesTheOfflineVariant) {
    UnifiedAsrManager engine(std::nullopt, UnifiedConfig::offline15s(), UnifiedEncoderPrecision::int8);
    engine.loadModels(models, std::nullopt, recordProgress());
    const fs::path folder = models / "parakeet-unified-en-0.6b";
    // An exact list also proves that no streaming encoder was downloaded beside the offline one.
    EXPECT_EQ(bundlesIn(folder), (std::vector<std::string>{"parakeet_unified_decoder.mlmodelc",
                                                           "parakeet_unified_encoder_int8.mlmodelc",
                                                           "parakeet_unified_joint_decision_single_step.mlmodelc"}));
    EXPECT_FALSE(progress.empty());
    engine.appendAudio(floatBuffer(unifiedToneAudio({{0, 1.04}, {450, 0.16}, {0, 1.6}})));
    EXPECT_EQ(engine.finish(), "t450");
}

}  // namespace
