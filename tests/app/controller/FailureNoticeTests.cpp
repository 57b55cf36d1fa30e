// Which notices the controller shows and when they go: a recording's failure notice goes once
// the recording is filed (or deleted), its row keeps saying why it failed, and the device
// inbox names every file it refuses, once.
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"
#include "app/controller/LibraryTestSupport.h"
#include "core/inbox/DeviceInbox.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/DeclaredRateWav.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;

// Runs file notes for real; the transcribe stage fails, saying the disk is full, while the file
// `failing` exists.
class FailureNotices : public ::testing::Test {
public:  // the table's steps act on the fixture
    FailureNotices() {
        AppConfig config = testing::filingConfig(dir / "kb", "Budget review");
        config.destinations.deviceInbox = (dir / "device").string();
        for (auto& stage : config.pipeline.stages)
            if (stage.id == StageID::transcribe) {
                ExternalCommand command = *stage.provider.command();
                command.arguments[1] = "if [ -e \"$FAILING\" ]; then echo 'No space left on device' >&2; exit 28; fi\n" +
                                       command.arguments[1];
                command.environment["FAILING"] = failing.string();
                stage.provider = StageProvider::externalCommand(command);
            }
        testing::writeConfig(dir / "config.json", config);
        launch();
        testing::AudioTools::synth(dir / "tone.caf", 16000, 1, 2, "sine 440 vol 0.3");
    }

    void launch() {
        controller.reset();
        controller = std::make_unique<AppController>(testing::testOptions(dir.path(), log));
    }
    // A recording of its own capture folder, run once; its row afterwards.
    RecordingRecord run(const std::string& title) {
        RecordingRecord row;
        row.id = Uuid::random();
        row.title = title;
        row.recordedAt = Date::now().adding(-static_cast<double>(60 * ++made));
        row.status = RecordingRecord::Status::processing;
        const fs::path folder = dir / "support" / "captures" / row.id.string();
        fs::create_directories(folder);
        fs::copy_file(dir / "tone.caf", folder / "audio.caf");
        row.captureDir = folder.string();
        row.audioPath = (folder / "audio.caf").string();
        controller->history().upsert(row);
        Recording recording;
        recording.id = Uuid::random();
        recording.audioURL = Url::fileURL(folder / "audio.caf");
        recording.startedAt = row.recordedAt;
        recording.endedAt = row.recordedAt.adding(2);
        controller->runPipeline(recording, row.id, std::nullopt, 0);
        EXPECT_TRUE(settled());
        return *controller->history().record(row.id);
    }
    bool settled() {
        return testing::waitFor([&] { return testing::idle(*controller); });
    }
    void failFromNowOn(bool fail) {
        if (fail)
            FileIO::write(failing, "");
        else
            fs::remove(failing);
    }
    std::optional<RecentItem> recent(const Uuid& id) const {
        for (const auto& item : controller->allRecents())
            if (item.id == id) return item;
        return std::nullopt;
    }

    testing::TempDir dir;
    fs::path failing = dir / "failing";
    int made = 0;
    testing::LogLines log;
    std::unique_ptr<AppController> controller;
};

struct AfterFailure {
    const char* name;
    // What happens between the failure of recording A and its successful retry; the notice
    // expected to show at the end (none, or a text it begins with).
    std::function<void(FailureNotices&, const Uuid& a)> meanwhile;
    std::optional<std::string> left;
};

class ANoticeOutlivesNoCause : public FailureNotices, public ::testing::WithParamInterface<AfterFailure> {};

TEST_P(ANoticeOutlivesNoCause, TheFailureNoticeGoesWhenItsRecordingIsFiled) {
    failFromNowOn(true);
    const RecordingRecord failed = run("A");
    ASSERT_EQ(failed.status, RecordingRecord::Status::failed);
    ASSERT_TRUE(controller->lastError());
    EXPECT_EQ(controller->lastError()->rfind("Processing failed: ", 0), 0u) << *controller->lastError();
    EXPECT_NE(controller->lastError()->find("No space left on device"), std::string::npos) << *controller->lastError();
    // The row says why it failed, in the list too.
    ASSERT_TRUE(failed.errorText);
    EXPECT_NE(failed.errorText->find("No space left on device"), std::string::npos);
    EXPECT_EQ(recent(failed.id)->errorText, failed.errorText);

    GetParam().meanwhile(*this, failed.id);
    failFromNowOn(false);
    if (controller->history().record(failed.id)) {
        controller->retry(failed.id);
        ASSERT_TRUE(settled());
        EXPECT_EQ(controller->history().record(failed.id)->status, RecordingRecord::Status::completed);
        EXPECT_FALSE(recent(failed.id)->errorText);
    }
    if (GetParam().left) {
        ASSERT_TRUE(controller->lastError());
        EXPECT_EQ(controller->lastError()->rfind(*GetParam().left, 0), 0u) << *controller->lastError();
    } else {
        EXPECT_EQ(controller->lastError(), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ANoticeOutlivesNoCause,
    ::testing::Values(
        AfterFailure{"retriedAtOnce", [](FailureNotices&, const Uuid&) {}, std::nullopt},
        AfterFailure{"failedTwiceThenFiled",
                     [](FailureNotices& t, const Uuid& a) {
                         t.controller->retry(a);
                         ASSERT_TRUE(t.settled());
                     },
                     std::nullopt},
        // Another recording's failure since is that recording's, and stays.
        AfterFailure{"anotherRecordingFailedSince",
                     [](FailureNotices& t, const Uuid&) { t.run("B"); }, "Processing failed: "},
        // So does a notice about something else.
        AfterFailure{"anotherNoticeSince",
                     [](FailureNotices& t, const Uuid&) {
                         FileIO::write(t.dir / "kb" / ".mirelo" / "routing.json", "{ broken");
                         t.controller->setRouting(t.controller->routing());
                     },
                     "routing.json could not be read in full"},
        AfterFailure{"deleted",
                     [](FailureNotices& t, const Uuid& a) { ASSERT_TRUE(t.controller->deleteRecording(a, true)); },
                     std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Four refused inbox files in one look are each named in the notice and the log, once; a later
// look and a later launch say nothing more about them, until a file is replaced.
TEST_F(FailureNotices, EveryRefusedInboxFileIsNamedOnce) {
    const fs::path inbox = dir / "device" / "Inbox";
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> refused = {
        {"slow.wav", [](const fs::path& file) { testing::DeclaredRateWav::write(file, 1, 2000); }},
        {"fast.wav", [](const fs::path& file) { testing::DeclaredRateWav::write(file, 800000, 2000); }},
        {"notes.txt", [](const fs::path& file) { FileIO::write(file, "not audio"); }},
        {"slide.pdf", [](const fs::path& file) { FileIO::write(file, "%PDF"); }},
    };
    std::vector<DeviceCapture> captures;
    for (const auto& [name, write] : refused) captures.push_back(testing::dropIntoInbox(inbox, name, write));

    controller->ingest(DeviceInbox::pending(dir / "device"));
    ASSERT_TRUE(controller->lastError());
    const std::string notice = *controller->lastError();
    EXPECT_EQ(notice.rfind("Couldn't import 4 files of the device inbox: ", 0), 0u) << notice;
    for (const auto& [name, write] : refused) {
        SCOPED_TRACE(name);
        EXPECT_NE(notice.find(name), std::string::npos) << notice;
        EXPECT_EQ(log.count("device inbox: couldn't import " + name + " \u2014 "), 1);
        EXPECT_TRUE(fs::exists(inbox / name));
    }
    EXPECT_NE(notice.find("1 Hz"), std::string::npos) << notice;
    EXPECT_NE(notice.find("800000 Hz"), std::string::npos) << notice;
    EXPECT_TRUE(controller->history().records().empty());
    for (const auto& capture : captures) EXPECT_FALSE(fs::exists(dir / "support" / "captures" / capture.id.string()));

    // The next look, and the next launch's, name none of them again.
    controller->ingest(DeviceInbox::pending(dir / "device"));
    launch();
    controller->ingest(DeviceInbox::pending(dir / "device"));
    EXPECT_EQ(controller->lastError(), std::nullopt);
    for (const auto& [name, write] : refused) EXPECT_EQ(log.count("device inbox: couldn't import " + name + " \u2014 "), 1);

    // A refused file replaced by one that reads is imported.
    testing::AudioTools::synth(inbox / "slow.wav", 16000, 1, 2, "sine 440 vol 0.3");
    controller->ingest(DeviceInbox::pending(dir / "device"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(controller->history().record(captures[0].id));
    EXPECT_EQ(controller->lastError(), std::nullopt);
}

}  // namespace
}  // namespace mirelo
