/*
 * Turns termination signals into Qt signals on an event loop. The static functions change the
 * calling thread's signal mask, and a watcher reads the same signals from a signalfd whose
 * readiness runs drain(). Blocking has to come first, since a signal left unblocked takes its
 * default action instead of waiting for the descriptor.
 */
#include "app/entry/TerminationWatcher.h"

#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace mirelo {

namespace {

sigset_t setOf(std::initializer_list<int> numbers) {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : numbers) sigaddset(&set, number);
    return set;
}

sigset_t both() { return setOf({SIGTERM, SIGINT}); }

}  // namespace

void TerminationWatcher::blockInProcess() {
    const sigset_t set = both();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TerminationWatcher::unblockInProcess() {
    const sigset_t set = both();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminationWatcher::blockedInProcess() {
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return ::sigismember(&mask, SIGTERM) == 1 && ::sigismember(&mask, SIGINT) == 1;
}

void TerminationWatcher::unblockInterrupt() {
    const sigset_t set = setOf({SIGINT});
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationWatcher::TerminationWatcher(Signals which, QObject* parent) : QObject(parent) {
    const sigset_t set = which == Signals::term ? setOf({SIGTERM}) : both();
    // Non-blocking, so that the read after the last pending signal fails and ends drain()'s loop
    // instead of stalling the event loop.
    fd_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
}

TerminationWatcher::~TerminationWatcher() {
    // The notifier goes first, so that it never watches a descriptor number that is closed or
    // already reused.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void TerminationWatcher::drain() {
    signalfd_siginfo info;
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        emit terminationRequested(static_cast<int>(info.ssi_signo));
}

}  // namespace mirelo
