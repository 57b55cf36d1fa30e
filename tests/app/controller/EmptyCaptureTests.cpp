// A capture with nothing in it is never filed as an empty note, whichever way it comes to be
// processed: a call's first run, retried, or imported from the device inbox.
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;

constexpr const char* nothingRecorded = "Nothing was recorded \u2014 the mic read silence and no system audio was captured.";

// Runs file notes for real under `kb/`, so an empty capture that got through would leave one.
class EmptyCapture : public ::testing::Test {
protected:
    EmptyCapture() {
        AppConfig config = testing::filingConfig(root, "Mirelo recording", "");
        config.destinations.deviceInbox = (dir / "device").string();
        testing::writeConfig(dir / "config.json", config);
        controller = std::make_unique<AppController>(testing::testOptions(dir.path(), log));
    }

    std::size_t notesFiled() const {
        std::size_t notes = 0;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            if (it->path().extension() == ".md") ++notes;
        return notes;
    }
    bool settled() {
        return testing::waitFor([&] { return testing::idle(*controller); });
    }
    // An 11 s capture's row, a minute ago, its capture folder made.
    RecordingRecord capture(const std::string& title, RecordingRecord::Status status) const {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = title;
        row.recordedAt = Date::now().adding(-60);
        row.endedAt = row.recordedAt.adding(11);
        row.status = status;
        const fs::path folder = dir / "support" / "captures" / row.id.string();
        fs::create_directories(folder);
        row.captureDir = folder.string();
        return row;
    }
    // Filed when heard; otherwise its row failed with why, and nothing filed.
    void expectFiledOnlyIfHeard(const Uuid& id, bool heard) const {
        const RecordingRecord after = *controller->history().record(id);
        if (heard) {
            EXPECT_EQ(after.status, RecordingRecord::Status::completed) << after.errorText.value_or("");
            EXPECT_EQ(notesFiled(), 1u);
            return;
        }
        EXPECT_EQ(after.status, RecordingRecord::Status::failed);
        EXPECT_EQ(after.errorText, nothingRecorded);
        EXPECT_EQ(after.silent, true);
        EXPECT_FALSE(after.documentPath);
        EXPECT_EQ(notesFiled(), 0u);
        EXPECT_EQ(log.count("empty capture: mic silent and no system audio"), 1);
        EXPECT_TRUE(controller->allRecents().at(0).retryable);
        EXPECT_TRUE(controller->allRecents().at(0).isEmpty);
    }

    testing::TempDir dir;
    fs::path root = dir / "kb";
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

struct Track {
    const char* name;    // the file in the capture folder
    const char* effect;  // sox's synthesis; silence is a sine at no volume
};

struct RetryCase {
    const char* name;
    std::vector<Track> tracks;
    bool heard;
};

class RetryingACapture : public EmptyCapture, public ::testing::WithParamInterface<RetryCase> {};

// The first run of a silent capture failed its row with why; the retry says the same and files
// nothing, while a capture with sound on any track is filed as always.
TEST_P(RetryingACapture, FilesOnlyWhatWasHeard) {
    const RetryCase& c = GetParam();
    RecordingRecord row = capture("Mirelo recording", RecordingRecord::Status::failed);
    row.silent = true;
    row.errorText = nothingRecorded;
    const fs::path folder(*row.captureDir);
    for (const Track& track : c.tracks) testing::AudioTools::synth(folder / track.name, 48000, 1, 11, track.effect);
    row.audioPath = (folder / c.tracks.front().name).string();
    controller->history().upsert(row);

    controller->retry(row.id);
    ASSERT_TRUE(settled());
    expectFiledOnlyIfHeard(row.id, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, RetryingACapture,
    ::testing::Values(RetryCase{"silentMicrophone", {{"audio.caf", "sine 440 vol 0"}}, false},
                      RetryCase{"hissBelowTheSilenceLevel", {{"audio.caf", "whitenoise vol 0.002"}}, false},
                      RetryCase{"silentMixOfSilentTracks",
                                {{"call-mixed.wav", "sine 440 vol 0"}, {"audio.caf", "sine 440 vol 0"},
                                 {"system.caf", "sine 300 vol 0"}},
                                false},
                      RetryCase{"aTone", {{"audio.caf", "sine 440 vol 0.3"}}, true},
                      RetryCase{"silentMicrophoneHeardSystem",
                                {{"audio.caf", "sine 440 vol 0"}, {"system.caf", "sine 300 vol 0.3"}}, true}),
    [](const auto& info) { return info.param.name; });

struct FirstRunCase {
    const char* name;
    float micPeak;         // as the capture measured it
    const char* mic;       // sox's synthesis of each track
    const char* system;
    bool heard;
};

void PrintTo(const FirstRunCase& c, std::ostream* out) { *out << c.name; }

class FirstRunOfACall : public EmptyCapture, public ::testing::WithParamInterface<FirstRunCase> {};

// A call as its stop hands it over (the microphone's peak measured, the other side's track
// beside it, starting a little later): nothing heard on either track files nothing and fails its
// row with why, as a retry does; sound on either track is filed.
TEST_P(FirstRunOfACall, FilesOnlyWhatWasHeard) {
    const FirstRunCase& c = GetParam();
    RecordingRecord row = capture("Zoom call", RecordingRecord::Status::processing);
    row.activeApp = "Zoom";
    row.isCall = true;
    const fs::path folder(*row.captureDir);
    testing::AudioTools::synth(folder / "audio.caf", 48000, 1, 11, c.mic);
    testing::AudioTools::synth(folder / "system.caf", 48000, 2, 10.6, c.system);
    row.audioPath = (folder / "audio.caf").string();
    controller->history().upsert(row);

    Recording call;
    call.id = Uuid::random();
    call.audioURL = platform::foundation::Url::fileURL(folder / "audio.caf");
    call.micAudioURL = call.audioURL;
    call.systemAudioURL = platform::foundation::Url::fileURL(folder / "system.caf");
    call.systemAudioStartOffset = 0.4;
    call.startedAt = row.recordedAt;
    call.endedAt = row.endedAt;
    call.peakLevel = c.micPeak;
    controller->runPipeline(call, row.id, std::nullopt, 0);
    ASSERT_TRUE(settled());
    expectFiledOnlyIfHeard(row.id, c.heard);
    if (!c.heard) {
        EXPECT_EQ(controller->history().record(row.id)->title, "Zoom call");  // as the list shows it
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, FirstRunOfACall,
    ::testing::Values(FirstRunCase{"bothSilent", 0.0f, "sine 440 vol 0", "sine 300 vol 0", false},
                      FirstRunCase{"hissBelowTheSilenceLevelOnBoth", 0.004f, "whitenoise vol 0.002",
                                   "whitenoise vol 0.002", false},
                      FirstRunCase{"theOtherSideHeard", 0.0f, "sine 440 vol 0", "sine 300 vol 0.3", true},
                      FirstRunCase{"theOtherSideHeardJustAboveTheSilenceLevel", 0.0f, "sine 440 vol 0",
                                   "sine 300 vol 0.02", true},
                      FirstRunCase{"theMicrophoneHeard", 0.3f, "sine 440 vol 0.3", "sine 300 vol 0", true}),
    [](const auto& info) { return info.param.name; });

// A memo of silence dropped into the device inbox is imported, and says it holds nothing.
TEST_F(EmptyCapture, ASilentMemoFromTheInboxFilesNothing) {
    for (const bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "heard" : "silent");
        const DeviceCapture capture = testing::dropIntoInbox(
            dir / "device" / "Inbox", "memo.wav",
            [&](const fs::path& audio) {
                testing::AudioTools::synth(audio, 16000, 1, 11, heard ? "sine 440 vol 0.3" : "sine 440 vol 0");
            },
            Date::now().adding(heard ? -600 : -1200), 11);

        controller->ingest(DeviceInbox::pending(dir / "device"));
        ASSERT_TRUE(settled());
        const RecordingRecord row = *controller->history().record(capture.id);
        EXPECT_EQ(row.status, heard ? RecordingRecord::Status::completed : RecordingRecord::Status::failed);
        EXPECT_EQ(row.errorText, heard ? std::nullopt : std::optional<std::string>(nothingRecorded));
        EXPECT_EQ(row.silent, std::optional<bool>(!heard));
        EXPECT_EQ(notesFiled(), heard ? 1u : 0u);
    }
}

}  // namespace
}  // namespace mirelo
