/*
 * Turns a wait into an absolute boot-clock time and measures how far the clock is past it.
 */
#include "app/intents/RequestDeadline.h"

#include <algorithm>

#include "platform/foundation/ContinuousClock.h"

namespace mirelo {

namespace {

std::chrono::milliseconds bootClock() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(platform::foundation::ContinuousClock::now());
}

}  // namespace

RequestDeadline RequestDeadline::in(std::chrono::milliseconds wait) {
    const auto at = bootClock() + wait;
    // The field is unsigned, so a negative sum would otherwise wrap round to a deadline far ahead.
    return {static_cast<std::uint64_t>(std::max<std::int64_t>(0, at.count()))};
}

std::chrono::milliseconds RequestDeadline::overdue() const {
    // Signed, so a deadline ahead counts below zero: 5000 - 7000 = -2000.
    return bootClock() - std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
}

}  // namespace mirelo
