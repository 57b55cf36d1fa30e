/*
 * Builds the errors of the session intents. Each factory pairs a kind, by which a caller picks its
 * reply, with the finished text, and the private constructor keeps other code from mixing the two.
 */
#include "app/intents/SessionIntentError.h"

namespace mirelo {

SessionIntentError SessionIntentError::sessionMissing(const std::string& profileID) {
    // The id is quoted, so an empty one still shows.
    return SessionIntentError(Kind::sessionMissing, "There is no session \"" + profileID + "\" in routing.json.");
}

SessionIntentError SessionIntentError::routingUnreadable(const std::string& reason, const std::string& path) {
    return SessionIntentError(Kind::routingUnreadable,
                              "routing.json could not be read (" + reason + "), so its sessions are not known: " + path);
}

SessionIntentError SessionIntentError::quitting() {
    return SessionIntentError(Kind::quitting,
                              "Mirelo is quitting, so the session was not started: start it again once Mirelo runs.");
}

}  // namespace mirelo
