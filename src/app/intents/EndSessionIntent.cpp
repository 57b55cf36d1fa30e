/*
 * Ends the running session through the controller and words the answer for the user.
 */
#include "app/intents/EndSessionIntent.h"

#include "app/controller/AppController.h"

namespace mirelo {

std::string EndSessionIntent::perform(AppController& controller) const {
    SessionManager& sessions = controller.sessions();
    if (!sessions.active() || !sessions.active()->isRunning()) return "No session is running.";
    // Taken before endSession(), while the session is still there to be named.
    const std::string name = sessions.shownName().value_or("the session");
    controller.endSession();
    return "Ended " + name + ".";
}

}  // namespace mirelo
