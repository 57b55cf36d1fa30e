#pragma once

#include <cstdint>
#include <vector>

namespace aurivox {

// Optimal one-to-one assignment (the Hungarian method with potentials, shortest augmenting
// paths, rows inserted one by one; O(n³)). Exact on 64-bit integer costs. Pure functions.
class HungarianAssignment {
public:
    HungarianAssignment() = delete;

    // The "infinity" of the method: 2^61 − 1. Costs must stay far below it.
    static constexpr std::int64_t infinity = 0x1fffffffffffffffLL;

    // The minimum-cost assignment of a row-major n × n matrix (costSquare holds at least n²
    // entries): for each row, its 0-based column. Among equally cheap answers the lowest
    // column wins, so the result is deterministic.
    static std::vector<std::int64_t> solve(const std::vector<std::int64_t>& costSquare, std::int64_t n);

    // The assignment of a rectangular matrix (rows of equal length) that maximises the total
    // score, compared on a grid of 1e-6; a non-finite score ranks below every finite one.
    // For each row its column, or -1 when it got none (more rows than columns).
    static std::vector<std::int64_t> maxScoreAssignment(const std::vector<std::vector<double>>& scores);
};

}  // namespace aurivox
