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

}  // namespace mirelo
