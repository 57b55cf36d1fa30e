// The device inbox: captures recorded elsewhere, imported as recordings.
#include "app/controller/AppController.h"

namespace mirelo {

void AppController::ingest(std::vector<DeviceInbox::Pending> captures) { (void)captures; }

}  // namespace mirelo
