#include "app/controller/pulse/ControllerPulseFixture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <tuple>

#include "core/config/RoutingStore.h"

namespace mirelo {
namespace {

using platform::foundation::Date;
using platform::foundation::Uuid;
using testing::spin;
using testing::waitFor;

// Sessions around recordings on the daemon, filed for real under the knowledge root: a call
// (a stream posing as zoom), another program's use of the microphone (a stream posing as
// arecord) and recordings started by hand. The kinds file their notes into "Weekly/",
// "Retros/", "Quick/" (which ends after a second without activity) and "Late/" (which ends at a
// hard stop the test sets and brings forward).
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
        routing.sessions.push_back({"late", "Late call", "Late/", 3600.0, std::nullopt, std::nullopt});
        RoutingStore(notes()).save(routing);
    }

    // Late call ends at the minute that begins one to two minutes from now, as edited in
    // routing.json by hand.
    void lateCallEndsSoon() {
        RoutingStore store(notes());
        RoutingConfig routing = store.loadOrSeed(false);
        for (auto& profile : routing.sessions)
            if (profile.id == "late") profile.hardStop = hourMinute(Date::now().adding(120));
        store.save(routing);
    }

    // "HH:mm" of a moment in the local time zone, as a hard stop is written.
    static std::string hourMinute(Date at) {
        const auto parts = platform::foundation::Calendar::current().components(at);
        char text[8];
        std::snprintf(text, sizeof text, "%02d:%02d", parts.hour, parts.minute);
        return text;
    }

    std::filesystem::path notes() const { return dir_ / "notes"; }

    // The capture in progress has heard the tone (its record stream delivers a while after it
    // opens): what is filed from it now holds sound.
    bool heard() {
        return waitFor([&] { return controller_->recorder() && controller_->recorder()->peakLevel() > 0.1f; });
    }

    // A tone plays into the microphone all along, so that every part of a recording holds sound.
    void toneAllAlong() {
        const auto tone = dir_ / "tone.wav";
        testing::AudioTools::synth(tone, 16000, 1, 120, "sine 440 vol 0.3");  // longer than any run
        platform::foundation::ChildProcess::Launch launch;
        launch.executable = "/usr/bin/paplay";
        launch.arguments = {"-s", daemon_.server(), "-d", testing::PulseDaemon::micFeed, tone.string()};
        launch.environment = platform::foundation::Environment::process().all();
        children_.push_back(
            platform::foundation::ChildProcess::launch(launch, [](platform::foundation::ChildProcess::Outcome) {}));
    }

    std::atomic<double> clockAhead_{0};  // seconds the controller's clock is ahead of the real one

    AppController& arm(std::optional<std::string> meetingApp) {
        auto options = testing::testOptions(dir_.path(), lines_);
        options.runningMeetingApp = [meetingApp] { return meetingApp; };
        options.sessionTickInterval = std::chrono::milliseconds(50);
        options.clock = [this] { return Date::now().adding(clockAhead_.load()); };
        toneAllAlong();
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
            for (const char* kind : {"Weekly", "Retros", "Quick", "Late"})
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
// call goes on (by idleness, at its hard stop, replaced by a newer session, by the user's End):
// each time the session's part is filed as its own in its folder and counted by it, and the call
// goes on as a recording of its own, which a session started then takes up in turn. The call's
// end files the rest, in no session's folder.
TEST_F(SessionEndsOnPulse, ACallGoesOnAsARecordingOfItsOwnWheneverItsSessionEnds) {
    auto& controller = arm("Zoom");
    auto zoom = daemon_.holdStream("zoom");
    const auto first = recordingAfter(std::nullopt, true);
    ASSERT_TRUE(first);

    ASSERT_TRUE(heard());
    // Quick sync ends by itself a second after it began, while the call goes on.
    ASSERT_TRUE(controller.sessions().start("quick"));
    EXPECT_EQ(controller.sessions().active()->recordingIDs, std::vector<Uuid>{*first});
    const auto second = recordingAfter(first, true);
    ASSERT_TRUE(second);
    EXPECT_TRUE(lines_.contains("session: 'quick' ended (idle) with 1 recording"));
    EXPECT_TRUE(lines_.contains("session: 'quick' ended (idle) during a call \u2192 filing its part"));
    EXPECT_FALSE(controller.sessions().active() && controller.sessions().active()->isRunning());

    // Late call ends at its hard stop, which the clock reaches ahead of time, while the call goes
    // on.
    lateCallEndsSoon();
    ASSERT_TRUE(controller.sessions().start("late"));
    ASSERT_TRUE(controller.sessions().profile()->hardStop);
    EXPECT_TRUE(counts({*second}));
    ASSERT_TRUE(heard());
    clockAhead_ = 240;
    const auto third = recordingAfter(second, true);
    ASSERT_TRUE(third);
    clockAhead_ = 0;
    EXPECT_TRUE(lines_.contains("session: 'late' ended (hardStop) with 1 recording"));
    EXPECT_TRUE(lines_.contains("session: 'late' ended (hardStop) during a call \u2192 filing its part"));

    ASSERT_TRUE(controller.sessions().start("weekly", "Q3 planning"));
    EXPECT_TRUE(counts({*third}));
    EXPECT_EQ(controller.sessions().shownName(), "Q3 planning");
    ASSERT_TRUE(heard());
    ASSERT_TRUE(controller.sessions().start("retro"));
    const auto fourth = recordingAfter(third, true);
    ASSERT_TRUE(fourth);
    EXPECT_TRUE(counts({*fourth})) << "the session that replaced it takes up the rest of the call";
    EXPECT_TRUE(lines_.contains("session: 'weekly' ended (explicit) with 1 recording"));

    ASSERT_TRUE(heard());
    controller.endSession();
    const auto rest = recordingAfter(fourth, true);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(lines_.contains("session: 'retro' ended (explicit) with 1 recording"));
    ASSERT_TRUE(heard());
    zoom->terminate();
    ASSERT_TRUE(waitFor([&] { return lines_.contains("call ended \u2192 stopping recording"); }));
    ASSERT_TRUE(allSettled());

    expectFiledIn(*first, "Quick", true);
    expectFiledIn(*second, "Late", true);
    expectFiledIn(*third, "Weekly", true);
    expectFiledIn(*fourth, "Retros", true);
    expectFiledIn(*rest, std::nullopt, true);
    EXPECT_EQ(controller.history().records().size(), 5u);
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
    ASSERT_TRUE(heard());
    controller.endSession();
    const auto usedOn = recordingAfter(used, false);
    ASSERT_TRUE(usedOn);
    ASSERT_TRUE(heard());
    other->terminate();
    ASSERT_TRUE(allSettled());
    expectFiledIn(*used, "Weekly", false);
    expectFiledIn(*usedOn, std::nullopt, false);

    ASSERT_TRUE(start());
    const Uuid byHand = *controller.currentRecordID();
    ASSERT_TRUE(controller.sessions().start("weekly"));
    EXPECT_TRUE(counts({byHand}));
    ASSERT_TRUE(heard());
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
    ASSERT_TRUE(heard());
    controller.endSession();
    const auto callOn = recordingAfter(tookInCall, true);
    ASSERT_TRUE(callOn);
    ASSERT_TRUE(heard());
    zoom->terminate();
    ASSERT_TRUE(allSettled());
    expectFiledIn(tookInCall, "Retros", true);
    expectFiledIn(*callOn, std::nullopt, true);
    EXPECT_EQ(controller.history().records().size(), 5u);
}

}  // namespace
}  // namespace mirelo
