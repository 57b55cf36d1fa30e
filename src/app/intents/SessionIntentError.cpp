#include "app/intents/SessionIntentError.h"

namespace mirelo {

SessionIntentError SessionIntentError::sessionMissing() {
    return SessionIntentError(Kind::sessionMissing, "That session isn't in routing.json any more.");
}

}  // namespace mirelo
