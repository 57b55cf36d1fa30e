#include "app/intents/EndSessionIntent.h"

#include "app/controller/AppController.h"

namespace mirelo {

std::string EndSessionIntent::perform(AppController& controller) const {
    SessionManager& sessions = controller.sessions();
    // Read first: ending the session clears it.
    const std::optional<std::string> name =
        sessions.profile() ? std::optional<std::string>(sessions.profile()->name) : std::nullopt;
    if (!sessions.active() || !sessions.active()->isRunning()) return "No session is running.";
    if (controller.state().isRecording()) controller.stopRecordingAndProcess(false);
    sessions.end(ActiveSession::EndReason::explicit_);
    return "Ended " + name.value_or("the session") + ".";
}

}  // namespace mirelo
