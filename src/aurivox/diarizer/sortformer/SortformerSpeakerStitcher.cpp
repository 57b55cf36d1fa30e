/*
 * Finds which global speaker each window slot stands for. It first sums the products of every
 * global and window slot pair over the shared frames, then searches all permutations for the
 * largest total, and finally inverts the winner so that it is indexed by window slot.
 */
#include "aurivox/diarizer/sortformer/SortformerSpeakerStitcher.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>

namespace aurivox::SortformerSpeakerStitcher {

std::vector<std::int64_t> alignment(std::span<const float> global, std::span<const float> window,
                                    std::int64_t frames, std::int64_t numSpeakers) {
    const std::int64_t n = numSpeakers;
    // Clamping at zero keeps a negative speaker count from turning into a huge unsigned size.
    std::vector<std::int64_t> identity(static_cast<std::size_t>(std::max<std::int64_t>(0, n)));
    std::iota(identity.begin(), identity.end(), 0);
    if (frames <= 0 || n <= 0) return identity;
    const auto needed = static_cast<std::size_t>(frames * n);
    if (global.size() < needed || window.size() < needed) return identity;

    // score[j][k]: how well window slot k follows global slot j.
    std::vector<float> score(static_cast<std::size_t>(n * n), 0.0f);
    for (std::int64_t f = 0; f < frames; ++f) {
        for (std::int64_t j = 0; j < n; ++j) {
            const float g = global[static_cast<std::size_t>(f * n + j)];
            if (g == 0.0f) continue;
            for (std::int64_t k = 0; k < n; ++k)
                score[static_cast<std::size_t>(j * n + k)] += g * window[static_cast<std::size_t>(f * n + k)];
        }
    }

    std::vector<std::int64_t> permutation = identity;  // permutation[j]: window slot of global slot j
    std::vector<std::int64_t> best = identity;
    // Starting from the lowest float lets the first permutation, the identity, win even when its
    // total is 0.
    float bestTotal = std::numeric_limits<float>::lowest();
    const std::function<void(std::int64_t)> search = [&](std::int64_t depth) {
        if (depth == n) {
            float total = 0;
            for (std::int64_t j = 0; j < n; ++j)
                total += score[static_cast<std::size_t>(j * n + permutation[static_cast<std::size_t>(j)])];
            if (total > bestTotal) {
                bestTotal = total;
                best = permutation;
            }
            return;
        }
        // Each pass swaps a slot into place, recurses and swaps back, so the next pass starts from
        // the same order. The work grows as n!: 4 speakers mean 24 permutations.
        for (std::int64_t i = 0; i < n - depth; ++i) {
            if (i > 0) std::swap(permutation[static_cast<std::size_t>(depth)], permutation[static_cast<std::size_t>(depth + i)]);
            search(depth + 1);
            if (i > 0) std::swap(permutation[static_cast<std::size_t>(depth)], permutation[static_cast<std::size_t>(depth + i)]);
        }
    };
    search(0);

    // Inverts the mapping: best = [1, 2, 0] gives result = [2, 0, 1], since window slot 1 belongs
    // to global slot 0.
    std::vector<std::int64_t> result(static_cast<std::size_t>(n));
    for (std::int64_t j = 0; j < n; ++j) result[static_cast<std::size_t>(best[static_cast<std::size_t>(j)])] = j;
    return result;
}

}  // namespace aurivox::SortformerSpeakerStitcher
