/*
 * Copies a file through a 64 KiB buffer into a newly created target, then flushes and closes it.
 * Failures before the target exists simply throw; later ones remove the target first.
 */
#include "platform/foundation/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/foundation/FileError.h"
#include "platform/foundation/detail/FileDescriptor.h"

namespace platform::foundation {
namespace {

using Descriptor = detail::FileDescriptor;

}  // namespace

void FileCopy::make(const std::filesystem::path& source, const std::filesystem::path& target) {
    Descriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) throw FileError("open", source, errno);
    struct stat info {};
    if (::fstat(from.get(), &info) != 0) throw FileError("read", source, errno);
    // Opening a directory for reading succeeds, so it is turned away here, before a target is
    // created.
    if (S_ISDIR(info.st_mode)) throw FileError("read", source, EISDIR);
    // O_EXCL makes an existing target fail with EEXIST. This stands outside the try block, so the
    // unlink below never removes a file this call did not create.
    Descriptor to(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777));
    if (to.get() < 0) throw FileError("create", target, errno);
    try {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                throw FileError("read", source, errno);
            }
            if (got == 0) break;
            to.writeAll(std::string_view(buffer.data(), static_cast<size_t>(got)), target);
        }
        if (::fsync(to.get()) != 0) throw FileError("flush", target, errno);
        if (::close(to.release()) != 0) throw FileError("close", target, errno);
    } catch (...) {
        ::unlink(target.c_str());
        throw;
    }
}

}  // namespace platform::foundation
