// Arming: whether the microphone-activity watcher and the call detector run.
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

void AppController::configureWatcher() {}

void AppController::startPendingCallRecording() {
    if (!pendingCallApp_) return;
    publish(pendingCallApp_, std::optional<std::string>());
    if (state_.isRecording()) return;
    recordingIsCall_ = true;
    startRecording(false, false);
}

}  // namespace mirelo
