#include "CallsFixture.h"

namespace mirelo::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// The real program recording a call by itself (as Calls does) inside sessions whose kinds file
// into "Weekly/" and "Retros/"; a stand-in transcriber writes each transcript, so the filing is
// quick.
class SessionCall : public Calls {
protected:
    SessionCall() {
        AppConfig config = ConfigStore(support() / "config.json").load();
        transcribeWithStandIn(config, "Weekly call");
        ConfigStore(support() / "config.json").save(config);
        saveSessionKinds({{"weekly", "Weekly review", "Weekly/"}, {"retro", "Retro", "Retros/"}});
    }
};

// A session started and ended during a detected call: it takes the call's recording up (the
// verbs say so and name it by its label), its part of the call is filed in its folder and
// counted by it, and the call goes on being recorded as a recording of its own, filed when the
// call ends, in no session's folder.
TEST_F(SessionCall, ASessionStartedAndEndedDuringACallFilesItsPartAndTheCallGoesOn) {
    auto zoom = startZoom();
    auto app = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_TRUE(recordingBothSides(1)) << log();

    const auto started = run({"start-session", "weekly", "--label", "Q3 planning"});
    EXPECT_EQ(started.standardOutput, "Started Q3 planning. Already recording.\n") << started.standardError;
    EXPECT_TRUE(logged("session: 'weekly' takes in the recording in progress")) << log();
    otherSideSpeaks();
    const auto ended = run({"end-session"});
    EXPECT_EQ(ended.standardOutput, "Ended Q3 planning.\n") << ended.standardError;
    EXPECT_TRUE(logged("session: 'weekly' ended (explicit) with 1 recording")) << log();

    ASSERT_TRUE(recordingBothSides(2)) << log();
    otherSideSpeaks();
    zoom->terminate();
    ASSERT_TRUE(callEnded()) << log();
    ASSERT_TRUE(filed(2)) << log();

    const auto all = rows();
    ASSERT_EQ(all.size(), 2u) << log();
    std::size_t inWeekly = 0;
    std::optional<platform::foundation::Date> sessionPart, rest;
    for (const auto& row : all) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(row.status, RecordingRecord::Status::completed) << row.errorText.value_or("");
        EXPECT_TRUE(row.isCall);
        EXPECT_EQ(row.activeApp, "Zoom");
        ASSERT_TRUE(row.documentPath);
        const fs::path note(*row.documentPath);
        EXPECT_EQ(frontMatter(note, "recording_id"), row.id.string());
        if (note.parent_path() == root() / "Weekly") {
            ++inWeekly;
            sessionPart = row.recordedAt;
        } else {
            rest = row.recordedAt;
        }
    }
    EXPECT_EQ(inWeekly, 1u) << log();
    ASSERT_TRUE(sessionPart && rest);
    EXPECT_LT(*sessionPart, *rest) << "the session's part is the call's beginning";
    EXPECT_FALSE(fs::exists(root() / "Retros"));
    EXPECT_EQ(notes().size(), 2u);
    EXPECT_EQ(pulse->sourceOutputCount(), 0) << "nothing records after the call";
    EXPECT_TRUE(app->running());
}

}  // namespace
}  // namespace mirelo::testing
