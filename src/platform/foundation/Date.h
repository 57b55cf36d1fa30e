#pragma once

#include <chrono>
#include <compare>

namespace platform::foundation {

// A point in time, held as seconds (with fraction) since 00:00:00 UTC on 1 January 2001,
// the reference date of the settings and context files. Keeping the same representation
// means a date read from a file and written back is unchanged to the last bit.
class Date {
public:
    static constexpr double unixToReference = 978307200.0;  // seconds from 1970 to 2001

    constexpr Date() = default;
    static Date now();
    static constexpr Date fromReferenceSeconds(double seconds) { return Date(seconds); }
    static constexpr Date fromUnixSeconds(double seconds) { return Date(seconds - unixToReference); }
    static Date fromTimePoint(std::chrono::system_clock::time_point point);

    constexpr double secondsSinceReferenceDate() const { return seconds_; }
    constexpr double secondsSince1970() const { return seconds_ + unixToReference; }
    constexpr double secondsSince(Date other) const { return seconds_ - other.seconds_; }
    std::chrono::system_clock::time_point timePoint() const;

    constexpr Date adding(double seconds) const { return Date(seconds_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : seconds_(seconds) {}
    double seconds_ = 0;
};

}  // namespace platform::foundation
