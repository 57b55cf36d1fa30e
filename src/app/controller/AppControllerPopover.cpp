// The popover's answers that change the controller: a dismissed call or update banner, and a
// note shown in the file manager.
#include "app/controller/AppController.h"

namespace mirelo {

void AppController::dismissPendingCall() {
    if (pendingCallApp_) publish(pendingCallApp_, std::optional<std::string>());
}

// The next check announces the release again.
void AppController::dismissUpdate() {
    if (updateAvailable_) publish(updateAvailable_, std::optional<UpdateRelease>());
}

void AppController::revealInFileManager(const std::filesystem::path& file) {
    workspace().activateFileViewerSelecting({file});
}

}  // namespace mirelo
