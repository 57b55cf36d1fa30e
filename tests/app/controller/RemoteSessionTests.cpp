/*
 * Checks when the controller reports a session recorded on another device as complete. The tests
 * seed history rows and remembered session items, call reconcileRemoteSessions() and then judge
 * the outcome from the log and from whether remote items remain. Completion needs two things here:
 * the run must be older than the profile's idle time-out, and none of its recordings may still be
 * processing. A run that ends in the pipeline leads to the same reconcile, so one test completes
 * the session without calling it again.
 */
#include <gtest/gtest.h>

#include "app/controller/ControllerTestSupport.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::Url;
using platform::foundation::Uuid;

// Recordings of a session made on a companion device, completed once they are all processed.
class RemoteSessions : public ::testing::Test {
protected:
    RemoteSessions() {
        testing::writeConfig(dir_ / "config.json", testing::testConfig(dir_ / "notes", dir_ / "ctx.json"));
        controller_ = std::make_unique<AppController>(testing::testOptions(dir_.path(), log_));
        // This is a copy, so the new profile takes effect only once setRouting() hands it back.
        auto routing = controller_->routing();
        SessionProfile profile;
        profile.id = "offsite";
        profile.name = "Offsite";
        // Seconds: items 60 minutes old (3600 s) are past this, while one 5 minutes old (300 s)
        // keeps its run open.
        profile.idleTimeout = 600;
        routing.sessions = {profile};
        controller_->setRouting(routing);
    }

    // A history row in `status` and its remembered item, an hour ago (so its run is closed).
    Uuid remember(std::optional<RecordingRecord::Status> status, double minutesAgo) {
        const Uuid id = Uuid::random();
        // Without a status the item is remembered but has no history row, which is how a deleted
        // recording looks.
        if (status) {
            RecordingRecord row;
            row.id = id;
            row.title = "Device capture";
            row.recordedAt = Date::now().adding(-60 * minutesAgo);
            row.status = *status;
            row.audioPath = (dir_ / "capture.m4a").string();
            controller_->history().upsert(row);
        }
        controller_->sessions().rememberRemote(
            RemoteSession::Item{id, "offsite", std::string("Day one"), Date::now().adding(-60 * minutesAgo), 60});
        return id;
    }

    // The text stops before the number of recordings, so a completion of any size is counted.
    int completions() const { return log_.count("session: 'offsite' recorded elsewhere — "); }

    testing::TempDir dir_;
    testing::LogLines log_;
    std::unique_ptr<AppController> controller_;
};

TEST_F(RemoteSessions, NothingRemembered) {
    controller_->reconcileRemoteSessions();
    // The absence of a log line cannot be waited for, so the test gives late work a fixed time to
    // show up.
    testing::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(completions(), 0);
    EXPECT_FALSE(controller_->sessions().hasRemoteItems());
}

TEST_F(RemoteSessions, WaitForTheLastRecordingThenCompleteOnce) {
    remember(RecordingRecord::Status::completed, 62);
    const Uuid last = remember(RecordingRecord::Status::processing, 60);
    controller_->reconcileRemoteSessions();
    testing::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(completions(), 0);  // still processing
    EXPECT_TRUE(controller_->sessions().hasRemoteItems());

    // The run of the last recording reconciles as it ends.
    Recording recording;
    recording.id = Uuid::random();
    recording.audioURL = Url::fileURL(dir_ / "capture.m4a");
    recording.startedAt = Date::now().adding(-3600);
    // The recording has a fresh id; the row to finish is named by the second argument.
    controller_->runPipeline(recording, last, std::nullopt, 0);
    ASSERT_TRUE(testing::waitFor([&] { return completions() == 1; }));
    EXPECT_TRUE(log_.contains("session: 'offsite' recorded elsewhere — 2 recordings"));
    EXPECT_EQ(controller_->history().record(last)->status, RecordingRecord::Status::completed);

    controller_->reconcileRemoteSessions();
    testing::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(completions(), 1);
}

TEST_F(RemoteSessions, DeletedAndFailedRecordingsCountAsSettled) {
    remember(std::nullopt, 62);  // deleted from the library meanwhile
    remember(RecordingRecord::Status::failed, 60);
    controller_->reconcileRemoteSessions();
    ASSERT_TRUE(testing::waitFor([&] { return completions() == 1; }));
    EXPECT_TRUE(testing::waitFor([&] { return !controller_->sessions().hasRemoteItems(); }));
}

TEST_F(RemoteSessions, AnOpenRunWaits) {
    remember(RecordingRecord::Status::completed, 5);  // the idle time-out has not passed
    controller_->reconcileRemoteSessions();
    testing::spin(std::chrono::milliseconds(100));
    EXPECT_EQ(completions(), 0);
    EXPECT_TRUE(controller_->sessions().hasRemoteItems());
}

}  // namespace
}  // namespace mirelo
