// Arming: whether the microphone-activity watcher and the call detector run, and what their
// reports start and stop.
#include <algorithm>

#include "app/capture/ActiveAppProvider.h"
#include "app/capture/MeetingDetector.h"
#include "app/controller/AppController.h"

namespace mirelo {

void AppController::applyArmState() {
    if (config_.autoRecordOnMicActivation) {
        watcher_->start();
        callDetector_->start();
        if (!state_.isRecording()) setState(State::armed());
    } else {
        watcher_->stop();
        callDetector_->stop();
        if (!state_.isRecording()) setState(State::idle());
    }
}

void AppController::configureWatcher() {
    // The watcher reports on its own queue: each report only hops to the main thread.
    const QPointer<QObject> guard(this);
    watcher_->onActivation = [guard, self = this] { MainThread::post(guard, [self] { self->handleMicActivation(); }); };
    watcher_->onDeactivation = [guard, self = this] {
        MainThread::post(guard, [self] { self->handleMicDeactivation(); });
    };
    callDetector_->onCallStarted = [guard, self = this](const std::string& app) {
        MainThread::post(guard, [self, app] { self->handleCallStarted(app); });
    };
    callDetector_->onCallEnded = [guard, self = this] { MainThread::post(guard, [self] { self->handleCallEnded(); }); };
}

void AppController::handleMicActivation() {
    // Taken again before a recording it started runs: that recording goes on.
    if (restart_) restart_->letGo = false;
    micLetGoWhileStarting_ = false;
    if (pendingResume_) {
        micActiveWhileDeciding_ = true;  // the resume's decision takes it up
        return;
    }
    if (!config_.autoRecordOnMicActivation) return;
    if (state_.isRecording() || recorder_ || startingCapture_) return;
    // A meeting is the call detector's to decide.
    const auto meetingApp = options_.runningMeetingApp ? options_.runningMeetingApp() : MeetingDetector::runningMeetingApp();
    if (meetingApp) return;
    const auto& allowed = config_.autoRecordAppAllowlist;
    if (!allowed.empty()) {
        const auto frontmost = options_.frontmostApp ? options_.frontmostApp() : ActiveAppProvider::current();
        if (!frontmost.bundleID || std::find(allowed.begin(), allowed.end(), *frontmost.bundleID) == allowed.end())
            return;
    }
    startRecording(false, false);
    // Only a start on its way is one the microphone's use began (none begins while quitting).
    if (startingCapture_) startedByMicActivity_ = true;
}

void AppController::handleMicDeactivation() {
    // Not gated by the setting: a stopped watcher still reports, and a recording it started
    // still ends with the microphone. A call ends with the call, and a recording started by
    // hand or by its session runs until it is stopped, whoever else uses the microphone.
    // While nothing records (a restart's pause, a start on its way) the end is kept for the
    // moment the next piece would begin.
    if (restart_) {
        if (restart_->byMicActivity) restart_->letGo = true;
        return;
    }
    micActiveWhileDeciding_ = false;
    if (recordingIsCall_ || !startedByMicActivity_) return;
    if (startingCapture_ && !recorder_) {
        micLetGoWhileStarting_ = true;
        return;
    }
    if (state_.isRecording()) stopRecordingAndProcess(false);
}

void AppController::handleCallStarted(const std::string& app) {
    if (!config_.autoRecordOnMicActivation) return;
    // While a resume is being decided the detector keeps the call, which the decision takes up
    // as the call resumed or as a recording of its own.
    if (pendingResume_) return;
    // A call's recording restarting on another input goes on only while its call does, which
    // its restart decides; another app's call is taken up once it has.
    if (restart_ && restart_->call) return;
    // A recording in progress (or on its way, or restarting) takes the call in, unless it is
    // that call's own recording already (a resumed one among them).
    const bool joining = recorder_ || startingCapture_ || restart_;
    if (joining ? recordingIsCall_ : awaitingNextPiece()) return;
    if (config_.consentMode == ConsentMode::twoParty) {
        log("call detected: " + app + " \u2192 announcing for consent (two-party)" +
            (joining ? " to add it to the recording" : ""));
        publish(pendingCallApp_, std::optional<std::string>(app));
        if (auto* notifications = supervisionNotifier()) notifications->announceCall(app);
        return;
    }
    if (joining) {
        log("call detected: " + app + " \u2192 adding it to the recording in progress (one-party consent)");
        joinCall(app);
        return;
    }
    log("call detected: " + app + " \u2192 auto-recording (one-party consent)");
    recordingIsCall_ = true;
    startRecording(false, false);
}

void AppController::handleCallEnded() {
    if (pendingCallApp_) {
        log("call ended before recording was confirmed");
        publish(pendingCallApp_, std::optional<std::string>());
    }
    if (!recordingIsCall_) return;
    if (!state_.isRecording()) {
        // The call's recording is still on its way (a call that came and went at once, or one
        // taken up again at a start): it stops as soon as it runs.
        if (startingCapture_) callEndedWhileStarting_ = true;
        return;
    }
    log("call ended \u2192 stopping recording");
    recordingIsCall_ = false;
    stopRecordingAndProcess(false);
}


void AppController::startPendingCallRecording() {
    if (!pendingCallApp_) return;
    const std::string app = *pendingCallApp_;
    publish(pendingCallApp_, std::optional<std::string>());
    if (recorder_ || startingCapture_ || restart_) {
        if (!recordingIsCall_ && !(restart_ && restart_->call)) joinCall(app);
        return;
    }
    if (awaitingNextPiece()) return;
    recordingIsCall_ = true;
    startRecording(false, false);
}

bool AppController::awaitingNextPiece() const {
    // A recording stopped for good is over even while its capture is still being handed over
    // (the state says recording until then), so the call that follows it, the next app's right
    // after the last one's ended, is recorded on its own. One whose piece was carried forward
    // goes on with its next piece, which takes the call in.
    return state_.isRecording() && lastStopCarried_;
}

void AppController::joinCall(const std::string& app) {
    if (!recorder_) {
        callToJoin_ = app;  // the capture on its way takes the call in once it runs
        return;
    }
    const ActiveAppContext named = namedApp(app, now());
    recorder_->setActiveApp(named);
    markRow(currentRecordID_, [&](RecordingRecord& row) {
        row.activeApp = app;
        row.isCall = true;
    });
    // Should the program end, the call it took in is what the recording goes on for.
    if (auto marker = relaunch_.loadMarker()) {
        marker->callApp = app;
        relaunch_.writeMarker(*marker);
    }
    refreshRecents();
    // The call's other side, from now on: its track starts where the call joined.
    if (!systemCapturer_ && currentRecordID_) maybeStartSystemAudio(capturesDir() / currentRecordID_->string());
}

}  // namespace mirelo
