#pragma once

#include <string>

namespace mirelo {

class AppController;

// "End Session": ends the running session, stopping (and processing) a recording started by
// hand; a call in progress goes on being recorded (AppController::endSession).
struct EndSessionIntent {
    // On the main thread. Answers "Ended <the session's label, else its profile's name, else
    // the session>." or, with no session running, "No session is running." (and does nothing).
    std::string perform(AppController& controller) const;
};

}  // namespace mirelo
