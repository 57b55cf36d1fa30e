#include "app/entry/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace mirelo {

namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

InstanceLock::InstanceLock(std::filesystem::path file) : file_(std::move(file)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0 && !kept_) ::close(fd_);
}

InstanceLock::Attempt InstanceLock::tryTake() {
    if (held()) return Attempt::taken;
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    if (error) {
        problem_ = error.message();
        return Attempt::unavailable;
    }
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        problem_ = reason(errno);
        return Attempt::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return Attempt::heldElsewhere;
        problem_ = reason(why);
        return Attempt::unavailable;
    }
    fd_ = fd;
    record();
    return Attempt::taken;
}

void InstanceLock::recordChannel(const std::filesystem::path& channel) {
    channel_ = channel;
    if (held()) record();
}

void InstanceLock::record() {
    // Written in place under the lock; a reader that comes in between sees a short file and
    // asks again a moment later.
    std::string text = std::to_string(::getpid()) + "\n";
    if (channel_) text += channel_->string() + "\n";
    if (::ftruncate(fd_, 0) != 0) return;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::pwrite(fd_, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

InstanceLock::Holder InstanceLock::holder() const {
    Holder found;
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return found;
    char buffer[4096];
    std::string text;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > 16 * sizeof buffer) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Only whole lines count: a line still being written is no answer yet.
    const auto firstEnd = text.find('\n');
    if (firstEnd == std::string::npos) return found;
    const std::string first = text.substr(0, firstEnd);
    if (!first.empty() && first.size() <= 9 && first.find_first_not_of("0123456789") == std::string::npos)
        found.pid = static_cast<pid_t>(std::stol(first));
    const auto secondEnd = text.find('\n', firstEnd + 1);
    if (secondEnd != std::string::npos && secondEnd > firstEnd + 1 && text[firstEnd + 1] == '/')
        found.channel = text.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    return found;
}

}  // namespace mirelo
