#pragma once

#include <compare>
#include <cstdint>

namespace platform::avfoundation {

// A rational time: value / timescale seconds, or one of the non-numeric times (invalid,
// positive or negative infinity). Arithmetic is exact where a common timescale fits in 32
// bits, otherwise rounded to the larger timescale; results that overflow become infinite.
struct CMTime {
    enum Flags : std::uint32_t {
        valid = 1,
        positiveInfinity = 4,
        negativeInfinity = 8,
    };

    std::int64_t value = 0;
    std::int32_t timescale = 0;
    std::uint32_t flags = 0;  // 0: invalid

    static CMTime zero() { return {0, 1, valid}; }
    static CMTime invalid() { return {}; }
    static CMTime positiveInfinite() { return {0, 1, valid | positiveInfinity}; }
    static CMTime negativeInfinite() { return {0, 1, valid | negativeInfinity}; }
    // Invalid when the timescale is not above 0.
    static CMTime make(std::int64_t value, std::int32_t timescale);
    // The nearest time on the given timescale (halves round away from zero). NaN gives an
    // invalid time, infinities and values beyond 64 bits give the matching infinity.
    static CMTime withSeconds(double seconds, std::int32_t preferredTimescale);

    bool isValid() const { return (flags & valid) != 0; }
    bool isNumeric() const { return isValid() && (flags & (positiveInfinity | negativeInfinity)) == 0 && timescale > 0; }
    // NaN for an invalid time, ±infinity for the infinite ones.
    double seconds() const;
    // The time on another timescale, rounded to nearest; non-numeric times stay as they are.
    CMTime convertScale(std::int32_t newTimescale) const;

    friend CMTime operator+(const CMTime& a, const CMTime& b);
    friend CMTime operator-(const CMTime& a, const CMTime& b);
    // Orders numeric times by value; invalid < -inf < numbers < +inf.
    friend std::strong_ordering operator<=>(const CMTime& a, const CMTime& b);
    friend bool operator==(const CMTime& a, const CMTime& b) { return (a <=> b) == 0; }
};

}  // namespace platform::avfoundation
