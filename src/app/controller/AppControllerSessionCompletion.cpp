// A completed session's end command.
#include "app/controller/AppController.h"

namespace mirelo {

void AppController::runSessionCompletion(ActiveSession session, SessionProfile profile, SessionManager::Done done) {
    (void)session;
    (void)profile;
    if (done) done();
}

}  // namespace mirelo
