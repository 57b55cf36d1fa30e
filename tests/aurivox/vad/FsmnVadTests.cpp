/*
 * Drives the FSMN voice detector with synthetic audio and small Core ML test models, so each
 * expected segment can be worked out from a pattern of loud and silent frames. Audio passes
 * through the front end in runs of at most 3,052 frames, the features are padded to a bucket size
 * and scored, and a window over the scores opens and closes segments, reported in milliseconds at
 * 10 ms a frame. Later tests cover malformed model outputs, threads, loading from a folder and
 * downloading from the hub.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/vad/VadPrinters.h"
#include "aurivox/vad/VadTestModels.h"
#include "aurivox/vad/fsmn/FsmnVadManager.h"
#include "aurivox/vad/fsmn/FsmnVadModels.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModelError.h"
#include "platform/coreml/MLMultiArray.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using aurivox::testing::vadBundle;
using aurivox::testing::vadModel;
using mirelo::testing::thrownBy;
using platform::coreml::MLComputeUnits;

namespace {

namespace fs = std::filesystem;
using Segments = std::vector<FsmnVadSegment>;

// Audio written frame by frame (160 samples each), through the stand-ins' energy code:
// 'S' a loud frame (silence probability 0), '.' digital silence (1), '2' a frame whose
// probability is exactly 0.2 (64 samples of 2^-8), '3' one just above it (63 such samples).
std::vector<float> frames(const std::string& pattern) {
    std::vector<float> samples;
    samples.reserve(pattern.size() * 160);
    for (const char frame : pattern) {
        for (int i = 0; i < 160; ++i) {
            // A character other than S, 2 or 3 gives silence, as '.' does.
            float value = 0.0f;
            if (frame == 'S') value = 0.1f;
            // 1/256 is a power of two and exact in float, so '2' and '3' differ by just one sample
            // of energy and sit on either side of the limit.
            if (frame == '2') value = i < 64 ? 1.0f / 256 : 0.0f;
            if (frame == '3') value = i < 63 ? 1.0f / 256 : 0.0f;
            samples.push_back(value);
        }
    }
    return samples;
}

// Parentheses matter here: with braces the two values would be taken as a list of characters.
// run('S', 3) gives "SSS", and runs are joined with + into a pattern.
std::string run(char frame, std::size_t count) { return std::string(count, frame); }

// The defaults give a working pair; a test that needs one odd model names just that one. Each call
// builds a fresh detector, so no window state passes between tests.
FsmnVadManager manager(const std::string& frontEnd = "fsmn_frontend", const std::string& scorer = "fsmn_scorer") {
    return FsmnVadManager(FsmnVadModels{vadModel(frontEnd), vadModel(scorer)});
}

// name becomes the test's suffix, so it must be unique and made of letters, digits or underscores.
// expected holds start and end in milliseconds.
struct DecisionCase {
    const char* name;
    std::string pattern;
    Segments expected;
};

class FsmnDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(FsmnDecision, TheWindowRuleGivesTheSegments) {
    FsmnVadManager detector = manager();
    EXPECT_EQ(detector.detect(frames(GetParam().pattern)), GetParam().expected);
}

// With enough silence around it, a segment starts 210 ms before the first loud frame and ends 130
// ms after the last. Loud frames 50 to 149 span 500 to 1500 ms and give 290 to 1630. The start is
// held at 0 when the audio begins too soon, and speech that lasts to the end of the audio closes
// there. After a cut at 60 s the next segment may begin before the cut, so segments can overlap.
INSTANTIATE_TEST_SUITE_P(
    Frames, FsmnDecision,
    ::testing::Values(
        // Speech at frame 14 (start 0), silence at frame 104, closed at frame 183.
        DecisionCase{"speechThenSilence", run('S', 100) + run('.', 200), {{0, 1130}}},
        DecisionCase{"silenceSpeechSilence", run('.', 50) + run('S', 100) + run('.', 200), {{290, 1630}}},
        // Cut at 60 s; the window, reset to silence, turns to speech again at once.
        DecisionCase{"longestSegment", run('S', 7000), {{0, 60000}, {59660, 70000}}},
        DecisionCase{"endsInSpeech", run('.', 10) + run('S', 30), {{0, 400}}},
        DecisionCase{"exactlyTwoTenthsIsSpeech", run('2', 30), {{0, 300}}},
        DecisionCase{"justAboveIsSilence", run('3', 30), {}},
        DecisionCase{"silenceOnly", run('.', 500), {}},
        DecisionCase{"empty", "", {}},
        // Speech across the end of the first run (frame 3,052): the second run starts at frame
        // 3,050 and its first two frames are not used again.
        DecisionCase{"acrossTheFirstRun", run('.', 3040) + run('S', 100) + run('.', 160), {{30190, 31530}}},
        DecisionCase{"everyFrameOfTwoRuns", run('S', 3300), {{0, 33000}}}),
    [](const auto& info) { return std::string(info.param.name); });

// accepted tells whether the named scorer can take the bucket that this frame count leads to.
struct BucketCase {
    const char* name;
    const char* scorer;
    std::size_t frames;
    bool accepted;
};

class Buckets : public ::testing::TestWithParam<BucketCase> {};

TEST_P(Buckets, TheScorerInputIsPaddedToTheSmallestBucketThatHoldsTheFrames) {
    FsmnVadManager detector = manager("fsmn_frontend", GetParam().scorer);
    const auto audio = frames(run('S', GetParam().frames));
    if (GetParam().accepted) {
        // Loud audio from first to last frame gives one segment as long as the audio: 513 frames
        // end at 5130 ms. Padding must not lengthen it.
        EXPECT_EQ(detector.detect(audio), (Segments{{0, static_cast<std::int64_t>(GetParam().frames) * 10}}));
    } else {
        // The wrong input size is refused by the model itself, so its own error type arrives and
        // not an ASRError.
        EXPECT_THROW(detector.detect(audio), platform::coreml::MLModelError);
    }
}

// Each size is tried at its limit and one past it. 512 frames go to the 512 bucket and 1,025 to
// the 2,048 one, so a scorer fixed at 1,024 refuses both but takes 513 and 1,024.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Buckets,
    ::testing::Values(BucketCase{"upTo512", "fsmn_scorer", 512, true}, BucketCase{"from513", "fsmn_scorer", 513, true},
                      BucketCase{"upTo2048", "fsmn_scorer", 2048, true},
                      BucketCase{"from2049", "fsmn_scorer", 2049, true},
                      BucketCase{"wholeRun", "fsmn_scorer", 3052, true},
                      // A scorer that takes 1,024 frames alone shows which bucket was chosen.
                      BucketCase{"only1024Refuses512", "fsmn_scorer_1024", 512, false},
                      BucketCase{"only1024Takes513", "fsmn_scorer_1024", 513, true},
                      BucketCase{"only1024Takes1024", "fsmn_scorer_1024", 1024, true},
                      BucketCase{"only1024Refuses1025", "fsmn_scorer_1024", 1025, false}),
    [](const auto& info) { return std::string(info.param.name); });

// frames counts blocks of 160 samples, which equals feature frames except with the dense front
// end, where each block gives two.
struct FailureCase {
    const char* name;
    const char* frontEnd;
    const char* scorer;
    std::size_t frames;
    const char* message;
};

class FsmnFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FsmnFailure, IsAProcessingFailureWithItsText) {
    FsmnVadManager detector = manager(GetParam().frontEnd, GetParam().scorer);
    const auto error = thrownBy<ASRError>([&] { detector.detect(frames(run('S', GetParam().frames))); });
    EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed);
    // The std::string on the right makes this compare the text and not two pointers.
    EXPECT_EQ(error.what(), std::string("ASR processing failed: ") + GetParam().message);
}

// The shape messages give both the actual and the expected shape. In the last case 20 frames are
// padded to 512, so the scorer must return 512 rows and its 10 are refused.
INSTANTIATE_TEST_SUITE_P(
    Outputs, FsmnFailure,
    ::testing::Values(
        FailureCase{"noFeatures", "fsmn_frontend_nofeatures", "fsmn_scorer", 20,
                    "FSMN-VAD preprocessor produced no `features`"},
        FailureCase{"noScores", "fsmn_frontend", "fsmn_scorer_noscores", 20, "FSMN-VAD scorer produced no `scores`"},
        // Two frames per 160 samples: 3,074 frames do not fit the largest bucket.
        FailureCase{"moreFramesThanTheLargestBucket", "fsmn_frontend_dense", "fsmn_scorer", 1537,
                    "FSMN-VAD preprocessor produced more frames than the largest bucket"},
        FailureCase{"narrowFeatures", "fsmn_frontend_narrow", "fsmn_scorer", 10,
                    "FSMN-VAD preprocessor output `features` has the shape [1, 10, 399], expected [1, frames, 400]"},
        FailureCase{"scoresForTooFewFrames", "fsmn_frontend", "fsmn_scorer_short", 20,
                    "FSMN-VAD scorer output `scores` has the shape [1, 10, 2], expected [1, 512, classes]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FsmnVadManager, TheLargestBucketStillTakesTwoFramesPer160Samples) {
    FsmnVadManager detector = manager("fsmn_frontend_dense", "fsmn_scorer");
    // 1,536 blocks give 3,072 frames and an end of 30,720 ms, twice the audio's 15,360 ms, because
    // times are counted in feature frames. One more block would overflow the bucket.
    EXPECT_EQ(detector.detect(frames(run('S', 1536))), (Segments{{0, 30720}})) << "3,072 frames fill the largest bucket";
}

TEST(FsmnVadManager, AFrontEndOfOneFramePerRunEndsTheScanInsteadOfGoingBack) {
    const auto frontEnd = vadModel("fsmn_frontend_single");
    // 488,320 samples are 3,052 frames of 160, the length of one full run.
    const auto waveform = platform::coreml::MLMultiArray::make({1, 488320}, platform::coreml::MLMultiArrayDataType::float32);
    const auto features = frontEnd->prediction(
        platform::coreml::MLDictionaryFeatureProvider({{"waveform", platform::coreml::MLFeatureValue(waveform)}}));
    // Confirms that this front end really returns a single frame for a full run; otherwise the
    // check below would not reach the case it is meant for.
    ASSERT_EQ(features->featureValue("features")->multiArrayValue()->shape(), (std::vector<std::int64_t>{1, 1, 400}));
    // The second run would start at 160 × (1 − 2): before the first.
    FsmnVadManager detector(FsmnVadModels{frontEnd, vadModel("fsmn_scorer")});
    // 4,000 frames are more than one run holds, so the detector must decide where a second run
    // starts. One frame of speech is too short to open a segment, so the result is empty.
    EXPECT_EQ(detector.detect(frames(run('S', 4000))), Segments{});
}

TEST(FsmnVadManager, CallsFromSeveralThreadsAreServedOneAtATime) {
    FsmnVadManager detector = manager();
    const auto audio = frames(run('.', 50) + run('S', 100) + run('.', 200));
    // Declared after the detector and the audio, so if the test leaves early these futures are
    // destroyed first and wait for their threads while both still exist.
    std::vector<std::future<Segments>> calls;
    // std::launch::async forces real threads; the default policy could defer the calls and run
    // them one by one inside get(), which would test nothing. A window shared between overlapping
    // calls would show up as different segments.
    for (int t = 0; t < 4; ++t) calls.push_back(std::async(std::launch::async, [&] { return detector.detect(audio); }));
    for (auto& call : calls) EXPECT_EQ(call.get(), (Segments{{290, 1630}}));
}

TEST(FsmnVadManager, AnUnreadableFileIsTheConvertersError) {
    mirelo::testing::TempDir temp;
    FsmnVadManager detector = manager();
    // Any exception will do, since its type belongs to the audio converter and not to the
    // detector.
    EXPECT_ANY_THROW(detector.detect(platform::foundation::Url::fileURL(temp / "missing.wav")));
}

// Installs a test model bundle under the file name the loader looks for. The old copy is removed
// first, because a recursive copy into an existing folder would merge the two bundles.
void place(const fs::path& folder, const std::string& as, const std::string& from, const std::string& kind = ".mlmodelc") {
    fs::create_directories(folder);
    fs::remove_all(folder / as);
    fs::copy(vadBundle(from, kind), folder / as, fs::copy_options::recursive);
}

TEST(FsmnVadModels, LoadsTheFrontEndOnTheCpuAndTheScorerOnCpuAndNeuralEngine) {
    mirelo::testing::TempDir temp;
    place(temp.path(), "FsmnVadPreprocessor.mlmodelc", "fsmn_frontend");
    place(temp.path(), "FsmnVad.mlmodelc", "fsmn_scorer");
    EXPECT_TRUE(FsmnVadModels::modelsExist(temp.path()));
    const auto models = FsmnVadModels::load(temp.path());
    // The two models are given different compute units, so a setting shared by both would fail one
    // of these checks.
    EXPECT_EQ(models.preprocessor->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(models.scorer->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    FsmnVadManager detector(models);
    EXPECT_EQ(detector.detect(frames(run('S', 100) + run('.', 200))), (Segments{{0, 1130}}));
}

TEST(FsmnVadModels, PackagesAreCompiledWhenOnlyTheyExistAndNothingIsKept) {
    mirelo::testing::TempDir temp;
    // Temporary files are sent to a folder inside the test's own directory, so that leftovers from
    // compiling can be seen.
    mirelo::testing::ScopedEnv tmp{"TMPDIR", (temp / "tmp").string()};
    fs::create_directories(temp / "tmp");
    const fs::path folder = temp / "fsmn-vad";
    place(folder, "FsmnVadPreprocessor.mlpackage", "fsmn_frontend", ".mlpackage");
    place(folder, "FsmnVad.mlpackage", "fsmn_scorer", ".mlpackage");
    // modelsExist looks for compiled bundles, so it says no even though load can work from the
    // packages.
    EXPECT_FALSE(FsmnVadModels::modelsExist(folder));
    FsmnVadManager detector(FsmnVadModels::load(folder));
    EXPECT_EQ(detector.detect(frames(run('.', 50) + run('S', 100) + run('.', 200))), (Segments{{290, 1630}}));
    // Compiling must not leave a bundle beside the package, or later calls would find it.
    EXPECT_FALSE(fs::exists(folder / "FsmnVad.mlmodelc"));
    // The detector is still alive and has already run, so the loaded models don't need the
    // compiled copies on disk.
    EXPECT_TRUE(fs::is_empty(temp / "tmp")) << "the compiled copies are removed";
}

TEST(FsmnVadModels, AMissingModelIsNamedAndABrokenOnePassesItsError) {
    struct Case {
        const char* present;
        const char* from;
        const char* message;
    };
    // Each case installs one model and expects the message to name the other, which also shows
    // that neither alone satisfies modelsExist.
    for (const auto& c : {Case{"FsmnVad.mlmodelc", "fsmn_scorer", "FSMN-VAD model not found: FsmnVadPreprocessor"},
                          Case{"FsmnVadPreprocessor.mlmodelc", "fsmn_frontend", "FSMN-VAD model not found: FsmnVad"}}) {
        mirelo::testing::TempDir temp;
        place(temp.path(), c.present, c.from);
        EXPECT_FALSE(FsmnVadModels::modelsExist(temp.path()));
        const auto error = thrownBy<ASRError>([&] { FsmnVadModels::load(temp.path()); });
        EXPECT_EQ(error.what(), std::string("ASR processing failed: ") + c.message);
    }
    mirelo::testing::TempDir temp;
    // Both names are present here, so the search succeeds and the failure comes from loading the
    // bundle. It keeps its Core ML type and is not wrapped as an ASRError.
    place(temp.path(), "FsmnVadPreprocessor.mlmodelc", "silero_broken");
    place(temp.path(), "FsmnVad.mlmodelc", "fsmn_scorer");
    EXPECT_THROW(FsmnVadModels::load(temp.path()), platform::coreml::MLModelError);
}

// Gives each hub test its own data folder and a request counter. Nothing is on offer until serve()
// is called, so a test without it can't get its models by downloading.
class FsmnVadHub : public aurivox::testing::RepositoryHubTest {
protected:
    static constexpr const char* repo = "Orvella/fsmn-vad-coreml";

    // The folder that download() must return, kept in one place for the tests that install models
    // there beforehand.
    fs::path folder() const { return temp / "data" / "Aurivox" / "Models" / "fsmn-vad"; }

    void serve() {
        files.putFolder(repo, "main", "FsmnVadPreprocessor.mlmodelc", vadBundle("fsmn_frontend"));
        files.putFolder(repo, "main", "FsmnVad.mlmodelc", vadBundle("fsmn_scorer"));
    }
};

TEST_F(FsmnVadHub, MissingModelsAreDownloadedIntoTheModelsRoot) {
    serve();
    aurivox::testing::LogCapture log;
    // false means no forced download, so it is the empty folder that makes this call fetch the
    // models.
    EXPECT_EQ(FsmnVadModels::download(false, recordProgress()), folder());
    const std::string logged = log.release();
    EXPECT_TRUE(FsmnVadModels::modelsExist(folder()));
    EXPECT_GT(files.requests(), 0);
    EXPECT_FALSE(progress.empty());
    EXPECT_NE(logged.find(":FsmnVadModels] Downloading FSMN-VAD models from HuggingFace..."), std::string::npos)
        << logged;
}

TEST_F(FsmnVadHub, OnlyTheScorerPresentStillMeansADownload) {
    serve();
    // The front end is left out, so a check that looked at the scorer alone would wrongly skip the
    // download.
    place(folder(), "FsmnVad.mlmodelc", "fsmn_scorer");
    FsmnVadModels::download();
    EXPECT_TRUE(FsmnVadModels::modelsExist(folder()));
    EXPECT_GT(files.requests(), 0);
}

TEST_F(FsmnVadHub, BothModelsPresentSkipTheDownload) {
    place(folder(), "FsmnVadPreprocessor.mlmodelc", "fsmn_frontend");
    place(folder(), "FsmnVad.mlmodelc", "fsmn_scorer");
    aurivox::testing::LogCapture log;
    EXPECT_EQ(FsmnVadModels::download(), folder());
    const std::string logged = log.release();
    // serve() is not called here, and the count of 0 shows that the hub was not even asked whether
    // newer files exist.
    EXPECT_EQ(files.requests(), 0);
    EXPECT_NE(logged.find(":FsmnVadModels] FSMN-VAD models already present at: " + folder().string()),
              std::string::npos)
        << logged;
}

TEST_F(FsmnVadHub, AForcedDownloadDeletesTheFolderFirst) {
    serve();
    place(folder(), "FsmnVadPreprocessor.mlmodelc", "fsmn_frontend");
    place(folder(), "FsmnVad.mlmodelc", "fsmn_scorer");
    // A file that is not part of either model tells deletion apart from overwriting: new bundles
    // written over the old ones would leave it behind.
    std::ofstream(folder() / "stale.txt") << "old";
    EXPECT_EQ(FsmnVadModels::download(true), folder());
    // Both models were already present, so this also shows that true gets past the check that
    // would otherwise skip the download.
    EXPECT_FALSE(fs::exists(folder() / "stale.txt"));
    EXPECT_TRUE(FsmnVadModels::modelsExist(folder()));
    EXPECT_GT(files.requests(), 0);
}

TEST_F(FsmnVadHub, TheDetectorLoadsFromTheHubAndDetects) {
    serve();
    // load goes from an empty folder to a working detector in one call, and the segment below
    // shows that the fetched files are usable and not merely present.
    const auto detector = FsmnVadManager::load(recordProgress());
    EXPECT_EQ(detector->detect(frames(run('S', 100) + run('.', 200))), (Segments{{0, 1130}}));
    // The same path without a detector must hand back both models, neither of them null.
    const auto models = FsmnVadModels::downloadAndLoad();
    EXPECT_TRUE(models.preprocessor && models.scorer);
}

TEST_F(FsmnVadHub, AFailedDownloadIsTheHubsError) {
    // Offline mode stops the download before a request is sent, so the counter stays at 0 and the
    // client's own error reaches the caller.
    HFClient::setOfflineMode(true);
    EXPECT_ANY_THROW(FsmnVadModels::download());
    EXPECT_EQ(files.requests(), 0);
}

}  // namespace
