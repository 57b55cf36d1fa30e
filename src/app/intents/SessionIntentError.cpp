#include "app/intents/SessionIntentError.h"

namespace mirelo {

SessionIntentError SessionIntentError::sessionMissing(const std::string& profileID) {
    return SessionIntentError(Kind::sessionMissing, "There is no session \"" + profileID + "\" in routing.json.");
}

}  // namespace mirelo
