#include "app/entry/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace mirelo {

namespace {

std::string reason(int error) { return std::strerror(error); }

// Opened without waiting (a pipe in the file's place would wait for a writer), never through a
// link in its place, and never as a controlling terminal.
constexpr int instanceLockOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

std::string instanceLockOpenProblem(int error) {
    return error == ELOOP ? std::string("it is a symbolic link, which is never followed") : reason(error);
}

// Locks `fd` exclusively without waiting: 0 once held, else the error (EWOULDBLOCK: held by
// another open of the same file).
int instanceLockFlock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

struct InstanceLockInode {
    dev_t device = 0;
    ino_t inode = 0;
};

// The process holding an exclusive flock on `inode`, as the kernel lists its locks.
std::optional<pid_t> instanceLockKernelHolder(const InstanceLockInode& inode) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:02:1441795 0 EOF"; waiters are marked "->".
        std::istringstream fields(line);
        std::string number, kind, strength, mode, place;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;
        if (!(fields >> strength >> mode >> pid >> place) || mode != "WRITE" || pid <= 0) continue;
        unsigned int major = 0;
        unsigned int minor = 0;
        unsigned long long inodeNumber = 0;
        if (std::sscanf(place.c_str(), "%x:%x:%llu", &major, &minor, &inodeNumber) != 3) continue;
        if (major == ::major(inode.device) && minor == ::minor(inode.device) &&
            inodeNumber == static_cast<unsigned long long>(inode.inode))
            return static_cast<pid_t>(pid);
    }
    return std::nullopt;
}

}  // namespace

InstanceLock::InstanceLock(std::filesystem::path file) : file_(std::move(file)) {}

InstanceLock::~InstanceLock() {
    if (!kept_) release();
}

void InstanceLock::release() {
    if (fileFd_ >= 0) ::close(fileFd_);
    if (folderFd_ >= 0) ::close(folderFd_);
    fileFd_ = -1;
    folderFd_ = -1;
    writable_ = false;
}

InstanceLock::Attempt InstanceLock::tryTake() {
    if (held()) return Attempt::taken;
    problem_.clear();
    shortfall_.clear();
    std::error_code made;
    std::filesystem::create_directories(folder(), made);

    // The folder first: every start locks it, whatever it can make of the file.
    std::string folderProblem;
    int folderFd = ::open(folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        folderProblem = made ? made.message() : reason(errno);
    } else if (const int error = instanceLockFlock(folderFd)) {
        ::close(folderFd);
        if (error == EWOULDBLOCK) return Attempt::heldElsewhere;
        folderFd = -1;
        folderProblem = reason(error);
    }

    std::string fileProblem;
    std::string writeProblem;
    int fileFd = ::open(file_.c_str(), O_RDWR | O_CREAT | instanceLockOpenFlags, 0600);
    if (fileFd < 0 && errno != ELOOP) {
        // A file that cannot be written (another user's, a read-only folder or file system)
        // can still be locked read-only.
        writeProblem = reason(errno);
        fileFd = ::open(file_.c_str(), O_RDONLY | instanceLockOpenFlags);
    }
    if (fileFd < 0) {
        fileProblem = instanceLockOpenProblem(errno);
        writeProblem.clear();
    } else {
        struct stat info {};
        if (::fstat(fileFd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fileFd);
            fileFd = -1;
            fileProblem = "it is not a regular file";
            writeProblem.clear();
        } else if (const int error = instanceLockFlock(fileFd)) {
            ::close(fileFd);
            if (error == EWOULDBLOCK) {
                if (folderFd >= 0) ::close(folderFd);
                return Attempt::heldElsewhere;
            }
            fileFd = -1;
            fileProblem = reason(error);
            writeProblem.clear();
        }
    }

    if (folderFd < 0 && fileFd < 0) {
        problem_ = fileProblem + ", and its folder cannot be locked either (" + folderProblem + ")";
        return Attempt::unavailable;
    }
    const auto add = [this](const std::string& sentence) { shortfall_ += (shortfall_.empty() ? "" : "; ") + sentence; };
    if (fileFd < 0)
        add(file_.string() + " cannot be used (" + fileProblem + ") — the support folder is locked in its place");
    else if (!writeProblem.empty())
        add(file_.string() + " cannot be written (" + writeProblem + ") — it is locked as it is, without this "
            "instance's process id in it");
    if (folderFd < 0)
        add("the support folder " + folder().string() + " cannot be locked (" + folderProblem + ") — " +
            file_.string() + " alone keeps a second start out");
    folderFd_ = folderFd;
    fileFd_ = fileFd;
    writable_ = fileFd >= 0 && writeProblem.empty();
    record();
    return Attempt::taken;
}

void InstanceLock::recordChannel(const std::filesystem::path& channel) {
    channel_ = channel;
    if (held()) record();
}

void InstanceLock::record() {
    if (!writable_) return;
    // Written in place under the lock; a reader that comes in between sees a short file and
    // asks again a moment later.
    std::string text = std::to_string(::getpid()) + "\n";
    if (channel_) text += channel_->string() + "\n";
    if (::ftruncate(fileFd_, 0) != 0) return;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::pwrite(fileFd_, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

InstanceLock::Holder InstanceLock::holder() const {
    Holder found;
    std::optional<InstanceLockInode> fileInode;
    const int fd = ::open(file_.c_str(), O_RDONLY | instanceLockOpenFlags);
    if (fd >= 0) {
        struct stat info {};
        std::string text;
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            fileInode = InstanceLockInode{info.st_dev, info.st_ino};
            char buffer[4096];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0 || text.size() > 16 * sizeof buffer) break;
                text.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
        // Only whole lines count: a line still being written is no answer yet.
        const auto firstEnd = text.find('\n');
        if (firstEnd != std::string::npos) {
            const std::string first = text.substr(0, firstEnd);
            if (!first.empty() && first.size() <= 9 && first.find_first_not_of("0123456789") == std::string::npos)
                found.pid = static_cast<pid_t>(std::stol(first));
            const auto secondEnd = text.find('\n', firstEnd + 1);
            if (secondEnd != std::string::npos && secondEnd > firstEnd + 1 && text[firstEnd + 1] == '/')
                found.channel = text.substr(firstEnd + 1, secondEnd - firstEnd - 1);
        }
    }
    // The kernel knows who holds the lock; the file may have been left by someone else (one
    // that cannot be written holds whatever was in it).
    std::optional<pid_t> holding;
    struct stat folderInfo {};
    if (::stat(folder().c_str(), &folderInfo) == 0)
        holding = instanceLockKernelHolder({folderInfo.st_dev, folderInfo.st_ino});
    if (!holding && fileInode) holding = instanceLockKernelHolder(*fileInode);
    if (holding) {
        if (found.pid != holding) found.channel.reset();
        found.pid = holding;
    }
    return found;
}

}  // namespace mirelo
