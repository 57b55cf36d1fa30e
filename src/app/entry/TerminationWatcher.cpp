#include "app/entry/TerminationWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace mirelo {

namespace {

sigset_t termOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

void TerminationWatcher::blockInProcess() {
    const sigset_t set = termOnly();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TerminationWatcher::unblockInProcess() {
    const sigset_t set = termOnly();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    const sigset_t set = termOnly();
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
}

TerminationWatcher::~TerminationWatcher() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void TerminationWatcher::drain() {
    signalfd_siginfo info;
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) emit terminationRequested();
}

}  // namespace mirelo
