#include "app/intents/StartSessionIntent.h"

#include "app/controller/AppController.h"
#include "app/intents/SessionIntentError.h"

namespace mirelo {

std::string StartSessionIntent::perform(AppController& controller) const {
    if (!controller.sessions().start(session.id, label)) throw SessionIntentError::sessionMissing();
    // The label as typed, not trimmed; an empty one gives way to the profile's name.
    std::string dialog = "Started " + (label && !label->empty() ? *label : session.name) + ".";
    if (startRecording) {
        // Only a capture in progress counts: while a finished recording is being processed a
        // new one can start.
        if (controller.recorder()) {
            dialog += " Already recording.";
        } else {
            controller.startRecording(false, false);
            dialog += " Recording.";
        }
    }
    return dialog;
}

}  // namespace mirelo
