#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/controller/AppController.h"
#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/inbox/DeviceInbox.h"
#include "core/stages/FrontMatterReader.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/DeclaredRateWav.h"
#include "support/ImplausibleRateFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Uuid;

// A controller whose device inbox is a real folder of the test's, with a pipeline that only
// copies its context (the recording handed over).
class InboxImport : public ::testing::Test {
protected:
    InboxImport() {
        fs::create_directories(inbox());
        AppConfig config = testing::testConfig(dir / "notes", context());
        config.destinations.deviceInbox = (dir / "device").string();
        testing::writeConfig(dir / "config.json", config);
        controller = std::make_unique<AppController>(testing::testOptions(dir.path(), log));
    }
    ~InboxImport() override { testing::waitFor([&] { return controller->workInFlight() == 0; }); }

    fs::path inbox() const { return dir / "device" / "Inbox"; }
    fs::path processed() const { return dir / "device" / "Processed"; }
    fs::path context() const { return dir / "ctx.json"; }
    fs::path captures() const { return dir / "support" / "captures"; }

    // A capture waiting in the inbox: the audio (spoken, or the given bytes) and its sidecar.
    DeviceCapture drop(const std::string& audioName, std::optional<std::string> bytes = std::nullopt) {
        DeviceCapture capture;
        capture.id = Uuid::random();
        capture.deviceName = "Pixel 8";
        capture.deviceModel = "phone";
        capture.startedAt = Date::fromUnixSeconds(1765794600);  // 2025-12-15 10:30 UTC
        capture.duration = 1800;
        capture.audioFilename = audioName;
        capture.appVersion = "1.0";
        if (bytes)
            FileIO::write(inbox() / audioName, *bytes);
        else
            testing::AudioTools::speak(inbox() / audioName, "the budget is final");
        FileIO::write(inbox() / (capture.id.string() + ".json"), DeviceInbox::makeEncoder().encode(capture));
        return capture;
    }
    void rewrite(const DeviceCapture& capture) {
        FileIO::write(inbox() / (capture.id.string() + ".json"), DeviceInbox::makeEncoder().encode(capture));
    }
    std::vector<DeviceInbox::Pending> waiting() { return DeviceInbox::pending(dir / "device"); }
    bool waitForRuns() {
        return testing::waitFor([&] { return testing::idle(*controller); });
    }

    mirelo::testing::TempDir dir;
    mirelo::testing::ScopedEnv zone{"TZ", std::string("UTC")};
    mirelo::testing::ScopedEnv locale{"LC_ALL", std::string("de_DE.UTF-8")};
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

TEST_F(InboxImport, ACaptureBecomesARecordingAndIsArchived) {
    DeviceCapture capture = drop("Memo 12.WAV");
    capture.sessionID = "standup";
    capture.sessionLabel = "Daily";
    rewrite(capture);
    const std::string audioBytes = FileIO::read(inbox() / "Memo 12.WAV");
    const double seconds = *AppController::audioSeconds(platform::foundation::Url::fileURL(inbox() / "Memo 12.WAV"));

    controller->ingest(waiting());

    const std::string id = capture.id.string();
    const fs::path copy = captures() / id / (id + ".wav");
    EXPECT_EQ(FileIO::read(copy), audioBytes);
    const auto row = controller->history().record(capture.id);
    ASSERT_TRUE(row);
    RecordingRecord expected;
    expected.id = capture.id;
    // The device name, a spaced em dash and the medium date with the short time, in the
    // user's locale.
    expected.title = "Pixel 8 \u2014 15.12.2025, 10:30";
    expected.recordedAt = capture.startedAt;
    // As long as its audio, whatever the sidecar says (1800 s).
    expected.endedAt = capture.startedAt.adding(seconds);
    expected.status = RecordingRecord::Status::processing;
    expected.captureDir = (captures() / id).string();
    expected.audioPath = copy.string();
    EXPECT_EQ(*row, expected);
    ASSERT_EQ(controller->allRecents().size(), 1u);
    EXPECT_EQ(controller->allRecents()[0].status, RecordingRecord::Status::processing);

    EXPECT_TRUE(controller->sessions().isRemote(capture.id));
    EXPECT_TRUE(log.contains("device inbox: importing Memo 12.WAV from Pixel 8"));

    EXPECT_TRUE(fs::is_empty(inbox()));
    EXPECT_TRUE(fs::exists(processed() / "Memo 12.WAV"));
    EXPECT_TRUE(fs::exists(processed() / (id + ".json")));

    // The run got the copy and files it under the row's own id, whatever id the import gave
    // the recording it handed over.
    ASSERT_TRUE(waitForRuns());
    const Recording handed = testing::handedOver(context());
    EXPECT_EQ(handed.audioURL.path(), copy);
    EXPECT_EQ(handed.id, capture.id);
    EXPECT_EQ(handed.title, expected.title);
    EXPECT_EQ(handed.startedAt, capture.startedAt);
    EXPECT_EQ(handed.endedAt, expected.endedAt);
    EXPECT_FALSE(handed.isNote);
    EXPECT_EQ(controller->history().record(capture.id)->status, RecordingRecord::Status::completed);
}

// Whatever length the sidecar claims (negative, none, longer than any recording, a little off),
// the recording lasts as long as its audio: the row, the recording handed over, and the note
// the transcribe stage writes of it.
TEST_F(InboxImport, TheLengthComesFromTheAudioWhateverTheSidecarSays) {
    const std::vector<double> claimed = {-5, -0.5, 0, 0.25, 3, 1800, 86400.0 * 365 * 1000, 1e300, -1e300};
    for (const double duration : claimed) {
        SCOPED_TRACE("the sidecar says " + std::to_string(duration));
        DeviceCapture capture = drop("memo.wav");
        capture.duration = duration;
        capture.sessionID = "standup";
        rewrite(capture);
        const double seconds = *AppController::audioSeconds(platform::foundation::Url::fileURL(inbox() / "memo.wav"));
        ASSERT_GT(seconds, 0.5);
        controller->ingest(waiting());
        EXPECT_TRUE(controller->sessions().isRemote(capture.id));
        ASSERT_TRUE(waitForRuns());
        const auto row = controller->history().record(capture.id);
        ASSERT_TRUE(row && row->endedAt);
        EXPECT_NEAR(row->endedAt->secondsSince(row->recordedAt), seconds, 0.001);
        const Recording handed = testing::handedOver(context());
        ASSERT_TRUE(handed.durationSeconds());
        EXPECT_NEAR(*handed.durationSeconds(), seconds, 0.001);
        for (const auto& entry : fs::directory_iterator(processed())) fs::remove(entry.path());
    }
}

// The note as the built-in transcribe stage writes it of a capture whose sidecar says -5 s.
TEST(InboxImportNote, ANegativeLengthNeverReachesTheNote) {
    mirelo::testing::TempDir dir;
    testing::LogLines log;
    AppConfig config = testing::testConfig(dir / "notes", dir / "ctx.json");
    for (auto& stage : config.pipeline.stages)
        stage.provider = stage.id == StageID::transcribe || stage.id == StageID::persist ? StageProvider::native()
                                                                                         : StageProvider::disabled();
    config.destinations.deviceInbox = (dir / "device").string();
    testing::writeConfig(dir / "config.json", config);
    AppController controller(testing::testOptions(dir.path(), log));
    const DeviceCapture capture = testing::dropIntoInbox(
        dir / "device" / "Inbox", "memo.wav",
        [](const fs::path& audio) { testing::AudioTools::speak(audio, "the budget is final and the launch moves"); },
        Date::fromUnixSeconds(1765794600), -5);
    const double seconds =
        *AppController::audioSeconds(platform::foundation::Url::fileURL(dir / "device" / "Inbox" / "memo.wav"));
    controller.ingest(DeviceInbox::pending(dir / "device"));
    ASSERT_TRUE(testing::waitFor([&] { return testing::idle(controller); })) << ::testing::PrintToString(log.lines());
    const auto row = controller.history().record(capture.id);
    ASSERT_TRUE(row && row->documentPath) << ::testing::PrintToString(log.lines());
    const std::string note = FileIO::read(*row->documentPath);
    EXPECT_EQ(FrontMatterReader::noteValue(note, "duration_seconds"), std::to_string(std::llround(seconds))) << note;
}

TEST_F(InboxImport, TheTitleHintIsTakenAsItStandsAndNoSessionMeansNoRemoteItem) {
    DeviceCapture capture = drop("a.wav");
    capture.titleHint = "";
    rewrite(capture);
    controller->ingest(waiting());
    ASSERT_TRUE(controller->history().record(capture.id));
    EXPECT_EQ(controller->history().record(capture.id)->title, "");
    EXPECT_FALSE(controller->sessions().isRemote(capture.id));
    EXPECT_FALSE(controller->sessions().hasRemoteItems());
}

TEST_F(InboxImport, AnAudioFileThatCannotBeReadIsLeftAndOfferedAgain) {
    const DeviceCapture capture = drop("call.wav");
    auto pending = waiting();
    const fs::path aside = dir / "aside.wav";
    fs::rename(inbox() / "call.wav", aside);  // gone between the listing and the copy

    controller->ingest(pending);
    EXPECT_FALSE(controller->history().record(capture.id));
    EXPECT_EQ(log.count("device inbox: couldn't import call.wav \u2014 "), 1);
    EXPECT_FALSE(log.contains("device inbox: importing"));
    EXPECT_TRUE(fs::exists(inbox() / (capture.id.string() + ".json")));
    EXPECT_FALSE(fs::exists(processed()));

    // The next look finds it again, and this time it is imported.
    fs::rename(aside, inbox() / "call.wav");
    controller->ingest(waiting());
    EXPECT_TRUE(controller->history().record(capture.id));
    EXPECT_TRUE(fs::exists(processed() / "call.wav"));
}

// A file whose header declares a rate no recording has is refused: it stays in the inbox with
// its sidecar, nothing is copied or listed, and the user is told why.
TEST_F(InboxImport, AudioDeclaringARateNoRecordingHasStaysInTheInboxWithItsError) {
    const DeviceCapture capture = drop("memo.wav", std::string());
    testing::DeclaredRateWav::write(inbox() / "memo.wav", 1, 2000);
    controller->ingest(waiting());
    EXPECT_FALSE(controller->history().record(capture.id));
    EXPECT_FALSE(fs::exists(captures() / capture.id.string()));
    EXPECT_TRUE(fs::exists(inbox() / "memo.wav"));
    EXPECT_TRUE(fs::exists(inbox() / (capture.id.string() + ".json")));
    EXPECT_FALSE(fs::exists(processed()));
    EXPECT_EQ(log.count("device inbox: couldn't import memo.wav \u2014 The file \"memo.wav\" declares a sample rate of 1 Hz"), 1);
    ASSERT_TRUE(controller->lastError());
    EXPECT_NE(controller->lastError()->find("memo.wav"), std::string::npos);
    EXPECT_NE(controller->lastError()->find("1 Hz"), std::string::npos);
}

// The rate is checked on the copy the run reads, not on the inbox file before it is copied: a
// file the device replaces meanwhile (here, over and over) never gets in unchecked. Whatever
// each import happened to copy, every copy that was taken declares a real rate.
TEST_F(InboxImport, TheRateIsCheckedOnTheCopyTheRunReads) {
    testing::DeclaredRateWav::write(dir / "plausible.wav", 16000, 2000);
    testing::DeclaredRateWav::write(dir / "absurd.wav", 1, 2000);
    std::atomic<bool> stop = false;
    std::thread device([&] {
        for (int turn = 0; !stop; ++turn) {
            const fs::path staged = inbox() / ".staged.wav";
            fs::create_hard_link(dir / (turn % 2 ? "absurd.wav" : "plausible.wav"), staged);
            fs::rename(staged, inbox() / "memo.wav");  // replaced whole, as a sync does
        }
    });
    int imported = 0;
    int refused = 0;
    for (int round = 0; round < 200; ++round) {
        DeviceCapture capture;
        capture.id = Uuid::random();
        capture.deviceName = "Pixel 8";
        capture.startedAt = Date::fromUnixSeconds(1765794600 + 60 * round);
        capture.duration = 1;
        capture.audioFilename = "memo.wav";
        DeviceInbox::Pending pending{capture, inbox() / "memo.wav", inbox() / (capture.id.string() + ".json")};
        controller->ingest({pending});
        const auto row = controller->history().record(capture.id);
        if (!row) {
            ++refused;
            continue;
        }
        ++imported;
        // The reader refuses a file declaring an absurd rate, so a copy it opens declares a real one.
        EXPECT_NO_THROW(platform::avfoundation::AVAudioFile::forReading(platform::foundation::Url::fileURL(*row->audioPath)))
            << "round " << round;
    }
    stop = true;
    device.join();
    EXPECT_GT(imported + refused, 0);
    ASSERT_TRUE(waitForRuns());
}

// WAV and CAF, declaring 1 Hz or 800 kHz: each is refused by the reader and stays in the inbox
// with the reader's reason, nothing is copied.
TEST_F(InboxImport, EveryFileDeclaringARateNoRecordingHasStaysInTheInbox) {
    for (const fs::path& made : testing::ImplausibleRateFiles::write(dir.path())) {
        const std::string name = made.filename().string();
        SCOPED_TRACE(name);
        const DeviceCapture capture = drop(name, FileIO::read(made));
        controller->ingest(waiting());
        EXPECT_FALSE(controller->history().record(capture.id));
        EXPECT_FALSE(fs::exists(captures() / capture.id.string()));
        EXPECT_TRUE(fs::exists(inbox() / name));
        EXPECT_EQ(log.count("device inbox: couldn't import " + name + " \u2014 The file \"" + name +
                            "\" declares a sample rate of "),
                  1);
    }
    EXPECT_FALSE(fs::exists(processed()));
}

TEST_F(InboxImport, OnlyAudioFilesAreImported) {
    const DeviceCapture capture = drop("notes.txt", std::string("not audio"));
    controller->ingest(waiting());
    EXPECT_FALSE(controller->history().record(capture.id));
    EXPECT_TRUE(log.contains("device inbox: couldn't import notes.txt \u2014 not an audio file Mirelo reads"));
    EXPECT_FALSE(fs::exists(captures() / capture.id.string()));
    EXPECT_TRUE(fs::exists(inbox() / "notes.txt"));
}

// A capture folder of the capture's id is someone's (a held piece, a recording whose row is
// gone but whose backup stays): nothing is added to it, and the capture is filed under an id of
// its own, the device's id kept in its row.
TEST_F(InboxImport, AnIdNamingAnExistingCaptureFolderLeavesItsFilesAlone) {
    const DeviceCapture capture = drop("audio.caf");
    const std::string deviceBytes = FileIO::read(inbox() / "audio.caf");
    const fs::path folder = captures() / capture.id.string();
    fs::create_directories(folder);
    FileIO::write(folder / "audio.caf", "the app's own capture");
    FileIO::write(folder / "note.md", "a typed note");

    controller->ingest(waiting());
    EXPECT_EQ(FileIO::read(folder / "audio.caf"), "the app's own capture");
    EXPECT_EQ(FileIO::read(folder / "note.md"), "a typed note");
    EXPECT_FALSE(fs::exists(folder / (capture.id.string() + ".caf")));
    EXPECT_FALSE(controller->history().record(capture.id));
    ASSERT_EQ(controller->history().records().size(), 1u);
    const RecordingRecord row = controller->history().records().front();
    EXPECT_EQ(row.deviceCaptureID, capture.id);
    EXPECT_EQ(FileIO::read(*row.audioPath), deviceBytes);
    EXPECT_EQ(fs::path(*row.audioPath), captures() / row.id.string() / (row.id.string() + ".caf"));
}

// The capture's own earlier copy is all its folder may hold: the same bytes are taken up again
// under the device's id (its row was deleted, its backup kept); other bytes stay, and the
// capture is filed under an id of its own.
TEST_F(InboxImport, ImportingAgainReplacesOnlyItsOwnCopy) {
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same ? "the same bytes" : "other bytes");
        const DeviceCapture capture = drop("a.wav");
        const fs::path copy = captures() / capture.id.string() / (capture.id.string() + ".wav");
        fs::create_directories(copy.parent_path());
        if (same)
            fs::copy_file(inbox() / "a.wav", copy);
        else
            FileIO::write(copy, "first sync");
        const std::string bytes = FileIO::read(copy);
        controller->ingest(waiting());
        const auto row = controller->history().record(capture.id);
        EXPECT_EQ(row.has_value(), same);
        EXPECT_EQ(FileIO::read(copy), bytes);
        EXPECT_EQ(fs::directory_iterator(copy.parent_path()) == fs::directory_iterator(), false);
        ASSERT_TRUE(waitForRuns());
        for (const auto& entry : fs::directory_iterator(processed())) fs::remove(entry.path());
    }
    EXPECT_EQ(controller->history().records().size(), 2u);
}

TEST_F(InboxImport, AnArchiveThatCannotBeMadeKeepsTheImport) {
    const DeviceCapture capture = drop("a.wav");
    FileIO::write(processed(), "a file where the folder belongs");
    controller->ingest(waiting());
    EXPECT_TRUE(controller->history().record(capture.id));
    EXPECT_EQ(log.count("device inbox: imported but couldn't archive a.wav \u2014 "), 1);
    EXPECT_TRUE(fs::exists(inbox() / "a.wav"));
    EXPECT_TRUE(fs::exists(inbox() / (capture.id.string() + ".json")));
}

TEST_F(InboxImport, ASidecarThatCannotMoveStaysWithoutItsAudio) {
    const DeviceCapture capture = drop("a.wav");
    const std::string sidecar = capture.id.string() + ".json";
    fs::create_directories(processed() / sidecar);
    FileIO::write(processed() / sidecar / "keep", "a folder of the same name, not empty");
    controller->ingest(waiting());
    EXPECT_TRUE(fs::exists(processed() / "a.wav"));
    EXPECT_FALSE(fs::exists(inbox() / "a.wav"));
    EXPECT_TRUE(fs::exists(inbox() / sidecar));
    EXPECT_EQ(log.count("device inbox: imported but couldn't archive a.wav \u2014 "), 1);
}

TEST_F(InboxImport, WithoutAnInboxRootNothingIsArchived) {
    const DeviceCapture capture = drop("a.wav");
    auto pending = waiting();
    AppConfig config = controller->config();
    config.destinations.deviceInbox.reset();
    controller->setConfig(config);
    controller->ingest(pending);
    EXPECT_TRUE(controller->history().record(capture.id));
    EXPECT_TRUE(fs::exists(inbox() / "a.wav"));
    EXPECT_FALSE(fs::exists(processed()));
}

TEST_F(InboxImport, AnEmptyBatchStillRefreshesTheRecents) {
    RecordingRecord row;
    row.id = Uuid::random();
    row.title = "Earlier";
    row.recordedAt = Date::now();
    row.status = RecordingRecord::Status::completed;
    controller->history().upsert(row);
    ASSERT_TRUE(controller->allRecents().empty());
    controller->ingest({});
    EXPECT_EQ(controller->allRecents().size(), 1u);
}

}  // namespace
}  // namespace mirelo
