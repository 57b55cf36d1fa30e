#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/foundation/FileError.h"

namespace platform::foundation::detail {

// Owns one open file descriptor and closes it when it goes away.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    // Writes all of `data`, going on after a short or interrupted write; a failure is a
    // FileError naming `path`.
    void writeAll(std::string_view data, const std::filesystem::path& path) const {
        const char* cursor = data.data();
        size_t left = data.size();
        while (left > 0) {
            const ssize_t written = ::write(fd_, cursor, left);
            if (written < 0) {
                if (errno == EINTR) continue;
                throw FileError("write", path, errno);
            }
            cursor += written;
            left -= static_cast<size_t>(written);
        }
    }
    // Gives up ownership; the caller closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace platform::foundation::detail
