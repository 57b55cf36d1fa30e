#pragma once

#include <array>
#include <cstddef>

namespace aurivox::detail {

// The first of ascending frame capacities that holds `frames`; the largest when none does.
template <std::size_t N>
constexpr int firstBucketHolding(const std::array<int, N>& buckets, int frames) {
    for (const int bucket : buckets)
        if (bucket >= frames) return bucket;
    return buckets.back();
}

}  // namespace aurivox::detail
