/*
 * Builds messages such as "Could not open /a/b: No such file or directory", so the action must be
 * a bare verb phrase.
 */
#include "platform/foundation/FileError.h"

#include <cstring>

namespace platform::foundation {

FileError::FileError(const std::string& action, const std::filesystem::path& path, int errorNumber)
    : std::runtime_error("Could not " + action + " " + path.string() + ": " + std::strerror(errorNumber)),
      errorNumber_(errorNumber) {}

}  // namespace platform::foundation
