/*
 * Exercises CAM++ speaker embedding from model folder to finished vector, then the loading and
 * download of its two bundles. The embedder cases share one path: modelFolder() lays out a front
 * end and a network under a temporary folder, CampPlusModels::load() opens them, and embed() turns
 * 16,000 samples or an audio file into 192 normalised values. The loader cases vary what lies in
 * that folder, and the hub cases serve the same bundles from a test hub and count its requests.
 * Bundles have to be in place before a load, so the copying comes first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/DownloadError.h"
#include "aurivox/shared/download/HFClient.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/speaker/CampPlusEmbedder.h"
#include "aurivox/speaker/CampPlusModels.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;

namespace {

namespace fs = std::filesystem;

constexpr int samples = 16000;  // the stand-ins' fixed input length
constexpr int dim = 192;

fs::path bundle(const std::string& name) { return fs::path(AURIVOX_DIARIZER_TEST_MODELS) / name; }

// Installs the test bundle `from` under the name `as`, which is the name the loader looks for. The
// two may differ, which lets a case put another network, or another kind of bundle, behind the
// same name.
void place(const fs::path& folder, const std::string& as, const std::string& from) {
    fs::create_directories(folder);
    // A plain recursive copy fails on files that already exist, so the old bundle has to go first.
    // Removing a path that does not exist is no error.
    fs::remove_all(folder / as);
    fs::copy(bundle(from), folder / as, fs::copy_options::recursive);
}

// A folder with the front end and the network of the given stand-ins.
fs::path modelFolder(const mirelo::testing::TempDir& temp, const std::string& preprocessor = "campplus_preprocessor",
                     const std::string& network = "campplus_model") {
    // The folder name is fixed, so a second call with the same TempDir replaces the first call's
    // bundles.
    const fs::path folder = temp / "campplus";
    place(folder, "CamPlusPreprocessor.mlmodelc", preprocessor + ".mlmodelc");
    place(folder, "CamPlusPlus.mlmodelc", network + ".mlmodelc");
    return folder;
}

// The squared length of a vector. It is 1 exactly when the length is 1, so the unit-vector checks
// need no square root.
float sumOfSquares(const std::vector<float>& values) {
    float sum = 0;
    for (const float v : values) sum += v * v;
    return sum;
}

TEST(CampPlusEmbedder, CosineIsTheDotProductOverTheShorterLength) {
    // 1*4 + 2*5 = 14; the 3 has no partner and is ignored. Nothing is divided by the lengths, so
    // the result is a true cosine only for unit vectors.
    EXPECT_FLOAT_EQ(CampPlusEmbedder::cosine({1, 2, 3}, {4, 5}), 14.0f);
    // An empty side leaves no pairs to add, so the result is 0 rather than an error.
    EXPECT_FLOAT_EQ(CampPlusEmbedder::cosine({}, {1, 2}), 0.0f);
    EXPECT_FLOAT_EQ(CampPlusEmbedder::cosine({3}, {}), 0.0f);
    EXPECT_EQ(CampPlusEmbedder::embeddingDim, 192);
}

struct ScaleCase {
    const char* name;
    float sample;    // the first 192 samples' value; the network passes them through
    float expected;  // each output value
};

class Normalisation : public ::testing::TestWithParam<ScaleCase> {};

// The value of each output is sample * 32768 / max(norm, 1e-9), where the norm is taken after
// scaling. For 0.5 that is 16384 / (16384 * sqrt(192)), about 0.0722.
TEST_P(Normalisation, SamplesAreScaledBy32768AndNormsFlooredAt1e9) {
    mirelo::testing::TempDir temp;
    CampPlusEmbedder embedder(CampPlusModels::load(modelFolder(temp)));
    std::vector<float> audio(samples, 0.0f);
    for (int i = 0; i < dim; ++i) audio[i] = GetParam().sample;
    const auto embedding = embedder.embed(audio);
    // Without this check an empty embedding would pass, because the loop below would compare
    // nothing.
    ASSERT_EQ(embedding.size(), static_cast<size_t>(dim));
    // The tolerance is relative, 0.1 % of the expected value. The smallest case expects about
    // 3.3e-4, and a fixed tolerance of 1e-3 would accept zeros there.
    for (const float value : embedding) EXPECT_NEAR(value, GetParam().expected, 1e-3 * GetParam().expected);
}

// With 1e-13 the norm is about 1.4e-12 unscaled and 4.5e-8 scaled, so the division gives a unit
// vector. With 1e-17 the scaled norm is about 4.5e-12, so the floor divides instead and the result
// stays far shorter than 1. The names become part of the test names, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scales, Normalisation,
    ::testing::Values(ScaleCase{"fullScale", 0.5f, 1.0f / std::sqrt(192.0f)},
                      // Unscaled, the norm would be below 1e-9; scaled, it is above.
                      ScaleCase{"scaledAboveTheFloor", 1e-13f, 1.0f / std::sqrt(192.0f)},
                      ScaleCase{"belowTheFloor", 1e-17f, 1e-17f * 32768.0f / 1e-9f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CampPlusEmbedder, SpeechGivesAUnitVectorAndAZeroNetworkZeros) {
    mirelo::testing::TempDir temp;
    std::vector<float> audio(samples);
    for (int i = 0; i < samples; ++i) audio[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
    CampPlusEmbedder embedder(CampPlusModels::load(modelFolder(temp)));
    EXPECT_NEAR(sumOfSquares(embedder.embed(audio)), 1.0f, 1e-5);

    // A folder of its own, because the first embedder is still alive and its bundles would
    // otherwise be replaced.
    mirelo::testing::TempDir other;
    CampPlusEmbedder zero(CampPlusModels::load(modelFolder(other, "campplus_preprocessor", "campplus_zero")));
    // A zero norm is divided by the floor, which gives exact zeros instead of NaN.
    EXPECT_EQ(zero.embed(audio), std::vector<float>(dim, 0.0f));
}

TEST(CampPlusEmbedder, MissingOutputsAreNamed) {
    struct Case {
        const char* preprocessor;
        const char* network;
        const char* message;
    };
    for (const auto& c : {Case{"campplus_nofeatures", "campplus_model",
                               "ASR processing failed: CAM++ preprocessor produced no `features`"},
                          Case{"campplus_preprocessor", "campplus_noembedding",
                               "ASR processing failed: CAM++ produced no `embedding`"}}) {
        mirelo::testing::TempDir temp;
        // Both models load without complaint. The load stands outside thrownBy(), so the error has
        // to come from embed(), when the output is read.
        CampPlusEmbedder embedder(CampPlusModels::load(modelFolder(temp, c.preprocessor, c.network)));
        const auto error = thrownBy<ASRError>([&] { embedder.embed(std::vector<float>(samples, 0.1f)); });
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(CampPlusEmbedder, AFileIsConvertedTo16kHzMonoFirst) {
    mirelo::testing::TempDir temp;
    CampPlusEmbedder embedder(CampPlusModels::load(modelFolder(temp)));
    const fs::path file = temp / "tone.wav";
    // One second at 48 kHz in stereo becomes the network's 16,000 mono samples.
    mirelo::testing::AudioTools::synth(file, 48000, 2, 1.0, "sine 300 vol 0.4");
    // The URL overload reads and converts the file itself: 48,000 stereo frames become 16,000 mono
    // samples, which is the length the network takes.
    const auto fromFile = embedder.embed(platform::foundation::Url::fileURL(file));
    EXPECT_NEAR(sumOfSquares(fromFile), 1.0f, 1e-5);
    EXPECT_ANY_THROW(embedder.embed(platform::foundation::Url::fileURL(temp / "missing.wav")));
}

TEST(CampPlusEmbedder, CallsFromSeveralThreadsAreServedOneAtATime) {
    mirelo::testing::TempDir temp;
    CampPlusEmbedder embedder(CampPlusModels::load(modelFolder(temp)));
    std::vector<float> audio(samples);
    for (int i = 0; i < samples; ++i) audio[i] = static_cast<float>(i % 97) / 97.0f;
    // The reference comes from a single call before any thread starts; the 20 concurrent calls
    // must match it bit for bit.
    const auto expected = embedder.embed(audio);
    std::vector<std::future<std::vector<float>>> calls;
    for (int t = 0; t < 4; ++t) {
        // The lambda refers to `embedder` and `audio` by reference. That holds because `calls` is
        // declared after them and is destroyed first, and a future from std::async waits for its
        // thread when destroyed.
        calls.push_back(std::async(std::launch::async, [&] {
            std::vector<float> last;
            for (int k = 0; k < 5; ++k) last = embedder.embed(audio);
            return last;
        }));
    }
    // get() also rethrows whatever embed() threw on the other thread, so a failure there fails the
    // test.
    for (auto& call : calls) EXPECT_EQ(call.get(), expected);
}

TEST(CampPlusModels, LoadsTheFrontEndOnTheCpuAndTheNetworkOnCpuAndGpu) {
    mirelo::testing::TempDir temp;
    const auto folder = modelFolder(temp);
    EXPECT_TRUE(CampPlusModels::modelsExist(folder));
    const auto models = CampPlusModels::load(folder);
    EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(models.model->configuration().computeUnits, MLComputeUnits::cpuAndGPU);
}

TEST(CampPlusModels, APackageIsCompiledOnEveryLoadAndNothingIsKept) {
    mirelo::testing::TempDir temp;
    // Temporary files are redirected into this test's own folder, so that leftovers of the
    // compilation can be looked for at the end.
    mirelo::testing::ScopedEnv tmp{"TMPDIR", (temp / "tmp").string()};
    fs::create_directories(temp / "tmp");
    const fs::path folder = temp / "campplus";
    place(folder, "CamPlusPreprocessor.mlmodelc", "campplus_preprocessor.mlmodelc");
    place(folder, "CamPlusPlus.mlpackage", "campplus_model.mlpackage");
    // A package does not count as an existing model, although load() accepts it below; the check
    // asks for compiled bundles.
    EXPECT_FALSE(CampPlusModels::modelsExist(folder));

    const std::vector<float> audio(samples, 0.25f);
    EXPECT_NEAR(sumOfSquares(CampPlusEmbedder(CampPlusModels::load(folder)).embed(audio)), 1.0f, 1e-5);
    // The package changes; the next load compiles it again.
    place(folder, "CamPlusPlus.mlpackage", "campplus_zero.mlmodelc");
    // Zeros can only come from the replaced package. A result kept from the first load would still
    // give a unit vector.
    EXPECT_EQ(CampPlusEmbedder(CampPlusModels::load(folder)).embed(audio), std::vector<float>(dim, 0.0f));

    EXPECT_FALSE(fs::exists(folder / "CamPlusPlus.mlmodelc"));
    EXPECT_TRUE(fs::is_empty(temp / "tmp")) << "the compiled copies are removed";
}

TEST(CampPlusModels, AMissingModelIsNamed) {
    mirelo::testing::TempDir temp;
    const fs::path folder = temp / "campplus";
    place(folder, "CamPlusPlus.mlmodelc", "campplus_model.mlmodelc");
    // The network is present and the front end is not, so the message must name the front end,
    // without its extension.
    const auto error = thrownBy<ASRError>([&] { CampPlusModels::load(folder); });
    EXPECT_STREQ(error.what(), "ASR processing failed: CAM++ model not found: CamPlusPreprocessor");
    EXPECT_FALSE(CampPlusModels::modelsExist(folder));
    // A bundle the runtime cannot read passes its own error on.
    place(folder, "CamPlusPreprocessor.mlmodelc", "broken.mlmodelc");
    // The type matters here: an unreadable bundle is not turned into an ASRError, unlike an absent
    // one.
    EXPECT_THROW(CampPlusModels::load(folder), platform::coreml::MLModelError);
}

// The order of preference is XDG_DATA_HOME, HOME, the home folder passed as second argument, then
// TMPDIR. Each case removes the earlier choices while leaving TMPDIR set, so the temporary folder
// must lose until nothing else is left.
TEST(CampPlusModels, TheModelsRootFallsBackToTheTemporaryFolderWithoutAnyHome) {
    using platform::foundation::FixedEnvironment;
    const FixedEnvironment data{{"XDG_DATA_HOME", "/data"}, {"TMPDIR", "/scratch"}};
    EXPECT_EQ(CampPlusModels::modelsRootDirectory(data, std::optional<fs::path>{}), fs::path("/data/Aurivox/Models"));
    const FixedEnvironment home{{"HOME", "/home/ann"}, {"TMPDIR", "/scratch"}};
    EXPECT_EQ(CampPlusModels::modelsRootDirectory(home, std::optional<fs::path>{}),
              fs::path("/home/ann/.local/share/Aurivox/Models"));
    // A relative XDG_DATA_HOME is passed over as if it were not set.
    const FixedEnvironment nothing{{"TMPDIR", "/scratch"}, {"XDG_DATA_HOME", "relative"}};
    EXPECT_EQ(CampPlusModels::modelsRootDirectory(nothing, std::optional<fs::path>{"/users/ann"}),
              fs::path("/users/ann/.local/share/Aurivox/Models"));
    EXPECT_EQ(CampPlusModels::modelsRootDirectory(nothing, std::optional<fs::path>{}),
              fs::path("/scratch/Aurivox/Models"));
    EXPECT_EQ(CampPlusModels::repositoryFolder(data).filename(), "campplus");
}

class CampPlusHub : public aurivox::testing::RepositoryHubTest {
protected:
    // The path that download() has to return and fill in the cases below.
    fs::path folder() const { return temp / "data" / "Aurivox" / "Models" / "campplus"; }

    // Puts both bundles on the test hub. Cases that expect a transfer call it first; those that
    // expect no request leave it out.
    void serve() {
        files.putFolder(campPlusRepo, "main", "CamPlusPreprocessor.mlmodelc", bundle("campplus_preprocessor.mlmodelc"));
        files.putFolder(campPlusRepo, "main", "CamPlusPlus.mlmodelc", bundle("campplus_model.mlmodelc"));
    }
};

// One bundle of the two is not enough: a half-filled folder is completed instead of being taken as
// present.
TEST_F(CampPlusHub, OnlyTheNetworkPresentMeansADownload) {
    serve();
    place(folder(), "CamPlusPlus.mlmodelc", "campplus_model.mlmodelc");
    EXPECT_EQ(CampPlusModels::download(false, recordProgress()), folder());
    EXPECT_TRUE(CampPlusModels::modelsExist(folder()));
    EXPECT_GT(files.requests(), 0);
    ASSERT_FALSE(progress.empty());
}

TEST_F(CampPlusHub, BothBundlesPresentLeaveTheNetworkAlone) {
    place(folder(), "CamPlusPreprocessor.mlmodelc", "campplus_preprocessor.mlmodelc");
    place(folder(), "CamPlusPlus.mlmodelc", "campplus_model.mlmodelc");
    // Capturing has to begin before download(), which writes the message looked for below.
    aurivox::testing::LogCapture log;
    EXPECT_EQ(CampPlusModels::download(), folder());
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_NE(logged.find(":CampPlusModels] CAM++ models already present at: " + folder().string()),
              std::string::npos)
        << logged;
}

TEST_F(CampPlusHub, AForcedDownloadDeletesTheFolderFirstEvenWhenItIsMissing) {
    serve();
    // Missing folder: still fetched.
    EXPECT_EQ(CampPlusModels::download(true), folder());
    EXPECT_TRUE(CampPlusModels::modelsExist(folder()));
    // Complete folder with a stray file: deleted and fetched again.
    std::ofstream(folder() / "stale.txt") << "old";
    // Clears the requests of the first download, so that the count at the end proves the second
    // one fetched again.
    files.resetCounts();
    CampPlusModels::download(true);
    // The stray file is not on the hub, so its absence shows that the folder was deleted and not
    // just written over.
    EXPECT_FALSE(fs::exists(folder() / "stale.txt"));
    EXPECT_TRUE(CampPlusModels::modelsExist(folder()));
    EXPECT_GT(files.requests(), 0);
}

TEST_F(CampPlusHub, OfflineAMissingFolderIsTheHubsError) {
    HFClient::setOfflineMode(true);
    // The hub's DownloadError arrives unwrapped, and the zero count below shows that offline mode
    // stops the call before any request.
    const auto error = thrownBy<DownloadError>([] { CampPlusModels::download(); });
    EXPECT_EQ(error.kind(), DownloadError::Kind::networkDisabled);
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(CampPlusHub, AnEmbedderLoadsThroughTheHub) {
    serve();
    const auto embedder = CampPlusEmbedder::load();
    // A unit vector at this point shows that fetching, loading and embedding work together from an
    // empty start.
    EXPECT_NEAR(sumOfSquares(embedder->embed(std::vector<float>(samples, 0.2f))), 1.0f, 1e-5);
    EXPECT_TRUE(CampPlusModels::downloadAndLoad().preprocessor);
}

}  // namespace
