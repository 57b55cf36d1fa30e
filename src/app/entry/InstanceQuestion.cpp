/*
 * Connects to a channel's socket and turns what comes back into one of three answers. The
 * constructor either queues `unreachable` or sets up a notifier whose activations run read(). That
 * gathers bytes in received_ across activations, and finish() hands over the result.
 */
#include "app/entry/InstanceQuestion.h"

#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/entry/InstanceChannel.h"

namespace mirelo {

InstanceQuestion::InstanceQuestion(const std::filesystem::path& socket, std::function<void(Answer)> done,
                                   QObject* parent)
    : QObject(parent), done_(std::move(done)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    bool connected = false;
    if (path.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // A non-blocking connect to a Unix stream socket succeeds or fails at once, with EAGAIN
        // when the listener's queue is full, so there is no pending state to wait for.
        connected = fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // Only an app of this user is asked: whoever listens there must run as the same user.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (connected && (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
                      credentials.uid != ::geteuid()))
        connected = false;
    if (!connected) {
        // With this object as context, the queued call is dropped if the object is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { finish(Answer::unreachable); });
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { read(); });
}

InstanceQuestion::~InstanceQuestion() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void InstanceQuestion::read() {
    char buffer[64];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // No whole line yet: received_ keeps the part, and the notifier fires again when more
        // arrives.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            finish(Answer::unreachable);
            return;
        }
        received_.append(buffer, static_cast<std::size_t>(n));
        if (received_.find('\n') != std::string::npos || received_.size() > 64) break;
    }
    // The whole text must match: "shown\n" followed by further bytes counts as unreachable.
    if (received_ == InstanceChannel::shownAnswer)
        finish(Answer::shown);
    else if (received_ == InstanceChannel::quittingAnswer)
        finish(Answer::quitting);
    else
        finish(Answer::unreachable);
}

void InstanceQuestion::finish(Answer answer) {
    if (!done_) return;
    notifier_.reset();
    // Emptied before the callback runs, so a later finish() returns at its first line; a
    // moved-from std::function has no specified content, hence the explicit null.
    auto done = std::move(done_);
    done_ = nullptr;
    done(answer);
}

}  // namespace mirelo
