#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "OfflineModels.h"
#include "OfflineReferences.h"
#include "TwoVoiceRecording.h"
#include "aurivox/diarizer/offline/OfflineDiarizationError.h"
#include "aurivox/diarizer/offline/OfflineDiarizerManager.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/Url.h"
#include "aurivox/shared/AudioSourceError.h"
#include "support/AudioTools.h"
#include "support/ImplausibleRateFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace aurivox;
using platform::foundation::FileIO;
using platform::foundation::Url;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

namespace fs = std::filesystem;

// The root folder is a macro that the build has to define as a path string.
fs::path standIn(const std::string& name) {
    return fs::path(AURIVOX_DIARIZER_TEST_MODELS) / (name + ".mlmodelc");
}

// Linux lists one entry per live thread of the process here, so the count includes threads started
// by libraries, not only the manager's workers.
std::size_t threadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Progress calls as they arrived, with the threads they came from.
struct ProgressLog {
    // Guards both containers while callbacks write from another thread. The tests read them
    // without the lock, after the run has returned or thrown.
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    std::set<std::thread::id> threads;

    // The callback holds a pointer to this log, so the log must outlive the run it is passed to.
    OfflineDiarizerManager::ProgressCallback callback() {
        return [this](std::int64_t done, std::int64_t total) {
            std::lock_guard lock(mutex);
            calls.emplace_back(done, total);
            threads.insert(std::this_thread::get_id());
        };
    }
};

class OfflineDiarizerManagerHub : public aurivox::testing::RepositoryHubTest {
protected:
    // The offline repository with the stand-in models; `psi` is the parameters file's text.
    void serveOfflineDiarizer(const std::string& psi) {
        files.putFolder(diarizerRepo, diarizerCommit, "Segmentation.mlmodelc", standIn("OfflineSegmentation"));
        files.putFolder(diarizerRepo, diarizerCommit, "FBank.mlmodelc", standIn("OfflineFBank"));
        files.putFolder(diarizerRepo, diarizerCommit, "Embedding.mlmodelc", standIn("OfflineEmbedding"));
        files.putFolder(diarizerRepo, diarizerCommit, "PldaRho.mlmodelc",
                        aurivox::testing::offlineDiarizerData() / "PldaRho.mlmodelc");
        // The text is the caller's choice, so a test can break the parameters while all the model
        // folders stay loadable.
        files.put(diarizerRepo, diarizerCommit, "plda-parameters.json", psi);
    }
    static std::string goodParameters() {
        return FileIO::read(aurivox::testing::offlineDiarizerData() / "plda-parameters.json");
    }
    // The first download of the parameters file gets `first`, every later one `then`.
    void serveParametersInTurn(const std::string& first, const std::string& then) {
        serveOfflineDiarizer(first);
        // The served flag lives inside the closure, which is why the lambda is mutable. The swap
        // happens once, on the first request for the parameters file; requests for other paths
        // change nothing.
        files.onFile([this, then, served = false](const std::string& path) mutable {
            if (path != "plda-parameters.json" || served) return;
            served = true;
            files.put(diarizerRepo, diarizerCommit, "plda-parameters.json", then);
        });
    }
};

TEST_F(OfflineDiarizerManagerHub, AnInvalidConfigurationFailsBeforeAnyModelOrAudioIsTouched) {
    // The repository is complete, so the zero requests counted at the end are due to the early
    // configuration check and not to a lack of files.
    serveOfflineDiarizer(goodParameters());
    auto config = OfflineDiarizerConfig();
    config.clustering.threshold = 0;
    OfflineDiarizerManager manager(config);
    // Both entry points must check the configuration first. The file does not exist, so opening it
    // before the check would end in a different error.
    for (const bool fromFile : {false, true}) {
        try {
            if (fromFile) manager.process(Url::fileURL(temp / "missing.wav"));
            else manager.process(std::vector<float>(16000, 0.1f));
            FAIL();
        } catch (const OfflineDiarizationError& error) {
            EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::invalidConfiguration);
            EXPECT_EQ(error.message(), "clustering.threshold must be within (0, 2], got 0.0");
        }
    }
    EXPECT_EQ(files.requests(), 0);
    EXPECT_FALSE(manager.hasModels());
}

TEST_F(OfflineDiarizerManagerHub, LoadsOnceAndAForcedReloadDeletesTheCachedRepository) {
    serveOfflineDiarizer(goodParameters());
    OfflineDiarizerManager manager;
    manager.prepareModels(models);
    ASSERT_TRUE(manager.hasModels());
    // Matching the reference values shows that the downloaded parameters were decoded, not merely
    // stored.
    EXPECT_EQ(manager.models()->pldaPsi, aurivox::testing::offlineModelSet().pldaPsi);
    EXPECT_GT(files.requests(), 0);

    // Clears the first load's requests, so the zero below speaks for the second call alone.
    files.resetCounts();
    aurivox::testing::LogCapture log;
    manager.prepareModels(models);
    const std::string logged = log.release();
    EXPECT_EQ(files.requests(), 0);
    EXPECT_NE(logged.find("Offline diarizer models already prepared; skipping load"), std::string::npos);

    // This file is not part of the served repository. Downloading over the old folder would leave
    // it in place, so its absence later shows that the whole folder was deleted.
    const fs::path marker = models / "speaker-diarization" / "left-over";
    FileIO::write(marker, "x");
    // Kept for comparison: a forced reload must install a new model, not hand back the one already
    // held.
    const auto before = manager.models()->segmentationModel;
    manager.prepareModels(models, std::nullopt, true);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(fs::exists(models / "speaker-diarization" / "Segmentation.mlmodelc" / "model.onnx"));
    EXPECT_GT(files.fileRequests().size(), 0u);
    EXPECT_NE(manager.models()->segmentationModel, before);
}

TEST_F(OfflineDiarizerManagerHub, AFailedLoadPurgesAndLoadsOnceMore) {
    // Valid JSON without the expected tensors: the download succeeds and only decoding fails. The
    // retry has to purge the cached copy, or it would read the same bad text again.
    serveParametersInTurn(R"({"tensors": {}})", goodParameters());
    OfflineDiarizerManager manager;
    aurivox::testing::LogCapture log;
    manager.prepareModels(models);
    const std::string logged = log.release();
    ASSERT_TRUE(manager.hasModels());
    EXPECT_EQ(manager.models()->pldaPsi, aurivox::testing::offlineModelSet().pldaPsi);
    const auto failed =
        logged.find("Initial offline diarizer model load failed: Processing failed: Failed to decode PLDA psi parameters");
    // ASSERT stops here with the whole log printed, since the order checks below mean nothing
    // without this entry.
    ASSERT_NE(failed, std::string::npos) << logged;
    const auto fallback = logged.find("Attempting fallback download and compilation");
    const auto completed = logged.find("Fallback download + compile completed in ");
    // npos is the largest position, so a missing entry would pass as "later". The final npos check
    // on completed closes that gap for both: if fallback were missing, it could not be less than
    // completed.
    EXPECT_LT(failed, fallback);
    EXPECT_LT(fallback, completed);
    EXPECT_NE(completed, std::string::npos);
    EXPECT_NE(logged.find("s at " + models.string()), std::string::npos);
    EXPECT_EQ(logged.find("macOS 14"), std::string::npos);
}

TEST_F(OfflineDiarizerManagerHub, WhenBothLoadsFailTheSecondErrorLeavesAndTheOldSetStays) {
    // The two texts fail differently: the first is not JSON at all, the second parses but lacks
    // the tensors. The message caught below therefore tells which attempt's error reached the
    // caller.
    serveParametersInTurn("{not json", R"({"tensors": {}})");
    OfflineDiarizerManager manager;
    // Gives the manager a working set to lose. Since a prepared manager skips loading, the call
    // below needs its force argument to reach the failing downloads.
    manager.initialize(aurivox::testing::offlineModelSet());
    const auto installed = manager.models()->segmentationModel;
    aurivox::testing::LogCapture log;
    try {
        manager.prepareModels(models, std::nullopt, true);
        FAIL();
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::processingFailed);
        EXPECT_EQ(error.message(), "Failed to decode PLDA psi parameters");
    }
    const std::string logged = log.release();
    // The old set is still installed, so a new one may replace it only after loading has fully
    // succeeded.
    EXPECT_EQ(manager.models()->segmentationModel, installed);
    const auto first = logged.find("Initial offline diarizer model load failed: ");
    const auto second =
        logged.find("Fallback offline diarizer model load failed: Processing failed: Failed to decode PLDA psi parameters");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(OfflineDiarizerManagerHub, PrepareLoadsMissingModelsItself) {
    serveOfflineDiarizer(goodParameters());
    OfflineDiarizerManager manager;
    // The package's own models root lies under XDG_DATA_HOME.
    const auto prepared = manager.prepare(std::vector<float>(32000, 0.0f));
    EXPECT_TRUE(manager.hasModels());
    EXPECT_TRUE(fs::exists(temp / "data" / "Aurivox" / "Models" / "speaker-diarization" / "plda-parameters.json"));
    // 32000 samples are less than one window of 160000 and still make one chunk. Silence alone
    // does not make preparation fail.
    EXPECT_EQ(prepared.segmentation.numChunks, 1);
}

// A manager with the stand-in models installed, for preparation and whole runs.
class OfflineDiarizerManagerRun : public ::testing::Test {
protected:
    // Installs the models directly, so these tests neither download nor depend on the hub fixture.
    OfflineDiarizerManager manager(OfflineDiarizerConfig config = {}) {
        OfflineDiarizerManager made(std::move(config));
        made.initialize(aurivox::testing::offlineModelSet());
        return made;
    }

    // The two-voice recording as a file of the given kind ("wav" or "m4a").
    fs::path recordingFile(const std::string& extension) {
        const auto& samples = aurivox::testing::twoVoiceRecording().samples;
        const fs::path raw = files / "recording.raw";
        // Writes the floats as bare bytes with no header, which is why the sox command has to
        // spell out rate, sample type, width and channel count.
        FileIO::write(raw, std::string_view(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float)));
        const fs::path wav = files / "recording.wav";
        // The WAV is made once per test and reused, both by later calls and as the source of the
        // compressed file.
        if (!fs::exists(wav))
            AudioTools::run("sox -t raw -r 16000 -e floating-point -b 32 -c 1 " + AudioTools::quoted(raw) + " -b 16 " +
                            AudioTools::quoted(wav));
        if (extension == "wav") return wav;
        const fs::path other = files / ("recording." + extension);
        AudioTools::run("ffmpeg -loglevel error -y -i " + AudioTools::quoted(wav) + " -c:a aac -b:a 128k " +
                        AudioTools::quoted(other));
        return other;
    }

    bool scratchEmpty() const { return fs::is_empty(scratch.path()); }

    mirelo::testing::TempDir files;
    mirelo::testing::TempDir scratch;  // where the converted samples of a file go
    // Must stay declared after scratch: members are initialized in declaration order, and this one
    // reads the folder's path. Destruction runs in reverse, so this object goes before the folder
    // does.
    mirelo::testing::ScopedEnv tmpdir{"TMPDIR", scratch.path().string()};
};

TEST_F(OfflineDiarizerManagerRun, EmptyAudioHasNoSpeechAndNoProgress) {
    auto diarizer = manager();
    ProgressLog progress;
    try {
        diarizer.process(std::vector<float>{}, progress.callback());
        FAIL();
    } catch (const OfflineDiarizationError& error) {
        EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::noSpeechDetected);
        EXPECT_STREQ(error.what(), "No speech detected in audio");
    }
    // The refusal comes before any window is announced, so a caller sees no progress that then
    // goes nowhere.
    EXPECT_TRUE(progress.calls.empty());
}

TEST_F(OfflineDiarizerManagerRun, ProgressCountsWindowsFromTheSegmentationThread) {
    struct Case {
        std::size_t samples;
        std::int64_t total;
    };
    auto diarizer = manager();
    // The count is the sample count divided by the step of 32000, rounded up: 160000 gives 5,
    // 168000 gives 5.25 and so 6, and a single sample gives 1. Windows that run past the end of
    // the audio are counted too.
    for (const Case& test : {Case{160000, 5}, Case{168000, 6}, Case{1, 1}}) {
        ProgressLog progress;
        const auto prepared = diarizer.prepare(std::vector<float>(test.samples, 0.0f), progress.callback());
        std::vector<std::pair<std::int64_t, std::int64_t>> expected;
        // Progress must arrive as (1, total), (2, total) up to (total, total), with no gap, repeat
        // or change of order.
        for (std::int64_t i = 1; i <= test.total; ++i) expected.emplace_back(i, test.total);
        EXPECT_EQ(progress.calls, expected) << test.samples;
        EXPECT_EQ(prepared.segmentation.numChunks, test.total);
        // Callbacks never run on the thread that called prepare(), so a callback touching the
        // caller's data needs its own locking.
        EXPECT_EQ(progress.threads.count(std::this_thread::get_id()), 0u);
    }
}

TEST_F(OfflineDiarizerManagerRun, AnExtractionFailureStopsTheSegmentationAndLeavesNoThreadBehind) {
    auto broken = aurivox::testing::offlineModelSet();
    // Putting the segmentation model in the feature slot makes extraction fail while segmentation
    // itself still works, so one worker's error has to end the other.
    broken.fbankModel = broken.segmentationModel;  // no "fbank_features" output
    OfflineDiarizerManager diarizer;
    diarizer.initialize(broken);
    const auto fails = [&] {
        try {
            diarizer.prepare(aurivox::testing::twoVoiceRecording().samples);
            ADD_FAILURE();
        } catch (const OfflineDiarizationError& error) {
            EXPECT_EQ(error.errorCase(), OfflineDiarizationError::Case::modelNotLoaded);
        }
    };
    fails();  // the model runtime's own thread pools start on first use and stay
    const std::size_t before = threadCount();
    fails();
    // A worker that was not joined would show up as an extra thread here.
    EXPECT_EQ(threadCount(), before);
}

TEST_F(OfflineDiarizerManagerRun, TheCallersStopReachesBothWorkers) {
    auto diarizer = manager();
    std::stop_source stop;
    // Requested before the run starts, so the outcome does not hang on timing. The cancellation
    // has to surface on the calling thread as CancellationError, not wrapped as a diarization
    // error.
    stop.request_stop();
    EXPECT_THROW(diarizer.prepare(aurivox::testing::twoVoiceRecording().samples, {}, stop.get_token()),
                 platform::foundation::CancellationError);
}

// Two voices taking turns, from a WAV and an m4a file: two speakers whose segments follow
// the turns to within a second.
class TwoVoiceFile : public OfflineDiarizerManagerRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(TwoVoiceFile, GivesTwoSpeakersFollowingTheTurns) {
    const auto& recording = aurivox::testing::twoVoiceRecording();
    auto diarizer = manager();
    const auto result = diarizer.process(Url::fileURL(recordingFile(GetParam())));
    EXPECT_TRUE(scratchEmpty());
    EXPECT_FALSE(result.chunkEmbeddings().has_value());
    EXPECT_GT(result.timings()->audioLoadingSeconds(), 0);

    // Each speaker id speaks for one voice.
    std::map<std::string, std::set<bool>> voices;  // id -> low voice?
    for (const auto& segment : result.segments()) {
        // A segment belongs to the turn that contains its middle, so edges that spill slightly
        // into the next turn do not matter. One whose middle lies in no turn votes for neither
        // voice.
        const double middle = (segment.startTimeSeconds() + segment.endTimeSeconds()) / 2;
        for (const auto* spans : {&recording.low, &recording.high}) {
            for (const auto& [from, to] : *spans) {
                // The address of the span list tells the voices apart: true stands for low, false
                // for high.
                if (middle >= from && middle < to) voices[segment.speakerId()].insert(spans == &recording.low);
            }
        }
    }
    ASSERT_EQ(voices.size(), 2u);
    // One voice per id would still allow both ids to stand for the same voice. The turn check
    // below rules that out, because the other voice's turns would find no matching segment.
    for (const auto& [id, which] : voices) EXPECT_EQ(which.size(), 1u) << id;
    // Every turn starts and ends at a segment boundary of its voice's speaker.
    for (const auto* spans : {&recording.low, &recording.high}) {
        for (const auto& [from, to] : *spans) {
            bool starts = false, ends = false;
            for (const auto& segment : result.segments()) {
                // Skips segments of the other voice's speaker.
                if (*voices[segment.speakerId()].begin() != (spans == &recording.low)) continue;
                // Start and end are looked for separately, so a turn split into several segments
                // still passes if its first and last edges lie within a second.
                starts = starts || std::abs(segment.startTimeSeconds() - from) < 1.0;
                ends = ends || std::abs(segment.endTimeSeconds() - to) < 1.0;
            }
            EXPECT_TRUE(starts) << from;
            EXPECT_TRUE(ends) << to;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OfflineDiarizerManager, TwoVoiceFile, ::testing::Values("wav", "m4a"));

TEST_F(OfflineDiarizerManagerRun, AnExactCountGivesThatManySpeakersAndExposedEmbeddings) {
    // The recording has only two voices, so three ids can come only from the requested count
    // overriding what clustering would find.
    auto config = OfflineDiarizerConfig().withSpeakers(3);
    config.exposeChunkEmbeddings = true;
    auto diarizer = manager(config);
    // Runs the two stages separately, so the exposed embeddings can be compared with the prepared
    // ones: one for each, none dropped.
    const auto prepared = diarizer.prepare(aurivox::testing::twoVoiceRecording().samples);
    const auto result = diarizer.cluster(prepared);
    std::set<std::string> ids;
    for (const auto& chunk : result.chunkEmbeddings().value()) ids.insert(chunk.speakerId);
    EXPECT_EQ(ids, (std::set<std::string>{"S1", "S2", "S3"}));
    EXPECT_EQ(result.chunkEmbeddings()->size(), prepared.timedEmbeddings.size());
}

TEST_F(OfflineDiarizerManagerRun, AFailedExportStillRemovesTheConvertedSamples) {
    // An ordinary file used as a folder in the export path makes the write fail, and that happens
    // after the samples have been converted.
    FileIO::write(files / "plain-file", "x");
    auto config = OfflineDiarizerConfig();
    config.exportSettings.embeddingsPath = (files / "plain-file" / "embeddings.json").string();
    auto diarizer = manager(config);
    EXPECT_THROW(diarizer.process(Url::fileURL(recordingFile("wav"))), platform::foundation::FileError);
    EXPECT_TRUE(scratchEmpty());

    config.exportSettings.embeddingsPath = (files / "embeddings.json").string();
    // The first manager holds its own copy of the configuration, so the corrected path needs a new
    // one.
    auto exporting = manager(config);
    exporting.process(Url::fileURL(recordingFile("wav")));
    const auto exported = platform::foundation::JsonText::parse(FileIO::read(files / "embeddings.json"));
    EXPECT_GT(exported.size(), 2u);
    EXPECT_TRUE(scratchEmpty());
}

// A file whose header declares a rate no recording has is refused before its samples are
// converted: nothing reaches the temporary folder and no model runs.
TEST_F(OfflineDiarizerManagerRun, AFileDeclaringARateNoRecordingHasIsRefusedBeforeAnySampleIsConverted) {
    auto diarizer = manager();
    for (const fs::path& file : mirelo::testing::ImplausibleRateFiles::write(files.path())) {
        // Names the file in failure output, since all files share the checks in this loop.
        SCOPED_TRACE(file.filename().string());
        try {
            diarizer.process(Url::fileURL(file));
            FAIL() << "diarized";
        } catch (const AudioSourceError& error) {
            // The message must quote the bare file name and not the full path.
            EXPECT_NE(std::string(error.what()).find("\"" + file.filename().string() + "\" declares a sample rate of "),
                      std::string::npos)
                << error.what();
        }
        // Checked after each file, so a leftover is blamed on the file that caused it.
        EXPECT_TRUE(scratchEmpty());
    }
}

}  // namespace
