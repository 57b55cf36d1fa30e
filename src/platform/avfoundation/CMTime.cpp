/*
 * Does rational time arithmetic in integers, widened to 128 bits so that a 64-bit value times a
 * 32-bit timescale cannot overflow before the result is narrowed. Sums and differences go through
 * combine(), which settles invalid and infinite operands first, then moves both values to one
 * timescale. Ordering compares cross products instead, so it loses nothing to rounding.
 */
#include "platform/avfoundation/CMTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace platform::avfoundation {

namespace {

using Wide = __int128;

CMTime fromWide(Wide value, std::int32_t timescale) {
    if (value > std::numeric_limits<std::int64_t>::max()) return CMTime::positiveInfinite();
    if (value < std::numeric_limits<std::int64_t>::min()) return CMTime::negativeInfinite();
    return CMTime{static_cast<std::int64_t>(value), timescale, CMTime::valid};
}

// value × to / from, rounded to nearest, halves away from zero.
Wide rescale(Wide value, std::int64_t to, std::int64_t from) {
    // Integer division truncates toward zero, so half the divisor is added to the magnitude and
    // the sign is put back afterwards: 5 from timescale 2 to 1 gives (5 + 1) / 2 = 3, and -5 gives
    // -3.
    const Wide scaled = value * to;
    const Wide half = from / 2;
    return scaled >= 0 ? (scaled + half) / from : -((-scaled + half) / from);
}

std::int32_t commonTimescale(std::int32_t a, std::int32_t b) {
    if (a == b) return a;
    // Computed in 64 bits, where the product of two 32-bit timescales fits: 600 and 44100 share
    // 88200, so neither value is rounded.
    const std::int64_t lcm = std::lcm<std::int64_t>(a, b);
    if (lcm <= std::numeric_limits<std::int32_t>::max()) return static_cast<std::int32_t>(lcm);
    return a > b ? a : b;
}

int infinitySign(const CMTime& t) {
    if (t.flags & CMTime::positiveInfinity) return 1;
    if (t.flags & CMTime::negativeInfinity) return -1;
    return 0;
}

CMTime combine(const CMTime& a, const CMTime& b, int sign) {
    if (!a.isValid() || !b.isValid()) return CMTime::invalid();
    // Subtracting flips b's sign, so infinity minus infinity meets opposite signs below and is
    // invalid, while infinity minus negative infinity stays infinite.
    const int ia = infinitySign(a), ib = infinitySign(b) * sign;
    if (ia != 0 || ib != 0) {
        if (ia != 0 && ib != 0 && ia != ib) return CMTime::invalid();
        return (ia != 0 ? ia : ib) > 0 ? CMTime::positiveInfinite() : CMTime::negativeInfinite();
    }
    const std::int32_t scale = commonTimescale(a.timescale, b.timescale);
    const Wide va = rescale(a.value, scale, a.timescale), vb = rescale(b.value, scale, b.timescale);
    return fromWide(va + sign * vb, scale);
}

}  // namespace

CMTime CMTime::make(std::int64_t value, std::int32_t timescale) {
    if (timescale <= 0) return invalid();
    return {value, timescale, valid};
}

CMTime CMTime::withSeconds(double seconds, std::int32_t preferredTimescale) {
    if (std::isnan(seconds) || preferredTimescale <= 0) return invalid();
    if (std::isinf(seconds)) return seconds > 0 ? positiveInfinite() : negativeInfinite();
    const double scaled = std::round(seconds * preferredTimescale);
    // The bound is 2^63, the first double past the 64-bit range; casting it would be undefined, so
    // equality counts as overflow.
    if (scaled >= 9.2233720368547758e18) return positiveInfinite();
    if (scaled <= -9.2233720368547758e18) return negativeInfinite();
    return {static_cast<std::int64_t>(scaled), preferredTimescale, valid};
}

double CMTime::seconds() const {
    if (!isValid()) return std::numeric_limits<double>::quiet_NaN();
    if (flags & positiveInfinity) return std::numeric_limits<double>::infinity();
    if (flags & negativeInfinity) return -std::numeric_limits<double>::infinity();
    if (timescale <= 0) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value) / timescale;
}

CMTime CMTime::convertScale(std::int32_t newTimescale) const {
    if (!isNumeric() || newTimescale <= 0) return *this;
    return fromWide(rescale(value, newTimescale, timescale), newTimescale);
}

CMTime operator+(const CMTime& a, const CMTime& b) { return combine(a, b, 1); }
CMTime operator-(const CMTime& a, const CMTime& b) { return combine(a, b, -1); }

std::strong_ordering operator<=>(const CMTime& a, const CMTime& b) {
    auto rank = [](const CMTime& t) { return !t.isValid() ? 0 : infinitySign(t) < 0 ? 1 : infinitySign(t) > 0 ? 3 : 2; };
    const int ra = rank(a), rb = rank(b);
    // Ranks settle everything except two numeric times; two invalid times, or two infinities of
    // one sign, compare equal.
    if (ra != rb || ra != 2) return ra <=> rb;
    // With timescales above 0, multiplying across keeps the order: 1/2 and 2/4 give 4 and 4 and
    // are equal although their fields differ.
    const Wide left = static_cast<Wide>(a.value) * b.timescale, right = static_cast<Wide>(b.value) * a.timescale;
    return left < right ? std::strong_ordering::less : left > right ? std::strong_ordering::greater : std::strong_ordering::equal;
}

}  // namespace platform::avfoundation
