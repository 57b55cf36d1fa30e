// Sessions recorded on other devices, settled once their recordings are processed.
#include "app/controller/AppController.h"

namespace mirelo {

void AppController::reconcileRemoteSessions() {}

}  // namespace mirelo
