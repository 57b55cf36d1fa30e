#include "app/controller/pulse/ControllerPulseFixture.h"

#include <algorithm>

#include "core/config/RoutingStore.h"

namespace mirelo {
namespace {

using platform::foundation::Uuid;
using testing::spin;
using testing::waitFor;

// Sessions around recordings on the daemon, filed for real under the knowledge root: a call
// (a stream posing as zoom), another program's use of the microphone (a stream posing as
// arecord) and recordings started by hand. The kinds file their notes into "Weekly/",
// "Retros/" and "Quick/" (which ends after a second without activity).
class SessionEndsOnPulse : public testing::ControllerOnPulse {
protected:
    SessionEndsOnPulse() {
        config_ = testing::filingConfig(notes(), "Planning");
        config_.autoRecordOnMicActivation = true;
        config_.consentMode = ConsentMode::oneParty;
        RoutingConfig routing;
        for (auto [id, name, folder, idle] : {std::tuple{"weekly", "Weekly review", "Weekly/", 3600.0},
                                              std::tuple{"retro", "Retro", "Retros/", 3600.0},
                                              std::tuple{"quick", "Quick sync", "Quick/", 1.0}})
            routing.sessions.push_back({id, name, folder, idle, std::nullopt, std::nullopt});
        RoutingStore(notes()).save(routing);
    }

    std::filesystem::path notes() const { return dir_ / "notes"; }

    AppController& arm(std::optional<std::string> meetingApp) {
        auto options = testing::testOptions(dir_.path(), lines_);
        options.runningMeetingApp = [meetingApp] { return meetingApp; };
        options.sessionTickInterval = std::chrono::milliseconds(50);
        auto& controller = make(options);
        controller.configureWatcher();
        controller.applyArmState();
        return controller;
    }

    // A capture runs that is not `before` (none: any), for a call or not; its id.
    std::optional<Uuid> recordingAfter(const std::optional<Uuid>& before, bool isCall) {
        const bool runs = waitFor([&] {
            const auto id = controller_->currentRecordID();
            return controller_->recorder() && id && id != before && controller_->recordingIsCall() == isCall;
        });
        EXPECT_TRUE(runs) << ::testing::PrintToString(lines_.lines());
        if (!runs) return std::nullopt;
        return controller_->currentRecordID();
    }
    // The running session counts exactly these recordings.
    bool counts(const std::vector<Uuid>& ids) {
        return waitFor([&] {
            const auto& active = controller_->sessions().active();
            return active && active->isRunning() && active->recordingIDs == ids;
        });
    }
    // The recording was filed (completed, with its note) in `folder` of the knowledge root (none:
    // in no session's folder), as a call of Zoom or not.
    void expectFiledIn(const Uuid& id, const std::optional<std::string>& folder, bool isCall) {
        ASSERT_TRUE(waitFor([&] {
            const auto found = controller_->history().record(id);
            return found && (found->status == RecordingRecord::Status::completed ||
                             found->status == RecordingRecord::Status::failed);
        })) << ::testing::PrintToString(lines_.lines());
        const RecordingRecord filed = row(id);
        ASSERT_EQ(filed.status, RecordingRecord::Status::completed) << filed.errorText.value_or("");
        ASSERT_TRUE(filed.documentPath);
        const auto where = std::filesystem::path(*filed.documentPath).parent_path();
        if (folder) {
            EXPECT_EQ(where, notes() / *folder) << *filed.documentPath;
        } else {
            for (const char* kind : {"Weekly", "Retros", "Quick"})
                EXPECT_NE(where, notes() / kind) << *filed.documentPath;
        }
        EXPECT_EQ(filed.isCall, isCall);
        if (isCall) {
            EXPECT_EQ(filed.activeApp, "Zoom");
        }
    }
    // Nothing records, nothing is on its way or being filed any more.
    bool allSettled() {
        return waitFor([&] {
            return !controller_->recorder() && !controller_->startingCapture() && controller_->workInFlight() == 0 &&
                   controller_->processingJobs().empty();
        });
    }
};

// A call taken up by a session started during it, through every way a session ends while the
// call goes on (by idleness, replaced by a newer session, by the user's End): each time the
// session's part is filed as its own in its folder and counted by it, and the call goes on as a
// recording of its own, which a session started then takes up in turn. The call's end files
// the rest, in no session's folder.
TEST_F(SessionEndsOnPulse, ACallGoesOnAsARecordingOfItsOwnWheneverItsSessionEnds) {
    auto& controller = arm("Zoom");
    auto zoom = daemon_.holdStream("zoom");
    const auto first = recordingAfter(std::nullopt, true);
    ASSERT_TRUE(first);

    // Quick sync ends by itself a second after it began, while the call goes on.
    ASSERT_TRUE(controller.sessions().start("quick"));
    EXPECT_EQ(controller.sessions().active()->recordingIDs, std::vector<Uuid>{*first});
    speak("The first part of the call.");
    const auto second = recordingAfter(first, true);
    ASSERT_TRUE(second);
    EXPECT_TRUE(lines_.contains("session: 'quick' ended (idle) with 1 recording"));
    EXPECT_TRUE(lines_.contains("session: 'quick' ended (idle) during a call \u2192 filing its part"));
    EXPECT_FALSE(controller.sessions().active() && controller.sessions().active()->isRunning());

    ASSERT_TRUE(controller.sessions().start("weekly", "Q3 planning"));
    EXPECT_TRUE(counts({*second}));
    EXPECT_EQ(controller.sessions().shownName(), "Q3 planning");
    speak("The second part of the call.");
    ASSERT_TRUE(controller.sessions().start("retro"));
    const auto third = recordingAfter(second, true);
    ASSERT_TRUE(third);
    EXPECT_TRUE(counts({*third})) << "the session that replaced it takes up the rest of the call";
    EXPECT_TRUE(lines_.contains("session: 'weekly' ended (explicit) with 1 recording"));

    speak("The third part of the call.");
    controller.endSession();
    const auto fourth = recordingAfter(third, true);
    ASSERT_TRUE(fourth);
    EXPECT_TRUE(lines_.contains("session: 'retro' ended (explicit) with 1 recording"));
    speak("The rest of the call.");
    zoom->terminate();
    ASSERT_TRUE(waitFor([&] { return lines_.contains("call ended \u2192 stopping recording"); }));
    ASSERT_TRUE(allSettled());

    expectFiledIn(*first, "Quick", true);
    expectFiledIn(*second, "Weekly", true);
    expectFiledIn(*third, "Retros", true);
    expectFiledIn(*fourth, std::nullopt, true);
    EXPECT_EQ(controller.history().records().size(), 4u);
    spin(std::chrono::milliseconds(400));
    EXPECT_FALSE(controller.recorder()) << "nothing records after the call";
    EXPECT_EQ(controller.state(), AppController::State::armed());
}

// Beside a call: a recording another program's use of the microphone started goes on after its
// session's end as a recording of its own, and ends with that use; a recording started by hand
// stays the recording of the session that took it up when a newer session replaces it, and the
// user's End stops it; one that took in a call stops at the End too, and the call goes on as
// its own recording.
TEST_F(SessionEndsOnPulse, WhatARecordingWasStartedForDecidesWhetherItGoesOnAfterItsSession) {
    config_.captureSystemAudio = true;
    auto& controller = arm(std::nullopt);
    auto other = daemon_.holdStream("arecord");
    const auto used = recordingAfter(std::nullopt, false);
    ASSERT_TRUE(used);
    ASSERT_TRUE(controller.sessions().start("weekly"));
    EXPECT_TRUE(counts({*used}));
    speak("A note while another program listens.");
    controller.endSession();
    const auto usedOn = recordingAfter(used, false);
    ASSERT_TRUE(usedOn);
    speak("Still listening.");
    other->terminate();
    ASSERT_TRUE(allSettled());
    expectFiledIn(*used, "Weekly", false);
    expectFiledIn(*usedOn, std::nullopt, false);

    ASSERT_TRUE(start());
    const Uuid byHand = *controller.currentRecordID();
    ASSERT_TRUE(controller.sessions().start("weekly"));
    EXPECT_TRUE(counts({byHand}));
    speak("Notes taken by hand.");
    ASSERT_TRUE(controller.sessions().start("retro"));
    spin(std::chrono::milliseconds(300));
    EXPECT_EQ(controller.currentRecordID(), byHand) << "a recording started by hand goes on as it was";
    EXPECT_TRUE(controller.sessions().active()->recordingIDs.empty());
    controller.endSession();
    ASSERT_TRUE(allSettled());
    expectFiledIn(byHand, "Weekly", false);

    ASSERT_TRUE(start());
    const Uuid tookInCall = *controller.currentRecordID();
    auto zoom = launchZoom({"--stream", "running"});
    ASSERT_TRUE(waitFor([&] { return lines_.contains("call detected: Zoom \u2192 adding it to the recording in progress"); }));
    ASSERT_TRUE(controller.sessions().start("retro"));
    EXPECT_TRUE(counts({tookInCall}));
    speak("Hello from the other side of the call.", testing::PulseDaemon::speakers, "en+f3");
    controller.endSession();
    const auto callOn = recordingAfter(tookInCall, true);
    ASSERT_TRUE(callOn);
    speak("The call goes on.");
    zoom->terminate();
    ASSERT_TRUE(allSettled());
    expectFiledIn(tookInCall, "Retros", true);
    expectFiledIn(*callOn, std::nullopt, true);
    EXPECT_EQ(controller.history().records().size(), 5u);
}

}  // namespace
}  // namespace mirelo
