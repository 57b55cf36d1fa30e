#pragma once

#include <chrono>
#include <cstdint>

namespace mirelo {

// The moment a caller of the session intents stops waiting for the answer, carried in the
// request: milliseconds of the machine's boot clock (CLOCK_BOOTTIME: since the system started,
// suspended time included), which every process of the machine reads alike. A request that
// reaches the app past its deadline is not carried out, since its caller has already told the
// user that it failed.
struct RequestDeadline {
    std::uint64_t milliseconds = 0;

    // `wait` from now.
    static RequestDeadline in(std::chrono::milliseconds wait);

    // How long ago the deadline passed; zero or less while it has not.
    std::chrono::milliseconds overdue() const;
    bool passed() const { return overdue().count() > 0; }
};

}  // namespace mirelo
