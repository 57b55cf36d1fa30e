// What the settings window asks of the controller beyond its settings setters.
#include <filesystem>
#include <system_error>

#include "app/controller/AppController.h"

namespace mirelo {

void AppController::revealCapturesFolder() {
    const auto folder = capturesDir();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    workspace().activateFileViewerSelecting({folder});
}

}  // namespace mirelo
