/*
 * Answers with constants: no backend and an empty folder list.
 */
#include "platform/mlx/Runtime.h"

namespace platform::mlx {

bool Runtime::hasBackend() { return false; }

std::vector<std::filesystem::path> Runtime::loadedBundleResourceFolders() { return {}; }

}  // namespace platform::mlx
