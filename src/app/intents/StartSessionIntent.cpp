#include "app/intents/StartSessionIntent.h"

#include "app/controller/AppController.h"
#include "app/intents/SessionIntentError.h"

namespace mirelo {

std::string StartSessionIntent::perform(AppController& controller) const {
    // A session started now would be told it records while nothing does, and would take the
    // meeting being carried forward from the one it belongs to.
    if (controller.quitting()) throw SessionIntentError::quitting();
    // A running session gives way to the new one: the dialog says so, naming it as it was
    // started (its label, else its profile's name).
    std::optional<std::string> replaced;
    const auto& running = controller.sessions().active();
    if (running && running->isRunning()) replaced = controller.sessions().shownName().value_or(running->profileID);
    if (!controller.sessions().start(session.id, label)) throw SessionIntentError::sessionMissing(session.id);
    // The label as typed, not trimmed; an empty one gives way to the profile's name.
    std::string dialog = "Started " + (label && !label->empty() ? *label : session.name) + ".";
    if (replaced) dialog = "Ended " + *replaced + ". " + dialog;
    if (startRecording) {
        // Only a capture in progress (or on its way: a call's that went on after the session
        // this one replaced) counts: while a finished recording is being processed a new one
        // can start.
        if (controller.recorder() || controller.startingCapture()) {
            dialog += " Already recording.";
        } else {
            controller.startRecording(false, false);
            dialog += " Recording.";
        }
    }
    return dialog;
}

}  // namespace mirelo
