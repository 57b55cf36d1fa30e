/*
 * Solves the assignment problem in two layers. maxScoreAssignment turns a rectangular table of
 * floating-point scores into a square table of integer costs, and solve finds the cheapest
 * complete matching in it. Integers keep the potentials exact, so the tests for zero and for
 * smaller values inside solve are free of rounding. Matches that fall on padding are turned back
 * into -1.
 */
#include "aurivox/diarizer/HungarianAssignment.h"

#include <algorithm>
#include <cmath>

namespace aurivox {

std::vector<std::int64_t> HungarianAssignment::solve(const std::vector<std::int64_t>& costSquare, std::int64_t n) {
    if (n <= 0) return {};
    const auto size = static_cast<std::size_t>(n) + 1;
    std::vector<std::int64_t> u(size, 0), v(size, 0);
    std::vector<std::size_t> p(size, 0), way(size, 0);
    std::vector<std::int64_t> minv(size);
    std::vector<char> used(size);
    const auto un = static_cast<std::size_t>(n);

    for (std::size_t i = 1; i <= un; ++i) {
        p[0] = i;
        std::size_t j0 = 0;
        std::fill(minv.begin(), minv.end(), infinity);
        std::fill(used.begin(), used.end(), 0);
        do {
            used[j0] = 1;
            const std::size_t i0 = p[j0];
            std::int64_t delta = infinity;
            std::size_t j1 = 0;
            for (std::size_t j = 1; j <= un; ++j) {
                if (used[j]) continue;
                const std::int64_t cur = costSquare[(i0 - 1) * un + (j - 1)] - u[i0] - v[j];
                if (cur < minv[j]) {
                    minv[j] = cur;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            // Shifting the potentials by delta keeps the reduced costs of matched pairs at zero
            // and makes the edge to j1 tight, so the path can grow through it.
            for (std::size_t j = 0; j <= un; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        // Walks the path back to column 0, moving each row one column along. With costs {1, 2} and
        // {1, 5}, row 2 takes column 1 and pushes row 1 to column 2, for a total of 3 instead of
        // 6.
        do {
            const std::size_t j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }

    std::vector<std::int64_t> result(un, -1);
    for (std::size_t j = 1; j <= un; ++j) {
        if (p[j] != 0) result[p[j] - 1] = static_cast<std::int64_t>(j - 1);
    }
    return result;
}

std::vector<std::int64_t> HungarianAssignment::maxScoreAssignment(const std::vector<std::vector<double>>& scores) {
    if (scores.empty()) return {};
    const std::size_t rows = scores.size();
    const std::size_t columns = scores.front().size();
    if (columns == 0) return std::vector<std::int64_t>(rows, -1);

    bool anyFinite = false;
    double largest = 0;
    double smallest = 0;
    for (const auto& row : scores) {
        for (std::size_t c = 0; c < columns; ++c) {
            const double value = row[c];
            if (!std::isfinite(value)) continue;
            if (!anyFinite) {
                largest = smallest = value;
                anyFinite = true;
            } else {
                largest = std::max(largest, value);
                smallest = std::min(smallest, value);
            }
        }
    }
    const double maxFinite = anyFinite ? largest : 0;
    // One below the smallest finite score: with 0.9, 0.2 and a NaN the fill is -0.8, which costs
    // 1700000 against 700000 for 0.2. Such a pair can still be chosen when the matching leaves no
    // alternative.
    const double fill = anyFinite ? smallest - 1 : -1;

    const std::size_t side = std::max(rows, columns);
    // Padding cells stay at 0. Every complete matching uses the same number of them, so they do
    // not influence which real pairs win.
    std::vector<std::int64_t> cost(side * side, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const double value = std::isfinite(scores[r][c]) ? scores[r][c] : fill;
            cost[r * side + c] = static_cast<std::int64_t>(std::round((maxFinite - value) * 1000000.0));
        }
    }
    const auto solved = solve(cost, static_cast<std::int64_t>(side));
    std::vector<std::int64_t> result(rows, -1);
    for (std::size_t r = 0; r < rows; ++r) {
        if (solved[r] >= 0 && static_cast<std::size_t>(solved[r]) < columns) result[r] = solved[r];
    }
    return result;
}

}  // namespace aurivox
