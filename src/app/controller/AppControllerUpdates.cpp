// Updates: the release channel asked in the background.
#include "app/controller/AppController.h"

namespace mirelo {

void AppController::checkForUpdatesQuietly() {}

}  // namespace mirelo
