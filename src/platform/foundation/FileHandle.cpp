/*
 * Owns one descriptor opened for writing, with -1 standing for closed or moved from. Writing and
 * flushing throw EBADF in that state, while closing and destruction do nothing.
 */
#include "platform/foundation/FileHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/foundation/FileError.h"

namespace platform::foundation {

FileHandle FileHandle::createNew(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw FileError("create", path, errno);
    return FileHandle(fd, path);
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    // Without this check a self-assignment would close the descriptor and then keep its stale
    // number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

void FileHandle::write(const void* bytes, std::size_t count) {
    if (fd_ < 0) throw FileError("write to the closed file", path_, EBADF);
    const char* cursor = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(fd_, cursor, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError("write", path_, errno);
        }
        // A partial write moves on to the rest: 4 of 10 bytes written leaves 6 to go, from offset
        // 4.
        cursor += written;
        count -= static_cast<std::size_t>(written);
    }
}

void FileHandle::synchronize() {
    if (fd_ < 0) throw FileError("flush the closed file", path_, EBADF);
    if (::fsync(fd_) != 0) throw FileError("flush", path_, errno);
}

void FileHandle::close() {
    if (fd_ < 0) return;
    // The member is cleared before the close, so a throw cannot lead the destructor to close the
    // number again, when another thread may already have reused it. On Linux an interrupted close
    // has released the descriptor, so EINTR counts as success.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) throw FileError("close", path_, errno);
}

}  // namespace platform::foundation
