/*
 * Waits for a deadline on the boot-time clock by polling two descriptors: a timer set to that
 * deadline and an event descriptor that the stop token's callback writes to. If a descriptor
 * cannot be created, set or polled, the wait goes on in slices of at most a second. Both ways
 * share one absolute deadline, so switching between them does not start the wait again.
 */
#include "platform/foundation/ContinuousClock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include "platform/foundation/Cancellation.h"
#include "platform/foundation/detail/FileDescriptor.h"

namespace platform::foundation {
namespace {

using Descriptor = detail::FileDescriptor;

constexpr double centurySeconds = 100.0 * 365.25 * 24 * 3600;

// Without timer descriptors: short steady waits checked against the continuous clock, so a
// suspension is noticed within a second of waking.
bool sleepInSlices(std::chrono::nanoseconds until, const std::stop_token& stop) {
    using namespace std::chrono_literals;
    for (;;) {
        const auto left = until - ContinuousClock::now();
        if (left <= 0ns) return !stop.stop_requested();
        // The steady clock may stand still during a suspension, so the time left is worked out
        // again after each slice.
        if (!Cancellation::sleepFor(std::min<std::chrono::nanoseconds>(left, 1s), stop)) return false;
    }
}

}  // namespace

std::chrono::nanoseconds ContinuousClock::now() {
    timespec time{};
    ::clock_gettime(CLOCK_BOOTTIME, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

bool ContinuousClock::sleepFor(std::chrono::duration<double> duration, std::stop_token stop) {
    if (stop.stop_requested()) return false;
    // NaN counts as zero. The upper limit keeps the nanoseconds within 64 bits: a century is about
    // 3.16e18, and the type holds about 9.22e18.
    const double seconds = std::isnan(duration.count()) ? 0 : std::min(duration.count(), centurySeconds);
    if (seconds <= 0) return true;
    const auto length = std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * 1e9));
    const auto until = now() + length;

    Descriptor timer(::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC));
    Descriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (timer.get() < 0 || wake.get() < 0) return sleepInSlices(until, stop);

    itimerspec when{};
    // The timer wants seconds and a remainder below one second: 12500000000 ns becomes 12 s and
    // 500000000 ns.
    when.it_value.tv_sec = static_cast<time_t>(until.count() / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(until.count() % 1000000000);
    if (::timerfd_settime(timer.get(), TFD_TIMER_ABSTIME, &when, nullptr) != 0) return sleepInSlices(until, stop);

    const int wakeFd = wake.get();
    // If the stop came after the first check, the callback runs right here, so it is not lost.
    // Declared after the event descriptor, it is unregistered before that descriptor's owner is
    // destroyed.
    std::stop_callback onStop(stop, [wakeFd] {
        const std::uint64_t one = 1;
        ssize_t ignored = ::write(wakeFd, &one, sizeof one);
        (void)ignored;
    });
    for (;;) {
        pollfd watched[2] = {{timer.get(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return sleepInSlices(until, stop);
        }
        // The stop is tested first, so it wins when the timer has run out as well.
        if (watched[1].revents != 0 || stop.stop_requested()) return false;
        if (watched[0].revents != 0) return true;
    }
}

}  // namespace platform::foundation
