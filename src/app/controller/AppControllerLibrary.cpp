// The Recordings window's own request of the desktop: showing a note in the file manager.
#include "app/controller/AppController.h"

namespace mirelo {

void AppController::revealInFileManager(const std::filesystem::path& file) { workspace().activateFileViewerSelecting({file}); }

}  // namespace mirelo
