/*
 * Picks the per-user scratch folder and gets it ready for use. location() only computes the path;
 * prepare() creates the folder or checks the one already there, and throws at the first check that
 * fails.
 */
#include "platform/foundation/ScratchBase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/foundation/Folders.h"
#include "platform/foundation/ScratchError.h"

namespace platform::foundation {

std::filesystem::path ScratchBase::location(const Environment& env) {
    if (auto runtime = env.nonEmpty("XDG_RUNTIME_DIR"); runtime && runtime->front() == '/')
        return std::filesystem::path(*runtime) / "mirelo";
    return Folders::temporary(env) / ("mirelo-" + std::to_string(::geteuid()));
}

std::filesystem::path ScratchBase::prepare(const Environment& env) {
    const auto path = location(env);
    // Creating first and accepting EEXIST leaves no gap between a test and the creation; an
    // existing entry goes through the checks below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw ScratchError("Could not create the scratch folder " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link to a directory fails the S_ISDIR test.
    if (::lstat(path.c_str(), &info) != 0)
        throw ScratchError("Could not inspect the scratch folder " + path.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        throw ScratchError("The scratch folder " + path.string() + " is not a directory; remove it and try again");
    if (info.st_uid != ::geteuid())
        throw ScratchError("The scratch folder " + path.string() +
                           " belongs to another user; it is not safe to use");
    // Mode 0755 leaves 055 under the mask and is narrowed; 0700 leaves 0 and skips chmod.
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        throw ScratchError("Could not make the scratch folder " + path.string() + " private: " + std::strerror(errno));
    return path;
}

}  // namespace platform::foundation
