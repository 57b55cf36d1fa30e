/*
 * Loads a file's bytes through a private memory map or, failing that, through a read loop into a
 * vector. Either way data_ and size_ describe the bytes, while mapped_ records whether munmap or
 * the vector frees them. Moving hands that ownership over and leaves the source empty.
 */
#include "platform/foundation/MappedData.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/foundation/FileError.h"

namespace platform::foundation {

MappedData MappedData::readMappedIfSafe(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("open", path, errno);
    MappedData result;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close may overwrite errno, so the cause is saved first.
        const int error = errno;
        ::close(fd);
        throw FileError("read", path, error);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // mmap rejects a length of 0, and st_size gives a content length only for regular files, so
    // anything else goes to the read loop.
    if (size > 0 && S_ISREG(info.st_mode)) {
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            ::close(fd);
            result.data_ = static_cast<const std::byte*>(map);
            result.size_ = size;
            result.mapped_ = true;
            return result;
        }
    }
    // Not mappable (empty, or a file system that cannot map): read it instead.
    std::vector<std::byte> bytes;
    std::byte buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal arrived before any byte was read; this is a retry, not a failure.
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw FileError("read", path, error);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    result.copy_ = std::move(bytes);
    result.data_ = result.copy_.data();
    result.size_ = result.copy_.size();
    return result;
}

MappedData::MappedData(MappedData&& other) noexcept { *this = std::move(other); }

MappedData& MappedData::operator=(MappedData&& other) noexcept {
    if (this != &other) {
        release();
        mapped_ = std::exchange(other.mapped_, false);
        size_ = std::exchange(other.size_, 0);
        copy_ = std::move(other.copy_);
        // A map keeps its address, but copied bytes now belong to this object's copy_, so the
        // pointer comes from there. mapped_ must already be set.
        data_ = mapped_ ? other.data_ : copy_.data();
        other.data_ = nullptr;
    }
    return *this;
}

MappedData::~MappedData() { release(); }

void MappedData::release() {
    // munmap needs the mapped length, so this runs before size_ is cleared.
    if (mapped_ && data_ != nullptr) ::munmap(const_cast<std::byte*>(data_), size_);
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    copy_.clear();
}

}  // namespace platform::foundation
