/*
 * Listens on a Unix socket and answers same-user connections with one fixed line. The constructor
 * binds and listens, then a read notifier on the listening descriptor runs answerWaiting() from
 * the event loop, which works through the waiting connections in one go. The quitting and show
 * callbacks run inside that loop, so the line goes out only after show_() has returned.
 */
#include "app/entry/InstanceChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/foundation/ScratchBase.h"

namespace mirelo {

namespace {

// Reads errno, so nothing that could change it may run between the failed call and this one.
[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// The user the process on the other end of a connected socket runs as, or none.
std::optional<uid_t> peerUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
    return credentials.uid;
}

}  // namespace

// Built from the folder's identity, not its spelling: two paths to one folder, say through a link,
// give the same name. Device 2049 and inode 77 give "instance-2049-77.socket".
std::string InstanceChannel::socketName(const std::filesystem::path& supportFolder) {
    struct stat info {};
    if (::stat(supportFolder.c_str(), &info) != 0) fail("stat");
    return "instance-" + std::to_string(info.st_dev) + "-" + std::to_string(info.st_ino) + ".socket";
}

std::filesystem::path InstanceChannel::socketFor(const std::filesystem::path& supportFolder,
                                                 const platform::foundation::Environment& env) {
    const std::string name = socketName(supportFolder);
    return platform::foundation::ScratchBase::prepare(env) / name;
}

InstanceChannel::InstanceChannel(std::filesystem::path socket, std::function<bool()> quitting,
                                 std::function<void()> show, QObject* parent)
    : QObject(parent), socket_(std::move(socket)), quitting_(std::move(quitting)), show_(std::move(show)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_.string();
    // The path needs room for its ending zero byte, hence >=: with Linux's 108-byte field, 107
    // bytes fit and 108 do not.
    if (path.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        fail("socket path");
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) fail("socket");
    ::unlink(path.c_str());
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0) {
        // close() may overwrite errno, so the cause is kept for fail(). The destructor does not
        // run when the constructor throws, so the descriptor is closed here.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        errno = error;
        fail("listen");
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { answerWaiting(); });
}

InstanceChannel::~InstanceChannel() {
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void InstanceChannel::answerWaiting() {
    for (;;) {
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR) continue;
            // The listening socket is non-blocking, so an empty queue ends the loop here with
            // EAGAIN instead of holding up the event loop.
            return;
        }
        // A connection is the question; the answer is one short line, which fits the socket's
        // buffer at once.
        if (peerUser(connection) == ::geteuid()) {
            const bool quitting = quitting_();
            if (!quitting) show_();
            const std::string_view answer = quitting ? quittingAnswer : shownAnswer;
            while (::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL) < 0 && errno == EINTR) {
            }
        }
        ::close(connection);
    }
}

}  // namespace mirelo
