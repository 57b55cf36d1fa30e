// What a session's end does to the recording in progress: the session's part of it is filed as
// the session's, and what the recording was made for goes on being recorded on its own.
#include <algorithm>

#include "app/controller/AppController.h"

namespace mirelo {

void AppController::endSession() {
    const auto& active = sessions_->active();
    if (!active || !active->isRunning()) return;
    // The user's End stops what they started by hand (or by starting the session with a
    // recording); a call it took in goes on as the call's own recording.
    if (recorder_ && !recordingIsCall_ && !startedByMicActivity_) {
        const auto row = currentRecordID_ ? history_.record(*currentRecordID_) : std::nullopt;
        const bool callGoesOn = row && row->isCall && callDetector_->inCall();
        if (callGoesOn) {
            const std::string line = "session: '" + active->profileID +
                                     "' ended by hand during a call \u2192 filing its recording, the call goes on "
                                     "as a recording of its own";
            recordOnAsItsOwn(RecordsFor::call, line);
        } else {
            stopRecordingAndProcess(false);
        }
    }
    sessions_->end(ActiveSession::EndReason::explicit_);
}

void AppController::sessionEnded(const ActiveSession& ended) {
    if (!recorder_ || !currentRecordID_) return;
    const auto& ids = ended.recordingIDs;
    if (std::find(ids.begin(), ids.end(), *currentRecordID_) == ids.end()) return;
    // A recording started by hand is the user's: only their End stops it, and until then it
    // stays the recording of the session that counted it.
    if (!recordingIsCall_ && !startedByMicActivity_) return;
    const std::string session = "session: '" + ended.profileID + "' ended (" +
                                std::string(ActiveSession::rawValue(*ended.endReason)) + ")";
    if (recordingIsCall_ && !callDetector_->inCall()) {
        // Its end is on its way: the recording stops as it would have.
        log(session + " as its call ended \u2192 filing its recording");
        stopRecordingAndProcess(false);
        return;
    }
    recordOnAsItsOwn(recordingIsCall_ ? RecordsFor::call : RecordsFor::microphoneUse,
                     session + (recordingIsCall_ ? " during a call \u2192 filing its part, the call goes on as a "
                                                   "recording of its own"
                                                 : " while another program uses the microphone \u2192 filing its "
                                                   "part, recording on as a recording of its own"));
}

void AppController::recordOnAsItsOwn(RecordsFor reason, const std::string& line) {
    log(line);
    // A final stop: the part is filed now, in its session's folder. The start right after
    // begins the next recording while the part is handed over.
    stopRecordingAndProcess(false);
    recordingIsCall_ = reason == RecordsFor::call;
    startRecording(false, false);
    startedByMicActivity_ = reason == RecordsFor::microphoneUse;
}

}  // namespace mirelo
