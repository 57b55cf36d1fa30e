#include "app/support/ProgramFolderInstall.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/support/ProgramFolderError.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {
namespace {

std::string programFolderInstallQuoted(const std::filesystem::path& path) { return "\u201C" + path.string() + "\u201D"; }

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

void ProgramFolderInstall::install(const std::filesystem::path& source, const std::filesystem::path& destination,
                                   const std::function<void()>& beforeReplacing) {
    const auto target = destination.parent_path();
    std::string stagingName = ".";
    stagingName += destination.filename().string();
    stagingName += '-';
    stagingName += platform::foundation::Uuid::random().string();
    const auto staging = target / stagingName;
    std::error_code error;
    std::filesystem::copy(source, staging,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error) {
        removeQuietly(staging);
        throw ProgramFolderError(programFolderInstallQuoted(source) + " couldn't be copied into " + programFolderInstallQuoted(target) + ": " +
                                 error.message() + ".");
    }

    const bool replacing =
        std::filesystem::symlink_status(destination, error).type() != std::filesystem::file_type::not_found;
    if (replacing && beforeReplacing) beforeReplacing();
    int failed = 0;
    if (!replacing) {
        failed = ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
        if (failed == EINVAL || failed == ENOSYS)
            failed = ::rename(staging.c_str(), destination.c_str()) == 0 ? 0 : errno;
    } else if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0) {
        // The earlier copy now sits in the staging folder.
    } else if (errno == EINVAL || errno == ENOSYS) {
        const auto aside = staging.string() + "-old";
        if (::rename(destination.c_str(), aside.c_str()) != 0) {
            failed = errno;
        } else if (::rename(staging.c_str(), destination.c_str()) != 0) {
            failed = errno;
            ::rename(aside.c_str(), destination.c_str());
        } else {
            removeQuietly(aside);
        }
    } else {
        failed = errno;
    }
    removeQuietly(staging);
    if (failed != 0)
        throw ProgramFolderError(programFolderInstallQuoted(destination) + " couldn't be replaced: " + std::strerror(failed) + ".");
}

}  // namespace mirelo
